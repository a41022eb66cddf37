#pragma once
// The free-roam city: everything "Level02" holds. The match controller and the
// vehicles find their places here by entity name:
//   "SpawnPlayer"          general spawn points for characters ("Spawn0" ...)
//   "SpawnPlayerImovel"    the three homes: "Casa", "CasaLuxo", "Apartamento" (in that order)
//   "SpawnCarros", "SpawnCarrosEspeciais", "SpawnMotos", "SpawnAviao", "SpawnHelicoptero"
//                          parking places for vehicles (children, in order)
//   "posCarro", "posMoto", "posAviao", "posHelicoptero"
//                          the single seat markers the seating components move onto a vehicle
//   "GameControllerGamePlay" (tagged "GameController"), "Main Camera" (tagged "MainCamera"),
//   "PlayerTeste"          the stand-by character (tagged "Player"), playable until the
//                          match controller places the player's own
//   "Waypoints"            a loop of road points for driving bots, the first tagged "FirstWaypoint";
//                          "Brake" zones before its corners
//   "pontoPartida", "pontoDestino" and the "Teleport" volume at the harbour
//   the sea ("Mar", a trigger volume), money pickups ("Item"), shop signs
//   ("PlacaCompraCarro", "PlacaCompraImovel"), the park's dirt paths ("Dirt").
#include <string>

#include "engine/core/world.h"

namespace content::cidade {

inline const std::string kSpawnPlayer = "SpawnPlayer";
inline const std::string kSpawnImovel = "SpawnPlayerImovel";
inline const std::string kSpawnCarros = "SpawnCarros";
inline const std::string kSpawnCarrosEspeciais = "SpawnCarrosEspeciais";
inline const std::string kSpawnMotos = "SpawnMotos";
inline const std::string kSpawnAviao = "SpawnAviao";
inline const std::string kSpawnHelicoptero = "SpawnHelicoptero";

// Builds the city into a staging world, reporting progress as it goes.
void construirCidade(engine::World& w);

}  // namespace content::cidade
