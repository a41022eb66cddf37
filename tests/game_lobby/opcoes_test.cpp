// The room options: mode and player-count drop-downs.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/lobby/dropdowns.h"

namespace {

using engine::Dropdown;
using engine::Entity;

// Every test gets its own engine with a world that holds the two create buttons, so what a
// drop-down does shows in which button is active. The members are built in the order written: the
// world reference needs the engine, and both buttons need the world.
struct Opcoes : ::testing::Test {
  engine::Engine e;
  engine::World& w = e.world();
  Entity& criarSala = w.create("BotaoCriarSala");
  Entity& criarCorrida = w.create("BotaoCriarCorrida");

  // Builds one drop-down entity. The tests use menu although nothing here sets it, so the Dropdown
  // goes on the entity before the component T that works with it. Both button references are
  // filled for every kind of drop-down.
  template <class T>
  T& dropdown(const std::string& nome, std::vector<std::string> opcoes) {
    Entity& d = w.create(nome);
    d.add<Dropdown>().options = std::move(opcoes);
    T& m = d.add<T>();
    m.btnCrearSala = criarSala.ref();
    m.btnCrearCorrida = criarCorrida.ref();
    return m;
  }
};

TEST_F(Opcoes, TheCountDropDownReadsNumbersAndKeepsTheCountForAnythingElse) {
  auto& qtd = dropdown<game::DropdownMenu>("Qtd", {"4", "muitos", "0", "1000", "8"});
  EXPECT_EQ(qtd.quantidade, 2);
  struct Passo {
    int opcao, quantidade;
  };
  // Option 1, "muitos", is visited twice to show that a text without a number keeps whatever count
  // came before: 4 the first time, 8 the second. The numbers are held to 1 to 255, so "0" gives 1
  // and "1000" gives 255.
  for (const Passo p : {Passo{0, 4}, Passo{1, 4}, Passo{2, 1}, Passo{3, 255}, Passo{4, 8}, Passo{1, 8}}) {
    qtd.menu->setValue(p.opcao);
    qtd.MudarOpcao();
    EXPECT_EQ(qtd.quantidade, p.quantidade) << "option " << p.opcao;
  }
  EXPECT_EQ(qtd.texto, "Index: 1 | valor: 8");
}

TEST_F(Opcoes, TheModeDropDownSetsTheCountAndTheButtons) {
  Entity& painelQtd = w.create("DropdownQtd");
  auto& qtd = dropdown<game::DropdownMenu>("Qtd", {"2", "4"});
  // The mode drop-down refers to the panel and not to the count component, so the count component
  // has to sit below the panel for the mode's number to reach it.
  qtd.entity().transform().setParent(&painelQtd);
  auto& modo = dropdown<game::DropdownMenu>("Modo", {"MODO LIVRE", "CORRIDA", "OUTRO"});
  modo.dropdownqtd = painelQtd.ref();

  modo.menu->setValue(1);
  modo.MudarOpcaoTexto();
  EXPECT_EQ(modo.quantidade, 2);
  EXPECT_EQ(qtd.quantidade, 2);
  EXPECT_TRUE(painelQtd.activeSelf());
  EXPECT_FALSE(criarSala.activeSelf());
  EXPECT_TRUE(criarCorrida.activeSelf());

  modo.menu->setValue(0);
  modo.MudarOpcaoTexto();
  // Free roam sets 64 in both components and hides the panel, so the hidden count drop-down holds
  // the same number as the mode.
  EXPECT_EQ(modo.quantidade, 64);
  EXPECT_EQ(qtd.quantidade, 64);
  EXPECT_FALSE(painelQtd.activeSelf());
  EXPECT_TRUE(criarSala.activeSelf());
  EXPECT_FALSE(criarCorrida.activeSelf());

  modo.menu->setValue(2);  // any other option changes nothing
  modo.MudarOpcaoTexto();
  EXPECT_EQ(modo.quantidade, 64);
  EXPECT_TRUE(criarSala.activeSelf());
}

TEST_F(Opcoes, TheOtherModeDropDownsAppendTheirOptions) {
  auto& q = dropdown<game::DropdownMenuQuantidade>("Q", {"MODO LIVRE", "CORRIDA", "X"});
  q.qtdJogadores = {"16", "32"};
  q.valores = {"2", "4"};
  q.menu->setValue(1);
  q.MudarOpcaoTexto();
  // The race option appends valores behind the existing options, 3 + 2 = 5. Free roam then appends
  // qtdJogadores without taking the earlier ones out, 5 + 2 = 7, and the third option appends
  // nothing.
  EXPECT_EQ(q.menu->options, (std::vector<std::string>{"MODO LIVRE", "CORRIDA", "X", "2", "4"}));
  EXPECT_FALSE(criarSala.activeSelf());
  q.menu->setValue(0);
  q.MudarOpcaoTexto();
  EXPECT_EQ(q.menu->options.size(), 7u);
  EXPECT_TRUE(criarSala.activeSelf());
  q.menu->setValue(2);
  q.MudarOpcaoTexto();
  EXPECT_EQ(q.menu->options.size(), 7u);

  auto& c = dropdown<game::DropdownCorrida>("C", {"FREE", "RACE"});
  EXPECT_EQ(c.quantidade, 8);
  c.menu->setValue(0);
  c.MudarOpcaoTexto();
  // The first button was left active by the steps above, so this shows that option 0 of this
  // drop-down hides it and leads to the race button.
  EXPECT_FALSE(criarSala.activeSelf());
  EXPECT_TRUE(criarCorrida.activeSelf());
}

}  // namespace
