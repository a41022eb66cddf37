/*
 * Hands the engine each scene builder under its name, then lets the character, car, colour and
 * match modules register their templates. Scene order is part of the contract, since a scene's
 * build index is its place in the list, while the names are what other content uses to ask for a
 * scene.
 */
#include "content/game_content.h"

#include "content/characters/personagens.h"
#include "content/match/partida.h"
#include "content/scenes/menu_widgets.h"
#include "content/scenes/legacy_lobby.h"
#include "content/scenes/scenes.h"
#include "content/templates/acessorios.h"
#include "content/templates/carro_rede.h"
#include "content/templates/pintura.h"
#include "engine/core/engine.h"

namespace content {

void registerGameContent(engine::Engine& e) {
  // The build order: the loading screen's default index (4) is the main menu.
  e.scenes.add("Apresentacao", buildApresentacao);
  e.scenes.add("TelaEula", buildTelaEula);
  e.scenes.add("TelaNovidades", buildTelaNovidades);
  e.scenes.add("Login", buildLogin);
  // Four scenes come before this one, and counting starts at 0, so it gets index 4. A scene added
  // or removed above it would shift that index.
  e.scenes.add("MainMenu", buildMainMenu);
  e.scenes.add("Loading", buildLoading);
  e.scenes.add("Level02", buildLevel02);
  e.scenes.add("TelaBonus", buildTelaBonus);
  e.scenes.add("MenuConfiguracao", buildMenuConfiguracao);
  e.scenes.add("TelaNotasAtualizacao", buildTelaNotasAtualizacao);
  e.scenes.add("Nuvem", buildNuvem);
  e.scenes.add("NuvemCadastro", buildNuvemCadastro);
  e.scenes.add("NuvemRestaurar", buildNuvemRestaurar);
  e.scenes.add("PistaTeste", buildPistaTeste);
  e.scenes.add("TelaAvaliacao", buildTelaAvaliacao);
  e.scenes.add("LobbyLegado", buildLobbyLegado);
  registerCharacterModels(e);
  registerCarTemplates(e);
  registerCarroRede(e);
  registerCarroPolicia(e);
  registerCoresCarro(e);
  registerCharacters(e);
  registerMatchTemplates(e);
}

}  // namespace content
