// Room names carry the mode and the circuit; the lobby reads them back.
#include <gtest/gtest.h>

#include <regex>

#include "engine/core/engine.h"
#include "game/lobby/nomes_sala.h"

namespace {

using game::CircuitoDaSala;
using game::IdCircuitoDoNome;

struct Idioma {
  engine::Language lingua;
  const char* prefixo;
  const char* palavra;
  const char* tag;
};

TEST(NomesSala, FreeRoamAndRaceNamesFollowTheLanguage) {
  const Idioma casos[] = {
      {engine::Language::Portuguese, "[MODO LIVRE] ", "| Sala ", "[CORRIDA]"},
      {engine::Language::Spanish, "[MODO LIBRE] ", "| SalaDeJuego ", "[CARRERA]"},
      {engine::Language::English, "[FREE MODE] ", "| Room", "[RACING]"},
  };
  engine::Engine e;
  for (const Idioma& c : casos) {
    e.language = c.lingua;
    EXPECT_EQ(game::NomeSalaLivre("", 4821), std::string(c.prefixo) + c.palavra + "4821");
    EXPECT_EQ(game::TagCorrida(), c.tag);
    // The race tag and the id are words of their own, so the name reads back.
    const std::string corrida = game::NomeSalaCorrida(game::TagCorrida(), "Porto", 3, "KQXAB");
    EXPECT_EQ(corrida, std::string(c.tag) + " Porto | ID 3 | Sala KQXAB");
    EXPECT_TRUE(game::TemTagCorrida(corrida));
    EXPECT_EQ(IdCircuitoDoNome(corrida), 3);
  }
  e.language = engine::Language::English;
  EXPECT_EQ(game::NomeSalaLivre("", 4821), "[FREE MODE] | Room4821");  // no blank before the number
  EXPECT_EQ(game::NomeSalaLivre("Amigos", 4821), "Amigos");            // a typed name is kept as it is
}

TEST(NomesSala, TheCircuitIsReadFromTheNameAndChecked) {
  struct Caso {
    const char* nome;
    std::optional<int> palavra;  // what a joiner's id search finds
    std::optional<int> circuito; // what a start accepts
  };
  const Caso casos[] = {
      {"[RACING] Porto | ID 7 | Sala KQXAB", 7, 7},
      {"[RACING] Rota 12 | ID 7 | Sala KQXAB", 7, 7},  // a later id word wins over an earlier number
      {"[CORRIDA] Pista | ID 30 | Sala ABCDE", 30, 30},
      {"[RACING] Pista | ID 31 | Sala ABCDE", std::nullopt, std::nullopt},  // no such circuit
      {"[RACING] Pista | ID 45 | Sala ABCDE", std::nullopt, std::nullopt},
      {"[RACING] Pista | ID -1 | Sala ABCDE", std::nullopt, std::nullopt},
      {"[RACING] Pista 3 | ID 99 | Sala ABCDE", 3, std::nullopt},  // the declared id governs the start
      {"[RACING] Pista | ID 07 | Sala ABCDE", std::nullopt, std::nullopt},  // written as no race button writes it
      {"[RACING] Pista | ID", std::nullopt, std::nullopt},
      {"[RACING] Pista | ID x | Sala ABCDE", std::nullopt, std::nullopt},
      {"[FREE MODE] | Room4821", std::nullopt, std::nullopt},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(IdCircuitoDoNome(c.nome), c.palavra);
    EXPECT_EQ(CircuitoDaSala(c.nome), c.circuito);
  }
  EXPECT_FALSE(game::TemTagCorrida("[FREE MODE] | Room4821"));
  EXPECT_FALSE(game::TemTagCorrida("[RACING]x Pista"));  // the tag is a whole word
}

TEST(NomesSala, WordsSplitAtEveryBlankKeepingEmptyPieces) {
  EXPECT_EQ(game::PalavrasDoNome("a  b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(game::PalavrasDoNome(""), (std::vector<std::string>{""}));
}

TEST(NomesSala, PlayerCountsFromOptionTexts) {
  struct Caso {
    const char* texto;
    int esperado;
  };
  const Caso casos[] = {{"8", 8}, {"2", 2}, {"255", 255}, {"300", 255}, {"0", 1}, {"-4", 1},
                        {"abc", 6}, {"", 6}, {" 4", 6}, {"4 jogadores", 6}, {"99999999999999999999", 6}};
  for (const Caso& c : casos) EXPECT_EQ(game::LerQuantidade(c.texto, 6), c.esperado) << c.texto;
}

}  // namespace
