// The start countdown: its text, its one expiry, and start times it ignores.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/lobby/contagem.h"

namespace {

TEST(Contagem, TheTextFollowsTheLanguage) {
  engine::Engine e;
  struct Caso {
    engine::Language lingua;
    const char* texto;
  };
  for (const Caso c : {Caso{engine::Language::Portuguese, "Jogo vai começar em 2.50 segundos"},
                       Caso{engine::Language::Spanish, "El juego comenzará en 2.50 segundos"},
                       Caso{engine::Language::English, "Game starts in 2.50 seconds"}}) {
    e.language = c.lingua;
    EXPECT_EQ(game::TextoContagem(2.5f), c.texto);
  }
}

// Without a room service network time reads 0, so a start time in the past has run out.
TEST(Contagem, ExpiresOnceAndIgnoresLaterStartTimes) {
  engine::Engine e;
  engine::Entity& ent = e.world().create("CountdownTimer");
  engine::Text& texto = ent.add<engine::Text>();
  auto& t = ent.add<game::CountdownTimer>();
  t.Text = engine::refTo(&texto);
  int expirou = 0;
  t.Inscrever(&e, [&] { ++expirou; });

  t.onRoomPropertiesUpdate({{"score", engine::Value(int32_t{1})}});
  EXPECT_FALSE(t.isTimerRunning);
  t.onRoomPropertiesUpdate({{"StartTime", engine::Value(-2.0f)}});
  ASSERT_TRUE(t.isTimerRunning);
  t.onRoomPropertiesUpdate({{"StartTime", engine::Value(-100.0f)}});  // a second value while running
  EXPECT_EQ(t.startTime, -2.0f);
  e.frame(0.016f);
  EXPECT_EQ(texto.text, "Game starts in 3.00 seconds");

  t.Countdown = 1;  // the scene may set another length
  e.frame(0.016f);
  EXPECT_EQ(expirou, 1);
  EXPECT_TRUE(t.expirou());
  EXPECT_EQ(texto.text, "");
  t.onRoomPropertiesUpdate({{"StartTime", engine::Value(0.0f)}});  // after its run: ignored
  e.frame(0.016f);
  EXPECT_FALSE(t.isTimerRunning);
  EXPECT_EQ(expirou, 1);

  t.Cancelar(&e);
}

}  // namespace
