/*
 * A timer in MusicPlayer picks a random track once the last one has run out. The pick starts a
 * coroutine that shows the track's name for a few seconds. The caption widgets belong to
 * PlayerMusicUI, which finds the player by its tag at start and hands them over, replacing any
 * earlier ones.
 */
#include "game/frontend/musica.h"

#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {

void MusicPlayer::update() {
  timer += time().deltaTime;
  // newClip is the last pick's length in seconds, so a 30 s track is followed by the next pick
  // after 31 s; from the initial zeros the first pick comes after one second.
  if (timer >= newClip + 1.0f) {
    newCLIP();
    timer = 0;
  }
}

void MusicPlayer::newCLIP() {
  if (musicas.empty()) {
    // Nothing to pick from: said once, then the player stays quiet.
    if (!avisouVazia_) engine::log("MusicPlayer: no tracks to play");
    avisouVazia_ = true;
    return;
  }
  const engine::ClipRef& clip = musicas[static_cast<size_t>(engine().random.range(0, static_cast<int>(musicas.size())))];
  if (engine::AudioSource* s = source.get(); s && !s->isPlaying()) {
    s->loop = true;
    s->playOneShot(clip);
  }
  newClip = clip ? static_cast<float>(clip->length()) : 0.0f;
  nome = clip ? clip->name : std::string();
  if (engine::Text* t = texto.get()) {
    t->text = nome;
    startRoutine(Tempo());
  }
}

engine::Routine MusicPlayer::Tempo() {
  // The caption shows from 2.5 s to 9.5 s after the pick; the references are read again after a
  // wait because the widgets may be gone by then.
  co_await engine::waitSeconds(2.5);
  if (engine::Entity* f = musicaplayUIFundo.get()) f->setActive(true);
  if (engine::Text* t = texto.get()) t->setEnabled(true);
  co_await engine::waitSeconds(7);
  if (engine::Entity* f = musicaplayUIFundo.get()) f->setActive(false);
  if (engine::Text* t = texto.get()) t->setEnabled(false);
}

void PlayerMusicUI::start() {
  engine::Entity* e = world().findWithTag("MusicPlayer");
  if (!e) return;
  musicPlayer = e->ref();
  MusicPlayer* p = e->get<MusicPlayer>();
  _script = engine::refTo(p);
  if (!p) return;
  p->musicaplayUI = entity().ref();
  p->musicaplayUIFundo = fundo;
  p->texto = texto;
}

std::vector<engine::ClipRef> MusicasDoJogo() {
  // Short loops in a few moods; the names are the captions.
  return {
      engine::synthMelody("Avenida Beira-Mar", {60, 64, 67, 72, 67, 64, 62, 65, 69, 74, 69, 65, -1, 60}, 0.32f),
      engine::synthMelody("Noite na Cidade", {57, 60, 64, 60, 55, 59, 62, 59, 53, 57, 60, 57, -1, -1}, 0.4f),
      engine::synthMelody("Corrida Ilegal", {64, 64, 71, 64, 62, 62, 69, 62, 60, 60, 67, 60, -1, 64}, 0.22f),
  };
}

}  // namespace game
