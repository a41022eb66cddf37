// The airfield on the east side: a runway with its markings, a taxiway, an
// apron in front of three hangars with room for the planes, helipads for the
// helicopters, the control tower and a windsock.
#include <string>

#include "content/city/cores.h"
#include "content/city/pecas.h"
#include "content/city/planta.h"
#include "content/city/zonas.h"
#include "engine/core/world.h"
#include "engine/render/mesh_generators.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/model.h"
#include "game/character/camadas.h"
#include "game/vehicles/seating/helice_girar.h"

namespace content::cidade {

using engine::Color;
using engine::Entity;
using engine::Vec3;

namespace {
const Color kPistaCor = Color::rgb(45, 47, 52);

// Takes the mesh by value and moves it into shared ownership, so several parts of a model can use
// the same one.
std::shared_ptr<engine::Mesh> malha(engine::Mesh m) { return std::make_shared<engine::Mesh>(std::move(m)); }

// One renderer for a model's parts, in vertex colours.
void mostrar(Entity& e, const engine::Model& m) {
  // Baking joins the parts into one mesh with their colours in the vertices, which is why a single
  // white material serves them all.
  auto material = std::make_shared<engine::Material>(Color::white(), m.name);
  e.add<engine::MeshRenderer>(malha(m.bake()), material);
}

// Blades turning about the entity's own z axis at `velocidade` degrees a second.
Entity& helice(Entity& pai, const std::string& nome, Vec3 em, Vec3 euler, float velocidade, float raio, float corda) {
  // The blades get an entity of their own so that they can turn while the body, baked into one
  // mesh, stays still.
  Entity& e = pai.world().create(nome, &pai);
  e.transform().setLocalPosition(em);
  e.transform().setLocalEulerAngles(euler);
  engine::Model m;
  m.name = nome;
  auto pa = malha(engine::meshes::box({1, 1, 1}));
  // Two unit boxes stretched along x and y make a cross in the plane that the z axis spins. `raio`
  // is half the span: 1.1 gives blades 2.2 m from tip to tip.
  m.add("Pa1", pa, {}, cores::metal, {raio * 2, corda, 0.04f});
  m.add("Pa2", pa, {}, cores::metal, {corda, raio * 2, 0.04f});
  // A cylinder stands along y by default, so the quarter turn about x lays the hub along the spin
  // axis.
  m.add("Cubo", malha(engine::meshes::cylinder(corda * 0.6f, 0.2f, 10)), {}, Color::rgb(40, 40, 44), Vec3::one(),
        engine::Quat::euler(90, 0, 0));
  mostrar(e, m);
  e.add<game::HeliceGirar>().velocidade = velocidade;
  return e;
}

// A small plane parked on the apron with its engine idling.
void aviaoEstacionado(Entity& aero, Vec3 em, float yaw) {
  Entity& aviao = aero.world().create("AviaoEstacionado", &aero);
  aviao.transform().setPositionAndRotation(em, engine::Quat::euler(0, yaw, 0));
  engine::Model m;
  m.name = "aviaoEstacionado";
  auto caixa = malha(engine::meshes::box({1, 1, 1}));
  const Color branco = Color::rgb(235, 235, 230), faixa = Color::rgb(200, 40, 40);
  // The plane is modelled with its nose toward +z and the ground at y = 0. The fuselage ends at z
  // = 3.5, the nose cone sits at 3.8 and the propeller at 4.15, just ahead of it.
  m.add("Fuselagem", caixa, {0, 1.4f, 0}, branco, {1.2f, 1.2f, 7});
  m.add("Cabine", caixa, {0, 2.05f, 1.2f}, cores::vidro, {1.0f, 0.4f, 1.4f});
  m.add("Asa", caixa, {0, 1.55f, 0.6f}, branco, {9.5f, 0.14f, 1.5f});
  m.add("FaixaAsa", caixa, {0, 1.63f, 0.6f}, faixa, {9.5f, 0.02f, 0.4f});
  m.add("Leme", caixa, {0, 2.5f, -3.1f}, faixa, {0.14f, 1.3f, 1.0f});
  m.add("Estabilizador", caixa, {0, 1.65f, -3.1f}, branco, {3.2f, 0.1f, 0.8f});
  m.add("Nariz", malha(engine::meshes::cone(0.5f, 0.6f, 12)), {0, 1.4f, 3.8f}, cores::metal, Vec3::one(),
        engine::Quat::euler(90, 0, 0));
  // Radius 0.3 with the centres at y = 0.3 makes the wheels touch the ground, and the turn about z
  // points their axles sideways.
  auto roda = malha(engine::meshes::cylinder(0.3f, 0.2f, 12));
  for (const Vec3 r : {Vec3{-1.3f, 0.3f, 0.8f}, Vec3{1.3f, 0.3f, 0.8f}, Vec3{0, 0.3f, 2.8f}})
    m.add("Roda", roda, r, Color::rgb(25, 25, 25), Vec3::one(), engine::Quat::euler(0, 0, 90));
  mostrar(aviao, m);
  helice(aviao, "Helice", {0, 1.4f, 4.15f}, {0, 0, 0}, 900, 1.1f, 0.16f);
  // The offset is purely vertical, so yaw does not affect it. The box reaches from the ground to
  // 2.8 m around the fuselage and leaves out the 9.5 m wings.
  solid(aero, "AviaoEstacionadoCorpo", em + Vec3{0, 1.4f, 0}, {1.4f, 2.8f, 7.5f}, game::camadas::kDefault, yaw);
}

// A helicopter parked on the apron with its rotors turning.
void helicopteroEstacionado(Entity& aero, Vec3 em, float yaw) {
  Entity& heli = aero.world().create("HelicopteroEstacionado", &aero);
  heli.transform().setPositionAndRotation(em, engine::Quat::euler(0, yaw, 0));
  engine::Model m;
  m.name = "helicopteroEstacionado";
  auto caixa = malha(engine::meshes::box({1, 1, 1}));
  const Color corpo = Color::rgb(30, 60, 140);
  m.add("Cabine", malha(engine::meshes::sphere(1.2f, 14, 10)), {0, 1.6f, 0.4f}, corpo, {1.3f, 1.1f, 1.6f});
  m.add("Vidro", malha(engine::meshes::sphere(0.9f, 12, 8)), {0, 1.75f, 1.3f}, cores::vidro, {1.2f, 0.9f, 1.0f});
  m.add("Cauda", caixa, {0, 1.9f, -3.3f}, corpo, {0.35f, 0.35f, 4.2f});
  m.add("Deriva", caixa, {0, 2.4f, -5.3f}, corpo, {0.12f, 1.0f, 0.6f});
  // The mast spans y 2.6 to 3.2, which puts its top just under the main rotor at 3.25.
  m.add("Mastro", malha(engine::meshes::cylinder(0.12f, 0.6f, 8)), {0, 2.9f, 0.2f}, cores::metal);
  for (const float lado : {-1.0f, 1.0f}) {
    m.add("Esqui", caixa, {lado * 0.9f, 0.1f, 0.3f}, cores::metal, {0.1f, 0.1f, 3.2f});
    m.add("Suporte", caixa, {lado * 0.8f, 0.45f, 0.9f}, cores::metal, {0.08f, 0.7f, 0.08f});
    m.add("Suporte", caixa, {lado * 0.8f, 0.45f, -0.4f}, cores::metal, {0.08f, 0.7f, 0.08f});
  }
  mostrar(heli, m);
  helice(heli, "RotorPrincipal", {0, 3.25f, 0.2f}, {-90, 0, 0}, 360, 4.6f, 0.3f);  // its z axis up
  helice(heli, "RotorCauda", {0.25f, 2.4f, -5.4f}, {0, 90, 0}, 1080, 0.8f, 0.12f);   // its z axis to the side
  // This box is centred 1.5 m behind the origin to take in the tail, so the offset must turn with
  // the yaw. At yaw 270 the shift backwards becomes +1.5 in x, and a helicopter at x = 268 gets
  // its box at 269.5.
  solid(aero, "HelicopteroEstacionadoCorpo", em + engine::Quat::euler(0, yaw, 0) * Vec3{0, 1.4f, -1.5f}, {2.4f, 2.8f, 8},
        game::camadas::kDefault, yaw);
}

}  // namespace

// Ground pieces are layered by small height steps, surfaces at 0.02 and markings slightly higher,
// so that they do not flicker against each other. Shapes gathered in `v` give the look, while
// collision comes from the separate solid calls, so a change of size has to be made in both.
void construirAeroporto(Entity& cidade) {
  Entity& aero = group(cidade.world(), &cidade, "Aeroporto");
  Visual v;
  const float comprimento = kPistaNorte - kPistaSul;
  v.flat({kPistaX, 0.02f, (kPistaNorte + kPistaSul) * 0.5f}, kPistaLargura, comprimento, kPistaCor);
  // Dashes are 10 m long every 20 m, leaving equal gaps. Starting 30 m in keeps them clear of the
  // threshold bars, which cover 3 to 13 m from each end.
  for (float z = kPistaSul + 30; z < kPistaNorte - 30; z += 20) v.flat({kPistaX, 0.03f, z}, 0.8f, 10, cores::faixa);
  // Skipping the middle index leaves ten bars at each end, five on either side of the centre line,
  // with the outermost centred 12 m from it.
  for (float z : {kPistaSul + 8, kPistaNorte - 8})
    for (int i = -5; i <= 5; ++i)
      if (i != 0) v.flat({kPistaX + i * 2.4f, 0.03f, z}, 1.2f, 10, cores::faixa);
  // Marker boxes stand 1 m outside both edges. The last pair lands exactly on the north end only
  // if the runway's length is a multiple of 30.
  for (float z = kPistaSul; z <= kPistaNorte; z += 30)
    for (float s : {-1.0f, 1.0f}) v.box({kPistaX + s * (kPistaLargura * 0.5f + 1), 0.15f, z}, {0.4f, 0.3f, 0.4f}, Color::rgb(250, 220, 80));

  // Apron and taxiway.
  v.flat({235, 0.02f, 10}, 100, 150, Color::rgb(120, 122, 125));
  v.flat({300, 0.02f, 60}, 40, 12, kPistaCor);
  // The line lies 0.005 above the taxiway, which runs from x = 280 to 320.
  v.flat({300, 0.025f, 60}, 40, 0.3f, cores::faixaAmarela);

  // Hangars along the west edge of the apron, open toward the apron.
  int n = 0;
  for (float z : {-40.0f, 10.0f, 60.0f}) {
    const Vec3 meio{197, 6, z};
    v.box(meio, {14, 12, 36}, Color::rgb(200, 205, 210));
    v.cylinder(meio + Vec3{0, 6, 0}, 7, 0.6f, Color::rgb(170, 175, 180));
    // The hangar's front face is at x = 204, and this dark door panel covers 204 to 204.1, so it
    // shows just in front of the wall. It rises from the ground to 10 m.
    v.box(meio + Vec3{7.05f, -1, 0}, {0.1f, 10, 30}, Color::rgb(60, 65, 75));
    solid(aero, "Hangar" + std::to_string(n++), meio, {14, 12, 36}, game::camadas::kDefault);
  }

  // Helipads north of the apron.
  for (float x : {205.0f, 235.0f, 265.0f}) {
    const Vec3 pad{x, 0.1f, 140};
    v.box(pad, {16, 0.2f, 16}, Color::rgb(90, 92, 96));
    // The pad's top is at 0.2, and strokes 0.02 thick centred at 0.21 rest on it. The cross
    // stroke's 4.9 width reaches the outer edges of the side strokes, 2.45 from the middle.
    v.box(pad + Vec3{0, 0.11f, 0}, {0.9f, 0.02f, 7}, cores::faixa);
    v.box(pad + Vec3{-2, 0.11f, 0}, {0.9f, 0.02f, 7}, cores::faixa);
    v.box(pad + Vec3{2, 0.11f, 0}, {0.9f, 0.02f, 7}, cores::faixa);
    v.box(pad + Vec3{0, 0.11f, 0}, {4.9f, 0.02f, 0.9f}, cores::faixa);
    // The counter carries on from the hangars, so the pads are named Heliponto3 to Heliponto5.
    // They use the floor layer, unlike the hangars.
    solid(aero, "Heliponto" + std::to_string(n++), pad, {16, 0.2f, 16}, game::camadas::kFloor);
  }

  // Control tower and windsock.
  const Vec3 torre{280, 0, 120};
  // The pieces stack without gaps: shaft 0 to 18, glass cab 18 to 22, roof 22 to 22.6. The single
  // collider has that full height and the cab's 9 m width all the way down.
  v.cylinder(torre + Vec3{0, 9, 0}, 2.5f, 18, Color::rgb(225, 225, 220));
  v.cylinder(torre + Vec3{0, 20, 0}, 4.5f, 4, cores::vidro);
  v.cylinder(torre + Vec3{0, 22.3f, 0}, 5, 0.6f, cores::metal);
  solid(aero, "Torre", torre + Vec3{0, 11.3f, 0}, {9, 22.6f, 9}, game::camadas::kDefault);
  const Vec3 biruta{kPistaX - 30, 0, kPistaNorte - 40};
  v.cylinder(biruta + Vec3{0, 3, 0}, 0.08f, 6, cores::metal);
  v.cone(biruta + Vec3{0.9f, 5.8f, 0}, 0.4f, 2, Color::rgb(245, 120, 30));
  v.emit(aero, "Visual");

  // A plane and a helicopter parked on the edge of the apron, engines running.
  aviaoEstacionado(aero, {268, 0, -56}, 90);
  // Yaw 270 turns the nose toward -x, facing the hangars, while the plane at yaw 90 faces away
  // from them.
  helicopteroEstacionado(aero, {268, 0, 76}, 270);
}

}  // namespace content::cidade
