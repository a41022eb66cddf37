#pragma once
// The builders of the game's scenes (each builds into a staging world).
namespace engine {
class Engine;
class World;
}  // namespace engine

namespace content {

void buildApresentacao(engine::World& w);
void buildTelaEula(engine::World& w);
void buildTelaNovidades(engine::World& w);
void buildTelaNotasAtualizacao(engine::World& w);
void buildNuvem(engine::World& w);
void buildNuvemCadastro(engine::World& w);
void buildNuvemRestaurar(engine::World& w);
void buildLogin(engine::World& w);
void buildLoading(engine::World& w);
void buildMainMenu(engine::World& w);
void buildLevel02(engine::World& w);
void buildTelaBonus(engine::World& w);
void buildMenuConfiguracao(engine::World& w);
void buildPistaTeste(engine::World& w);

// Templates of the menu character models ("ModeloMenu0" ...), one per character.
void registerCharacterModels(engine::Engine& e);
// The standard car and its sparks ("CarroPadrao", "FaiscasCarro"): content/templates/car_template.h.
void registerCarTemplates(engine::Engine& e);
inline constexpr int kPersonagens = 4;

}  // namespace content
