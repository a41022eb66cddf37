#pragma once
// Accessories added to a car built on the standard car: the brake light over
// the lamps "LuzFreioE/D", the scrape sparks with their sound, the driver's
// name label that turns to the local camera, and the police car's siren with
// its light bar and driving-canvas buttons. The police car "CarroPolicia" is
// the city's networked car in police colours with the siren.
#include <string>

namespace engine {
class Engine;
class Entity;
class Text;
}  // namespace engine

namespace game {
class LuzesVeiculo;
class faiscaCarro;
class NomeDoVeiculo;
class SomSirenePM;
}  // namespace game

namespace content {

inline constexpr const char* kCarroPolicia = "CarroPolicia";

struct AcessoriosCarro {
  game::LuzesVeiculo* luzes = nullptr;
  game::faiscaCarro* faiscas = nullptr;
  game::NomeDoVeiculo* placa = nullptr;
  engine::Text* nome = nullptr;  // the label's text, empty while parked
};

// The brake light ("LuzFreio", off): a glow over each lamp of the standard car.
game::LuzesVeiculo& addLuzFreio(engine::Entity& carro);
// The sparks ("Faisca", left in world space once the car starts) and the scrape sound.
game::faiscaCarro& addFaiscas(engine::Entity& carro);
// The name label: a world canvas "CanvasNomeCarro" above the car with the text "NomeCarro".
game::NomeDoVeiculo& addPlacaNome(engine::Entity& carro);
// All three; the brake light and the sparks start disabled (the seating switches them on while driven).
AcessoriosCarro addAcessoriosCarro(engine::Entity& carro);

// The siren sound (made here), the light bar "Giroflex" on the roof (off) and,
// when the car has a driving canvas "CanvasCarroUI", its light-bar button
// "BotaoGiroflex" and its siren button "BotaoSirene" (virtual button "btnSirenePM").
game::SomSirenePM& addSirenePolicia(engine::Entity& carro);

// Black panels over the standard car's white body.
void pintarPolicia(engine::Entity& carro);
void buildCarroPolicia(engine::Entity& root);
void registerCarroPolicia(engine::Engine& e);

}  // namespace content
