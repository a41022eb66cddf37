/*
 * Adds optional equipment to a car that is already built: brake glow, scrape sparks, name label,
 * siren with light bar, and police colours. The adders create child entities, put a behaviour
 * component on the car itself and give it references to the new parts, so that it can reach them
 * later. Lamps and other parts of the base car are found by entity name or component type, so the
 * base must be complete before an adder runs. The police car follows that order: networked car,
 * then paint, then siren.
 */
#include "content/templates/acessorios.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "content/templates/car_template.h"
#include "content/templates/carro_rede.h"
#include "content/templates/painel_carro.h"
#include "content/templates/pintura.h"
#include "content/ui/builder.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui.h"
#include "game/vehicles/seating/ativar_carro_network.h"
#include "game/vehicles/seating/faisca_carro.h"
#include "game/vehicles/seating/helice_girar.h"
#include "game/vehicles/seating/luzes_veiculo.h"
#include "game/vehicles/seating/nome_do_veiculo.h"
#include "game/vehicles/seating/som_sirene_pm.h"
#include "net/binding/network_view.h"

namespace content {

using engine::Color;
using engine::Entity;
using engine::Vec2;
using engine::Vec3;

namespace {

std::shared_ptr<engine::Mesh> shared(engine::Mesh m) { return std::make_shared<engine::Mesh>(std::move(m)); }

// Base colour and emission are the same and the shading is unlit, so a lamp keeps its full colour
// in the dark.
std::shared_ptr<engine::Material> brilho(Color c) {
  auto m = std::make_shared<engine::Material>(c);
  m->emission = c;
  m->shading = engine::Shading::Unlit;
  return m;
}

engine::Light& luzPontual(Entity& e, Color c, float intensidade, float alcance) {
  auto& l = e.add<engine::Light>();
  l.type = engine::LightType::Point;
  l.color = c;
  l.intensity = intensidade;
  l.range = alcance;
  return l;
}

// The wail of a police siren: a tone that sweeps up and down between two
// pitches, one sweep each way per loop.
engine::ClipRef somSirene() {
  static const engine::ClipRef clip = [] {
    // One loop lasts 2 * 1.6 = 3.2 s. The pitch averages (650 + 1400) / 2 = 1025 Hz, which makes
    // 3280 whole cycles, so the end of the wave meets its start without a click. New values should
    // keep that product whole.
    constexpr float kGrave = 650, kAgudo = 1400, kSubida = 1.6f;
    const int n = static_cast<int>(2 * kSubida * engine::kSynthRate);
    std::vector<float> amostras(n);
    // The phase is summed sample by sample because the pitch keeps moving; sin(2 * pi * f * t)
    // with a changing f would give wrong pitches.
    double fase = 0;
    for (int i = 0; i < n; ++i) {
      const float t = static_cast<float>(i) / engine::kSynthRate;
      // At 0.8 s k is 0.5 and the pitch 1025 Hz; at 1.6 s k is 1, so 1400 Hz; at 2.4 s it is 2 -
      // 1.5 = 0.5 again.
      const float k = t < kSubida ? t / kSubida : 2 - t / kSubida;  // 0 -> 1 -> 0
      const float f = kGrave + (kAgudo - kGrave) * k;
      fase += 2 * std::numbers::pi * f / engine::kSynthRate;
      // A touch of the third harmonic makes it a horn rather than a whistle.
      amostras[i] = 0.55f * static_cast<float>(std::sin(fase) + 0.25 * std::sin(3 * fase));
    }
    // The two sines sum to at most 1.25, so samples stay within 0.55 * 1.25 = 0.69 and do not
    // clip.
    return engine::makeClipFromFloat("SirenePolicia", engine::kSynthRate, 1, amostras);
  }();
  return clip;
}

}  // namespace

game::LuzesVeiculo& addLuzFreio(Entity& carro) {
  engine::World& w = carro.world();
  Entity& luz = w.create("LuzFreio", &carro);
  auto glow = brilho(Color::rgb(255, 40, 40));
  for (const char* lampada : {"LuzFreioE", "LuzFreioD"}) {
    const Entity* l = carro.child(lampada);
    // A car without a lamp of this name gets no glow on that side.
    if (!l) continue;
    Entity& acesa = w.create(std::string(lampada) + "Acesa", &luz);
    // Just behind the lamp, a little larger, so it shows over it.
    acesa.transform().setLocalPosition(l->transform().localPosition() + Vec3{0, 0, -0.01f});
    // On the standard car the lamp ends at z = -2.11 - 0.025 = -2.135 and this box at -2.12 - 0.02
    // = -2.14, so the glow stands 0.005 proud of it.
    acesa.add<engine::MeshRenderer>(shared(engine::meshes::box({0.42f, 0.14f, 0.04f})), glow);
    luzPontual(acesa, Color::rgb(255, 30, 30), 2, 5);
  }
  // Switching this one holder turns both glows and both point lights on or off together.
  luz.setActive(false);
  auto& luzes = carro.add<game::LuzesVeiculo>();
  luzes.luzTraziera = luz.ref();
  return luzes;
}

game::faiscaCarro& addFaiscas(Entity& carro) {
  engine::World& w = carro.world();
  Entity& faisca = w.create("Faisca", &carro);
  faisca.transform().setLocalPosition({0, 0.2f, 0});
  buildFaiscasCarro(faisca);
  auto& som = carro.add<engine::AudioSource>();
  som.playOnStart = false;
  som.spatialBlend = 1;
  som.minDistance = 6;
  som.volume = 0.7f;
  static const engine::ClipRef raspar = engine::synthNoise("Raspar", 0.35f, 8.0f, 57);
  auto& f = carro.add<game::faiscaCarro>();
  f.faisca = faisca.ref();
  f.boostClip = raspar;
  // A car can carry several audio sources (the siren adds another), so the sparks are told which
  // one is theirs.
  f.boostSource = engine::refTo(&som);
  return f;
}

game::NomeDoVeiculo& addPlacaNome(Entity& carro) {
  engine::World& w = carro.world();
  Entity& rotulo = w.create("CanvasNomeCarro", &carro);
  rotulo.transform().setLocalPosition({0, 2.2f, 0});
  auto& canvas = rotulo.add<engine::Canvas>();
  canvas.mode = engine::Canvas::Mode::World;
  canvas.worldSize = {240, 40};
  canvas.worldScale = 0.01f;
  engine::Text& nome = text(rotulo, "NomeCarro", "", {0.5f, 0.5f}, {240, 40}, 26);
  nome.richText = false;  // a nickname shows as typed, never as markup
  auto& placa = carro.add<game::NomeDoVeiculo>();
  placa.CanvasNomeCarro = rotulo.ref();
  return placa;
}

AcessoriosCarro addAcessoriosCarro(Entity& carro) {
  AcessoriosCarro a;
  a.luzes = &addLuzFreio(carro);
  a.faiscas = &addFaiscas(carro);
  a.placa = &addPlacaNome(carro);
  // This lookup must succeed, so these names and the ones in addPlacaNome have to change together.
  a.nome = carro.child("CanvasNomeCarro")->child("NomeCarro")->get<engine::Text>();
  a.luzes->setEnabled(false);
  a.faiscas->setEnabled(false);
  return a;
}

game::SomSirenePM& addSirenePolicia(Entity& carro) {
  engine::World& w = carro.world();
  auto& som = carro.add<engine::AudioSource>();
  som.clip = somSirene();
  som.loop = true;
  som.playOnStart = false;
  som.spatialBlend = 1;
  som.minDistance = 12;
  som.volume = 0.8f;

  // The bar on the roof: a dark base, and the lamps that show while it is on.
  Entity& barra = w.create("BarraGiroflex", &carro);
  // The roof's top is at 1.27 + 0.03 = 1.30, so the bar is half sunk into it and shows no gap.
  barra.transform().setLocalPosition({0, 1.3f, -0.3f});
  barra.add<engine::MeshRenderer>(shared(engine::meshes::box({1.1f, 0.08f, 0.28f})),
                                  std::make_shared<engine::Material>(Color::rgb(30, 30, 34), "baseGiroflex"));
  // The lamps hang under their own entity so that switching it off leaves the dark base on the
  // roof.
  Entity& giroflex = w.create("Giroflex", &barra);
  const Color vermelho = Color::rgb(255, 30, 30), azul = Color::rgb(40, 90, 255);
  auto lampada = shared(engine::meshes::box({0.42f, 0.12f, 0.24f}));
  for (const float lado : {-1.0f, 1.0f}) {
    Entity& l = w.create(lado < 0 ? "LampadaVermelha" : "LampadaAzul", &giroflex);
    l.transform().setLocalPosition({lado * 0.3f, 0.1f, 0});
    l.add<engine::MeshRenderer>(lampada, brilho(lado < 0 ? vermelho : azul));
  }
  // Two lights on a turning arm, sweeping the street red and blue.
  Entity& giro = w.create("Giro", &giroflex);
  giro.transform().setLocalPosition({0, 0.2f, 0});
  // The tilt is about x, so the arm's x axis stays level and the two lights, 1.5 out on either
  // side, circle flat above the roof.
  giro.transform().setLocalEulerAngles({-90, 0, 0});  // its z axis points up
  giro.add<game::HeliceGirar>().velocidade = 540;
  for (const float lado : {-1.0f, 1.0f}) {
    Entity& facho = w.create(lado < 0 ? "FachoVermelho" : "FachoAzul", &giro);
    facho.transform().setLocalPosition({lado * 1.5f, 0, 0});
    luzPontual(facho, lado < 0 ? vermelho : azul, 3, 9);
  }
  giroflex.setActive(false);

  auto& sirene = carro.add<game::SomSirenePM>();
  sirene.som = engine::refTo(&som);
  sirene.giroflex = giroflex.ref();
  // The view is optional: on a car that is not networked the reference stays unset.
  if (auto* v = carro.get<net::NetworkView>()) sirene.netView = engine::refTo(v);
  // Parking the car silences it with the car's other sounds.
  if (auto* rede = carro.get<game::AtivarCarroNetwork>()) rede->audios.push_back(engine::refTo(&som));

  if (Entity* ui = carro.child("CanvasCarroUI")) {
    // The press calls a method of the siren by name, so the siren component must exist first and
    // the string must match what it registers.
    padDeToque(*ui, "BotaoGiroflex", "Luz", 1, 1, -230, -90).onPress.bind(sirene, "BotaoLigarGiroflex");
    padDeToque(*ui, "BotaoSirene", "Sirene", 1, 1, -370, -90).virtualButton = "btnSirenePM";
  }
  return sirene;
}

void pintarPolicia(Entity& carro) {
  auto preto = std::make_shared<engine::Material>(Color::rgb(20, 20, 24), "policiaPreto");
  repintar(carro, Color::rgb(245, 245, 245));  // white, with black doors and bonnet
  Entity& pintura = carro.world().create("PinturaPolicia", &carro);
  auto porta = shared(engine::meshes::box({0.02f, 0.34f, 2.0f}));
  for (const float lado : {-1.0f, 1.0f}) {
    Entity& p = carro.world().create(lado < 0 ? "PortasE" : "PortasD", &pintura);
    // The body's side is at x = 0.9, so a panel 0.02 thick centred at 0.91 lies flush on the
    // outside.
    p.transform().setLocalPosition({lado * 0.91f, 0.58f, -0.1f});
    p.add<engine::MeshRenderer>(porta, preto);
  }
  Entity& capo = carro.world().create("Capo", &pintura);
  // The chassis top is at 0.55 + 0.25 = 0.80, so the panel rests on it. It spans z 0.9 to 2.0,
  // between the cabin's front (0.7) and the car's nose (2.1).
  capo.transform().setLocalPosition({0, 0.81f, 1.45f});
  capo.add<engine::MeshRenderer>(shared(engine::meshes::box({1.5f, 0.02f, 1.1f})), preto);
}

void buildCarroPolicia(Entity& root) {
  // This comes first because the siren looks for the network view, the seating component and the
  // driving canvas made here.
  buildCarroRede(root);
  pintarPolicia(root);
  addSirenePolicia(root);
}

void registerCarroPolicia(engine::Engine& e) { e.templates.add(kCarroPolicia, buildCarroPolicia); }

}  // namespace content
