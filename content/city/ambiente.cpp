// Sun, sky and haze over the sea, and the scene's overview camera.
#include "content/city/pecas.h"
#include "content/city/zonas.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"

namespace content::cidade {

using engine::Color;
using engine::Entity;

void construirAmbiente(Entity& cidade) {
  engine::World& w = cidade.world();
  Entity& ambiente = w.create("Ambiente", &cidade);
  // A reference into the component, so the assignments below change the scene's settings directly.
  auto& look = ambiente.add<engine::RenderSettings>().environment;
  look.ambientSky = Color::rgb(150, 175, 210);
  look.ambientGround = Color::rgb(95, 90, 80);
  look.ambientIntensity = 0.6f;
  look.fog.enabled = true;
  // The same colour is used for the second colour of the sky material below, so that distant sea
  // and land fade into a matching sky. Change both together.
  look.fog.color = Color::rgb(190, 215, 235);
  look.fog.start = 180;
  look.fog.end = 900;
  look.sky = engine::makeSkyMaterial(Color::rgb(60, 120, 210), Color::rgb(190, 215, 235), Color::rgb(30, 90, 150));

  Entity& sol = w.create("Sol", &cidade);
  sol.transform().setEulerAngles({50, -35, 0});
  auto& luz = sol.add<engine::Light>();
  luz.color = Color::rgb(255, 244, 225);
  luz.intensity = 0.95f;
  // A weaker, bluish light from nearly the opposite heading, 150 against the sun's -35, softens
  // the sides the sun leaves dark.
  Entity& ceu = w.create("LuzDoCeu", &cidade);
  ceu.transform().setEulerAngles({30, 150, 0});
  auto& preenche = ceu.add<engine::Light>();
  preenche.color = Color::rgb(170, 195, 235);
  preenche.intensity = 0.3f;

  // The overview camera (the match controller switches it off when the local character arrives).
  Entity& camera = w.create("Main Camera", &cidade);
  camera.tag = "MainCamera";
  camera.transform().setPosition({-20, 140, -330});
  // Must follow setPosition, since the direction is worked out from where the camera stands. The
  // target is about 416 m away, beyond the 180 where the haze begins.
  camera.transform().lookAt({20, 0, 60});
  auto& lente = camera.add<engine::Camera>();
  lente.farClip = 2500;
}

}  // namespace content::cidade
