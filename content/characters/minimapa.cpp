#include "content/characters/minimapa.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_target.h"
#include "engine/render/render_target_image.h"
#include "engine/ui/ui.h"
#include "game/character/vida_jogador.h"
#include "game/frontend/abrir_minimap.h"
#include "game/frontend/minimap.h"

namespace content {

using engine::Color;
using engine::Entity;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kAlturaCamera = 150;  // metres above the character
constexpr float kAlturaIcone = 60;    // between the camera and the rooftops
constexpr int kLadoImagem = 256;      // pixels of the map picture

// A flat arrow facing up, pointing along +z, about 3 m long before the icon's scale.
std::shared_ptr<engine::Mesh> seta() {
  static const auto mesh = [] {
    auto m = std::make_shared<engine::Mesh>();
    m->setVertices({{0, 0, 1.7f}, {1.2f, 0, -1.4f}, {0, 0, -0.6f}, {-1.2f, 0, -1.4f}});
    m->setNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    m->setColors(std::vector<Color>(4, Color::white()));
    m->setUvs({{0.5f, 1}, {1, 0}, {0.5f, 0.3f}, {0, 0}});
    m->setTriangles({0, 1, 2, 0, 2, 3});
    return m;
  }();
  return mesh;
}

// The frame behind the map: a light border around a dark, nearly opaque middle.
std::shared_ptr<const engine::Texture> moldura() {
  static const auto tex = [] {
    auto t = std::make_shared<engine::Texture>();
    t->width = t->height = 32;
    t->name = "MolduraMapa";
    t->rgba.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const bool borda = x < 2 || y < 2 || x >= 30 || y >= 30;
        const uint8_t px[4] = {borda ? uint8_t(235) : uint8_t(20), borda ? uint8_t(235) : uint8_t(26),
                               borda ? uint8_t(240) : uint8_t(36), borda ? uint8_t(255) : uint8_t(230)};
        for (int c = 0; c < 4; ++c) t->rgba[(y * 32 + x) * 4 + c] = px[c];
      }
    return std::shared_ptr<const engine::Texture>(t);
  }();
  return tex;
}

// An image at the top-left anchor of `parent`, centred on `offset` (the map's layout).
Entity& imagem(Entity& parent, const char* name, Vec2 size, Vec2 offset) {
  Entity& e = parent.world().create(name, &parent);
  auto& rt = e.add<engine::RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 1};
  rt.pivot = {0.5f, 0.5f};
  rt.sizeDelta = size;
  rt.anchoredPosition = offset;
  return e;
}

}  // namespace

void addMiniMapa(Entity& personagem) {
  engine::World& w = personagem.world();
  const game::AbrirMiniMap::Layout& pequeno = game::AbrirMiniMap::kPequeno;

  // The camera, straight down from high above the character.
  Entity& camera = w.create("CameraMiniMapa", &personagem);
  camera.transform().setLocalPosition({0, kAlturaCamera, 0});
  camera.transform().setLocalEulerAngles({90, 0, 0});
  auto& lente = camera.add<engine::Camera>();
  lente.orthographic = true;
  lente.orthographicSize = pequeno.tamanhoOrtografico;
  lente.nearClip = 1;
  lente.farClip = kAlturaCamera + 100;
  lente.priority = -10;
  lente.clear = engine::ClearMode::Color;
  lente.clearColor = Color::rgb(40, 70, 110);  // the sea, where nothing else is
  lente.fog = false;
  lente.target = std::make_shared<engine::RenderTarget>(kLadoImagem, kLadoImagem);
  lente.target->name = "MiniMapa";
  camera.add<game::Minimap>().player = personagem.ref();

  // The player's arrow: seen from above by the minimap camera only.
  Entity& icone = w.create("IconeMiniMapa", &personagem);
  icone.layer = kCamadaMiniMapa;
  icone.transform().setLocalPosition({0, kAlturaIcone, 0});
  icone.transform().setLocalScale(Vec3::one() * pequeno.escalaIcone);
  auto material = std::make_shared<engine::Material>(pequeno.corIcone, "iconeMiniMapa");
  material->shading = engine::Shading::Unlit;
  material->doubleSided = true;
  icone.add<engine::MeshRenderer>(seta(), material);
  if (Entity* olho = personagem.child("CameraDoPlayer"))
    if (auto* c = olho->get<engine::Camera>()) c->cullingMask &= ~(1u << kCamadaMiniMapa);

  // The map in the HUD's top-left corner, below the player's name and level.
  Entity* hud = personagem.child("HUDCanvas");
  if (!hud) return;
  Entity& canto = w.create("MiniMapa", hud);
  auto& cantoRt = canto.add<engine::RectTransform>();
  cantoRt.anchorMin = cantoRt.anchorMax = cantoRt.pivot = {0, 1};
  cantoRt.sizeDelta = {0, 0};
  cantoRt.anchoredPosition = {12, -92};
  Entity& fundo = imagem(canto, "FundoMapa", pequeno.fundoTamanho, pequeno.fundoPosicao);
  auto& fundoImg = fundo.add<engine::RawImage>();
  fundoImg.texture = moldura();
  fundoImg.raycastTarget = false;
  Entity& mapa = imagem(canto, "Mapa", pequeno.mapaTamanho, pequeno.mapaPosicao);
  mapa.add<engine::Image>().color = Color::clear();  // the button's own look stays out of the picture
  auto& mapaImg = mapa.add<engine::RawImage>();
  mapa.add<engine::RenderTargetImage>().target = lente.target;

  auto& abrir = hud->add<game::AbrirMiniMap>();
  abrir.mapa = engine::refTo(&mapaImg);
  abrir.fundoMapa = engine::refTo(&fundoImg);
  abrir.cameraMinimapa = engine::refTo(&lente);
  abrir.iconePlayer = icone.ref();
  mapa.add<engine::Button>().onClick.bind(abrir, "Botao_AbrirMapa");

  if (auto* vida = personagem.get<game::PlayerHealth>()) vida->cameraMiniMapa = camera.ref();
}

}  // namespace content
