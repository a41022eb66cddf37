/*
 * Switches the map between two constant layouts: each press flips `aberto` and pushes kGrande or
 * kPequeno into the map picture, its frame, the camera and the player's icon. A reference that
 * isn't set is skipped, so the remaining pieces still change. No layout is applied at start, so
 * the scene's own sizes stay until the first press.
 */
#include "game/frontend/abrir_minimap.h"

#include "engine/render/mesh_renderer.h"

namespace game {

const AbrirMiniMap::Layout AbrirMiniMap::kGrande{
    {300, 300}, {435, -227}, {320, 320}, {435, -227}, 300, 10, {1, 0, 0, 1}};
const AbrirMiniMap::Layout AbrirMiniMap::kPequeno{
    {130, 117.26f}, {70.21f, -93.83f}, {140.39f, 125.74f}, {70.21f, -93.83f}, 100, 5, {1, 1, 1, 1}};

engine::Color AbrirMiniMap::corDoIcone(const engine::Entity& icone) {
  const auto* r = icone.getInChildren<engine::MeshRenderer>(true);
  if (!r || !r->material()) return engine::Color::white();
  return r->material()->color;
}

void AbrirMiniMap::pintarIcone(engine::Entity& icone, engine::Color cor) {
  if (auto* r = icone.getInChildren<engine::MeshRenderer>(true)) r->editMaterial().color = cor;
}

void AbrirMiniMap::start() {
  if (iconePlayer) iconePlayerCor = corDoIcone(*iconePlayer.get());
}

void AbrirMiniMap::Botao_AbrirMapa() {
  aberto = !aberto;
  aplicar(aberto ? kGrande : kPequeno);
}

void AbrirMiniMap::aplicar(const Layout& l) {
  auto colocar = [](const engine::Ref<engine::RawImage>& img, engine::Vec2 tamanho, engine::Vec2 posicao) {
    if (!img) return;
    if (auto* rt = img->get<engine::RectTransform>()) {
      rt->sizeDelta = tamanho;
      rt->anchoredPosition = posicao;
    }
  };
  colocar(mapa, l.mapaTamanho, l.mapaPosicao);
  colocar(fundoMapa, l.fundoTamanho, l.fundoPosicao);
  if (cameraMinimapa) cameraMinimapa->orthographicSize = l.tamanhoOrtografico;
  if (!iconePlayer) return;
  // Race mode skips only the scale; the colour below still changes. Outside races, opening gives
  // scale 10 and red, closing gives 5 and white, taken from the layout and not from
  // iconePlayerCor.
  if (!estaModoCorrida) iconePlayer->transform().setLocalScale(engine::Vec3::one() * l.escalaIcone);
  pintarIcone(*iconePlayer.get(), l.corIcone);
}

const engine::MethodTable* AbrirMiniMap::methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::of<AbrirMiniMap>({{"Botao_AbrirMapa", &AbrirMiniMap::Botao_AbrirMapa}});
  return &table;
}

}  // namespace game
