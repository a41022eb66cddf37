// Where things go in the city: spawn points, homes, parking places for every
// kind of vehicle, the seat markers, the match controller, the stand-by
// character, money pickups, shop signs, the teleport, and the road loop for
// driving bots with its brake zones.
#include <string>
#include <vector>

#include "content/characters/personagens.h"
#include "content/city/cidade.h"
#include "content/city/cores.h"
#include "content/city/pecas.h"
#include "content/city/planta.h"
#include "content/city/zonas.h"
#include "content/match/partida.h"
#include "engine/physics/collider.h"

namespace content::cidade {

using engine::Color;
using engine::Entity;
using engine::Vec3;

namespace {

constexpr float kSobreCalcada = kAlturaCalcada + 0.05f;
constexpr float kSobrePista = 0.5f;  // vehicles are placed a little above the road and settle
constexpr float kMeioLado = kLadoQuarteirao * 0.5f;

struct Lugar {
  Vec3 at;
  float yaw = 0;
};

Vec3 quarteirao(int coluna, int linha, float dx, float dz, float y = kSobreCalcada) {
  return centroDoQuarteirao(coluna, linha) + Vec3{dx, y, dz};
}

void lugares(Entity& cidade, const std::string& grupo, const std::string& prefixo, const std::vector<Lugar>& todos) {
  Entity& g = group(cidade.world(), &cidade, grupo);
  for (size_t i = 0; i < todos.size(); ++i) point(g, prefixo + std::to_string(i), todos[i].at, todos[i].yaw);
}

// On the sidewalk, half way along one side of a block.
Lugar naCalcada(int coluna, int linha, int lado) {
  const float d = kMeioLado - 1.5f;
  const Vec3 offs[] = {{d, 0, 0}, {0, 0, d}, {-d, 0, 0}, {0, 0, -d}};
  return {quarteirao(coluna, linha, offs[lado].x, offs[lado].z), 90.0f * lado};
}

// Beside the kerb of a north-south road (x) or an east-west road (z), facing along it.
Lugar junto_x(float x, float z, bool norte) { return {{x + (norte ? 3.5f : -3.5f), kSobrePista, z}, norte ? 0.0f : 180.0f}; }
Lugar junto_z(float z, float x, bool leste) { return {{x, kSobrePista, z + (leste ? -3.5f : 3.5f)}, leste ? 90.0f : 270.0f}; }

void placa(Entity& parent, Visual& v, const std::string& tag, const std::string& nome, Vec3 pe, Color cor) {
  v.cylinder(pe + Vec3{0, 1.2f, 0}, 0.06f, 2.4f, cores::metal);
  v.box(pe + Vec3{0, 2.4f, 0}, {2.2f, 1.2f, 0.08f}, cor);
  v.box(pe + Vec3{0, 2.4f, -0.05f}, {1.8f, 0.8f, 0.02f}, Color::white());
  // The sign's trigger volume is switched on once the local character exists.
  Entity& e = trigger(parent, nome, tag, pe + Vec3{0, 1, 0}, {3, 2, 3});
  e.get<engine::BoxCollider>()->setEnabled(false);
}

void rotaDosCarros(Entity& cidade) {
  // A clockwise loop on the right-hand lanes around the middle of the city.
  const float oeste = kRuasX[2], leste = kRuasX[4], sul = kRuasZ[1], norte = kRuasZ[4], faixa = 2.5f;
  std::vector<Vec3> rota;
  for (float z = sul; z < norte; z += 30) rota.push_back({oeste + faixa, 0.3f, z});
  for (float x = oeste; x < leste; x += 30) rota.push_back({x, 0.3f, norte - faixa});
  for (float z = norte; z > sul; z -= 30) rota.push_back({leste - faixa, 0.3f, z});
  for (float x = leste; x > oeste; x -= 30) rota.push_back({x, 0.3f, sul + faixa});
  Entity& g = group(cidade.world(), &cidade, "Waypoints");
  for (size_t i = 0; i < rota.size(); ++i) point(g, "Waypoint" + std::to_string(i), rota[i], 0, i == 0 ? "FirstWaypoint" : "Untagged");
  Entity& freios = group(cidade.world(), &cidade, "ZonasDeFreio");
  const Vec3 antes[] = {{oeste + faixa, 1.5f, norte - 22}, {leste - 22, 1.5f, norte - faixa},
                        {leste - faixa, 1.5f, sul + 22}, {oeste + 22, 1.5f, sul + faixa}};
  for (int i = 0; i < 4; ++i) trigger(freios, "Freio" + std::to_string(i), "Brake", antes[i], {6, 3, 6});
}

}  // namespace

void construirPontos(Entity& cidade) {
  engine::World& w = cidade.world();

  std::vector<Lugar> spawns = {naCalcada(0, 0, 0), naCalcada(1, 2, 1), naCalcada(2, 1, 0), naCalcada(3, 0, 1),
                               naCalcada(3, 3, 2), naCalcada(4, 2, 3), naCalcada(5, 0, 2), naCalcada(5, 3, 1),
                               naCalcada(1, 3, 3), naCalcada(4, 4, 0), naCalcada(2, 4, 3), naCalcada(0, 2, 1)};
  spawns.push_back({quarteirao(2, 2, 6, -6), 45});   // in the park
  spawns.push_back({quarteirao(3, 2, -18, 0), 90});  // at the stunt plaza
  lugares(cidade, kSpawnPlayer, "Spawn", spawns);

  Entity& casas = group(w, &cidade, kSpawnImovel);
  point(casas, "Casa", quarteirao(0, 4, 0, -3), 180);
  point(casas, "CasaLuxo", quarteirao(5, 4, -4, -1), 180);
  point(casas, "Apartamento", quarteirao(1, 1, 0, -8), 180);

  lugares(cidade, kSpawnCarros, "Carro",
          {junto_x(kRuasX[1], -60, true), junto_x(kRuasX[2], 120, false), junto_x(kRuasX[3], -60, true),
           junto_x(kRuasX[4], 180, false), junto_x(kRuasX[5], 60, true), junto_x(kRuasX[6], 0, false),
           junto_z(kRuasZ[1], -180, true), junto_z(kRuasZ[2], -120, false), junto_z(kRuasZ[3], 60, true),
           junto_z(kRuasZ[4], 0, false), junto_z(kRuasZ[5], -60, true), junto_z(kRuasZ[0], 120, false)});
  lugares(cidade, kSpawnCarrosEspeciais, "Especial",
          {{quarteirao(4, 1, -10, -8, kAlturaCalcada + kSobrePista), 180},
           {quarteirao(4, 1, 0, -8, kAlturaCalcada + kSobrePista), 180},
           {quarteirao(4, 1, 10, -8, kAlturaCalcada + kSobrePista), 180}});
  lugares(cidade, kSpawnMotos, "Moto",
          {junto_x(kRuasX[2], -60, true), junto_z(kRuasZ[2], 0, true), junto_x(kRuasX[5], 150, false),
           {{-40, kSobrePista, -110}, 90}});
  lugares(cidade, kSpawnAviao, "Aviao", {{{240, kSobrePista, -40}, 90}, {{240, kSobrePista, 10}, 90}, {{240, kSobrePista, 60}, 90}});
  lugares(cidade, kSpawnHelicoptero, "Helicoptero",
          {{{205, 0.2f + kSobrePista, 140}, 180}, {{235, 0.2f + kSobrePista, 140}, 180}, {{265, 0.2f + kSobrePista, 140}, 180}});

  // The seat markers, one of each, waiting at the middle of the map.
  Entity& marcas = group(w, &cidade, "Marcadores");
  for (const char* tag : {"posCarro", "posMoto", "posAviao", "posHelicoptero"}) point(marcas, tag, {0, -10, 0}, 0, tag);

  Entity& controle = w.create("GameControllerGamePlay");
  controle.tag = "GameController";

  // The stand-by character: walks the city until the match controller puts the player's own in.
  Entity& teste = w.create("PlayerTeste");
  teste.transform().setPositionAndRotation(spawns[0].at, engine::Quat::euler(0, spawns[0].yaw, 0));
  construirPersonagem(teste, 0);
  addMatchController(controle);

  Visual v;
  // Money pickups.
  Entity& itens = group(w, &cidade, "Itens");
  const Vec3 dinheiro[] = {quarteirao(2, 2, -6, 14), quarteirao(3, 2, 12, 2),    quarteirao(0, 1, 23.5f, 8),
                           quarteirao(4, 3, -8, 23.5f), {-180, 0.2f, -226},       {60, 0.2f, -226},
                           {240, 0.2f, 100},            quarteirao(5, 2, -23.5f, 6)};
  int n = 0;
  for (const Vec3& at : dinheiro) {
    v.box(at + Vec3{0, 0.45f, 0}, {0.6f, 0.3f, 0.35f}, Color::rgb(60, 170, 70));
    v.box(at + Vec3{0, 0.61f, 0}, {0.62f, 0.03f, 0.12f}, Color::rgb(240, 220, 80));
    trigger(itens, "Dinheiro" + std::to_string(n++), "Item", at + Vec3{0, 0.5f, 0}, {1, 1, 1});
  }

  // Shop signs: the car shop, and a sign at each home.
  Entity& placas = group(w, &cidade, "Placas");
  placa(placas, v, "PlacaCompraCarro", "PlacaConcessionaria", quarteirao(4, 1, 18, -21, kAlturaCalcada), Color::rgb(230, 40, 40));
  placa(placas, v, "PlacaCompraImovel", "PlacaCasa", quarteirao(0, 4, 6, -19, kAlturaCalcada), Color::rgb(40, 120, 220));
  placa(placas, v, "PlacaCompraImovel", "PlacaCasaLuxo", quarteirao(5, 4, 8, -19, kAlturaCalcada), Color::rgb(40, 120, 220));
  placa(placas, v, "PlacaCompraImovel", "PlacaApartamento", quarteirao(1, 1, 8, -19, kAlturaCalcada), Color::rgb(40, 120, 220));

  // The teleport at the harbour sends what drives in to the runway's south end.
  const Vec3 portal{-40, 0, -124};
  v.cylinder(portal + Vec3{0, 0.05f, 0}, 3, 0.1f, Color::rgb(120, 60, 220));
  for (float s : {-1.0f, 1.0f}) v.box(portal + Vec3{s * 3.2f, 2, 0}, {0.4f, 4, 0.4f}, Color::rgb(150, 90, 255));
  v.box(portal + Vec3{0, 4.1f, 0}, {6.8f, 0.4f, 0.4f}, Color::rgb(150, 90, 255));
  trigger(cidade, "Teleporte", "Teleport", portal + Vec3{0, 1.5f, 0}, {6, 3, 2});
  point(cidade, "pontoPartida", portal + Vec3{0, 1, 10}, 180);
  point(cidade, "pontoDestino", {kPistaX, 1, kPistaSul + 20}, 0);
  v.emit(cidade, "PontosVisual");

  rotaDosCarros(cidade);
}

}  // namespace content::cidade
