/*
 * Creates the shared pieces directly in the caller's world and returns references to the
 * components, so a scene can go on adjusting them. The two input helpers place a rectangle before
 * adding their widget; stage() makes the camera and light, and music() joins a player to its
 * caption.
 */
#include "content/scenes/menu_widgets.h"

#include "content/ui/builder.h"
#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/frontend/musica.h"

namespace content {

using namespace engine;

InputField& inputField(Entity& parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 offset) {
  Entity& e = parent.world().create(name, &parent);
  e.add<RectTransform>().set(anchor, size, offset);
  return e.add<InputField>();
}

Dropdown& dropdown(Entity& parent, const std::string& name, const std::vector<std::string>& options, Vec2 anchor,
                   Vec2 size, Vec2 offset) {
  Entity& e = parent.world().create(name, &parent);
  e.add<RectTransform>().set(anchor, size, offset);
  Dropdown& d = e.add<Dropdown>();
  d.options = options;
  return d;
}

Camera& stage(World& w) {
  Entity& cam = w.create("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().setLocalPosition({0, 1.3f, -2.2f});
  // Tilts the view 6 degrees about x from a height of 1.3, towards models standing on the floor in
  // front of it.
  cam.transform().setLocalRotation(Quat::euler(6, 0, 0));
  Camera& c = cam.add<Camera>();
  c.clear = ClearMode::Color;
  c.clearColor = palette::fundo;
  Entity& sol = w.create("Luz");
  sol.transform().setLocalRotation(Quat::euler(40, -30, 0));
  sol.add<Light>().intensity = 1.1f;
  return c;
}

void music(World& w, Entity& canvas) {
  Entity& player = w.create("MusicPlayer");
  player.tag = "MusicPlayer";
  AudioSource& src = player.add<AudioSource>();
  // The source does not start by itself; MusicPlayer holds both the track list and the source.
  src.playOnStart = false;
  src.group = "Music";
  src.volume = 0.6f;
  auto& mp = player.add<game::MusicPlayer>();
  mp.musicas = game::MusicasDoJogo();
  mp.source = refTo(&src);

  Entity& legenda = w.create("Musica", &canvas);
  legenda.add<RectTransform>().set({0, 0}, {420, 56}, {230, 40});
  Entity& fundo = panel(legenda, "Fundo", {0.5f, 0.5f}, {420, 56});
  fundo.setActive(false);
  Text& nome = text(legenda, "Nome", "", {0.5f, 0.5f}, {400, 50}, 24);
  // Only the text component is disabled, and the background's own entity is deactivated; their
  // parent stays active because it carries PlayerMusicUI.
  nome.setEnabled(false);
  auto& ui = legenda.add<game::PlayerMusicUI>();
  ui.fundo = fundo.ref();
  ui.texto = refTo(&nome);
}

}  // namespace content
