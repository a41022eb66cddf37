#pragma once
// The background music player (random tracks one after another, the track's
// name in a caption) and the per-scene caption that connects to it.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/ui/ui.h"

namespace game {

class MusicPlayer : public engine::Component {
 public:
  std::vector<engine::ClipRef> musicas;
  engine::Ref<engine::AudioSource> source;
  float newClip = 0;
  float timer = 0;
  std::string nome;
  engine::Ref<engine::Text> texto;
  engine::Ref<engine::Entity> musicaplayUI;
  engine::Ref<engine::Entity> musicaplayUIFundo;
  void update() override;
  void newCLIP();
  engine::Routine Tempo();

 private:
  bool avisouVazia_ = false;
};

class PlayerMusicUI : public engine::Component {
 public:
  engine::Ref<engine::Entity> musicPlayer;
  engine::Ref<MusicPlayer> _script;
  engine::Ref<engine::Entity> fundo;
  engine::Ref<engine::Text> texto;
  void start() override;
};

// Generated tracks for the menus' music player.
std::vector<engine::ClipRef> MusicasDoJogo();

}  // namespace game
