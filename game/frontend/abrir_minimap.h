#pragma once
// The HUD's map button: flips between the small corner map and the large map,
// resizing the map picture, its frame and the minimap camera's view, and
// recolouring (and, outside races, rescaling) the player's icon.
#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

namespace game {

class AbrirMiniMap : public engine::Component {
 public:
  // What the button applies for one state of the map.
  struct Layout {
    engine::Vec2 mapaTamanho, mapaPosicao;    // the map picture: size, anchored position (canvas units)
    engine::Vec2 fundoTamanho, fundoPosicao;  // its frame
    float tamanhoOrtografico;                 // the camera's orthographic size
    float escalaIcone;                        // the icon's scale (free roam only)
    engine::Color corIcone;
  };
  static const Layout kGrande;    // after a press that opens the map
  static const Layout kPequeno;   // after a press that closes it

  engine::Ref<engine::RawImage> mapa;         // the picture of the minimap camera
  engine::Ref<engine::RawImage> fundoMapa;    // the frame behind it
  engine::Color corfundo;                     // not used
  bool aberto = false;                        // the large map is showing
  engine::Ref<engine::Camera> cameraMinimapa; // the minimap camera (orthographic)
  engine::Ref<engine::Entity> iconePlayer;    // the player's icon seen by that camera
  engine::Color iconePlayerCor;               // the icon's colour when the component started
  bool estaModoCorrida = false;               // race mode: the icon keeps its scale

  void start() override;
  void Botao_AbrirMapa();

  // The icon's colour (its renderer's material colour).
  static engine::Color corDoIcone(const engine::Entity& icone);
  static void pintarIcone(engine::Entity& icone, engine::Color cor);

  const engine::MethodTable* methods() const override;

 private:
  void aplicar(const Layout& l);
};

}  // namespace game
