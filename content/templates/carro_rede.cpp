#include "content/templates/carro_rede.h"

#include "content/characters/minimapa.h"
#include "content/templates/acessorios.h"
#include "content/templates/car_template.h"
#include "content/templates/painel_carro.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_synth.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/touch_controls.h"
#include "game/frontend/idioma.h"
#include "game/state/fluxo_cenas.h"
#include "game/vehicles/physics/vehicle_camera_control.h"
#include "game/vehicles/physics/vehicle_control_input.h"
#include "engine/ui/ui.h"
#include "game/vehicles/seating/ativar_carro_network.h"
#include "game/vehicles/seating/faisca_carro.h"
#include "game/vehicles/seating/luzes_veiculo.h"
#include "net/binding/network_view.h"

namespace content {

using engine::Color;
using engine::Entity;
using engine::Vec2;
using engine::Vec3;

namespace {

// The driving canvas: the dashboard and the pads, and the pad that leaves the car.
Entity& canvasDeDirecao(Entity& root) {
  Entity& c = root.world().create("CanvasCarroUI", &root);
  c.add<engine::Canvas>().sortingOrder = 1;
  buildPainelCarro(c, *root.get<game::VehicleControlInput>());
  // In the city the top-left corner holds the minimap: the restore pad sits beside it.
  if (Entity* restaurar = c.child("Restaurar")) restaurar->get<engine::RectTransform>()->anchoredPosition = {170, -90};
  padDeToque(c, "SairCarro", game::porIdioma("SAIR", "BAJAR", "EXIT").c_str(), 1, 0.5f, -90, 40).virtualButton = "btnSairCarro";
  return c;
}

}  // namespace

void buildExplosaoCarro(Entity& root) {
  engine::ParticleSettings s;
  s.looping = false;
  s.duration = 1;
  s.emissionRate = 0;
  s.burstCount = 90;
  s.startLifetime = 1.0f;
  s.startSpeed = 9;
  s.startSize = 0.8f;
  s.startColor = Color::rgb(255, 150, 40);
  s.coneAngle = 180;
  s.gravity = 0.3f;
  s.endSizeScale = 2.5f;
  s.drag = 1.5f;
  root.add<engine::ParticleSystem>(s, true);
  auto& som = root.add<engine::AudioSource>();
  static const engine::ClipRef estrondo = engine::synthNoise("Explosao", 1.2f, 3.0f, 31);
  som.clip = estrondo;
  som.spatialBlend = 1;
  som.minDistance = 8;
  som.playOnStart = true;
  root.add<game::DestruirObjetoStart>();  // the effect is gone once it has played
}

void buildCarroRede(Entity& root) {
  engine::World& w = root.world();
  buildCarroPadrao(root);

  auto& view = root.add<net::NetworkView>();
  view.ownershipMode = net::OwnershipMode::Request;  // the owner hands the car over unless driving it
  view.observeTransform = true;
  view.observeRigidbody = true;

  // The entry zone: a character inside it is at the car.
  auto& zona = root.add<engine::BoxCollider>();
  zona.isTrigger = true;
  zona.size = {4.2f, 2.4f, 6.4f};
  zona.center = {0, 1.0f, 0};

  // The chase camera, switched on (and out of the car) for the driver only.
  Entity& camera = w.create("CameraCarro", &root);
  camera.tag = "CameraPlayer";
  camera.transform().setLocalPosition({0, 2.5f, -7});
  auto& lens = camera.add<engine::Camera>();
  lens.priority = 10;
  lens.farClip = 1500;
  lens.cullingMask &= ~(1u << kCamadaMiniMapa);  // the players' arrows are for the minimap only
  camera.add<engine::AudioListener>();
  auto& chase = camera.add<game::VehicleCameraControl>();
  chase.AutoAssignPlayer = false;
  chase.playerCar = root.ref();
  chase.cam = engine::refTo(&lens);
  chase.distance = 7;
  chase.height = 2.5f;

  // The driver's name over the car (for everyone else), the brake light and the scrape sparks.
  const AcessoriosCarro acessorios = addAcessoriosCarro(root);

  // The boost flames under one holder, switched with the car.
  Entity& nitro = w.create("Nitro", &root);
  for (const char* n : {"ChamaNitroE", "ChamaNitroD"})
    if (Entity* chama = root.child(n)) chama->transform().setParent(&nitro, false);

  Entity& ui = canvasDeDirecao(root);

  // Last on the car: VehicleControl has made its sounds by the time this starts.
  auto& rede = root.add<game::AtivarCarroNetwork>();
  rede._vehicleControlInput = engine::refTo(root.get<game::VehicleControlInput>());
  rede.cameraCarro = camera.ref();
  rede.CanvasCarroUI = ui.ref();
  rede.nomeCarro = engine::refTo(acessorios.nome);
  rede._luzesVeiculo = engine::refTo(acessorios.luzes);
  rede._faiscaCarro = engine::refTo(acessorios.faiscas);
  if (Entity* e = root.child("Escapamento")) rede.particulaEscapamento = e->ref();
  rede.particulaBoost = nitro.ref();
  rede.netView = engine::refTo(&view);
  rede.particulaExplosao = kExplosaoCarro;
}

void registerCarroRede(engine::Engine& e) {
  e.templates.add(kCarroRede, buildCarroRede);
  e.templates.add(kExplosaoCarro, buildExplosaoCarro);
}

}  // namespace content
