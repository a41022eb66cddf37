// The chat's lines: colour tags, markup shown as text, the history caps.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/lobby/chat.h"

namespace {

using game::ChatOnline;

TEST(Chat, OnlyTheEightColourTagsAreAccepted) {
  for (const std::string& cor : ChatOnline::corDasMsg) EXPECT_EQ(ChatOnline::CorAceita(cor), cor);
  struct Caso {
    const char* recebida;
    const char* aceita;
  };
  const Caso casos[] = {
      {"<color=\"green\">", "<color=green>"},  // double quotes are removed first
      {"<color=#ff0000>", "<color=red>"},
      {"<b>", "<color=red>"},
      {"", "<color=red>"},
      {"<color=gold><b>", "<color=red>"},
      {" <color=blue>", "<color=red>"},
  };
  for (const Caso& c : casos) EXPECT_EQ(ChatOnline::CorAceita(c.recebida), c.aceita) << c.recebida;
}

TEST(Chat, ALineShowsNameAndMessageAsTheyWereWritten) {
  EXPECT_EQ(ChatOnline::LinhaChat("oi", "Ana", "<color=green>"), "\n <color=green>Ana</color> diz: oi");
  // Markup in the name or the message is shown, never interpreted: only the colour pair is a tag.
  const std::string linha = ChatOnline::LinhaChat("<b>oi</b>", "<color=red>Eve</color>", "<color=\"blue\">");
  EXPECT_EQ(engine::stripRichText(linha), "\n " + engine::escapeRichText("<color=red>Eve</color>") + " diz: " +
                                              engine::escapeRichText("<b>oi</b>"));
  EXPECT_EQ(linha.rfind("\n <color=blue>", 0), 0u);
  // A received message longer than the input allows is cut to the limit.
  const std::string longa(game::kLimiteMensagem + 50, 'x');
  EXPECT_EQ(ChatOnline::LinhaChat(longa, "Ana", "<color=red>"),
            "\n <color=red>Ana</color> diz: " + std::string(game::kLimiteMensagem, 'x'));
}

struct ChatLocal : ::testing::Test {
  engine::Engine e;
  engine::World& w = e.world();
};

TEST_F(ChatLocal, NewestLineOnTopAndTheSentHistoryKeepsTwentyFive) {
  engine::Entity& viewport = w.create("Viewport");
  engine::Text& texto = viewport.add<engine::Text>();
  auto& chat = w.create("Chat").add<ChatOnline>();
  chat.viewport = viewport.ref();
  chat.MostrarMensagemTela("primeira", "Ana", "<color=red>");
  chat.MostrarMensagemTela("segunda", "Bia", "<color=blue>");
  EXPECT_EQ(texto.text, "\n <color=blue>Bia</color> diz: segunda\n <color=red>Ana</color> diz: primeira");

  for (int i = 1; i <= 26; ++i) chat.SendMessageToChat("m" + std::to_string(i), "Ana", "<color=red>");
  ASSERT_EQ(chat.messageList.size(), 25u);
  EXPECT_EQ(chat.messageList.front(), "Ana diz: m2");
  EXPECT_EQ(chat.messageList.back(), "Ana diz: m26");
}

TEST_F(ChatLocal, TheLocalLogDropsItsOldestLineAndColoursInfo) {
  engine::Entity& painel = w.create("Painel");
  auto& chat = w.create("Chat").add<game::Chat>();
  chat.chatPanel = painel.ref();
  chat.maxMessages = 3;
  chat.textObject = [](engine::Entity& p) -> engine::Text& {
    return p.world().create("Linha", &p).add<engine::Text>();
  };
  chat.SendMessageToChat("<b>a</b>", game::MessageType::playerMessage);
  for (const char* m : {"b", "c", "d"}) chat.SendMessageToChat(m, game::MessageType::info);
  e.frame(0.016f);  // the dropped line goes at the end of the frame
  ASSERT_EQ(chat.messageList.size(), 3u);
  EXPECT_EQ(chat.messageList.front().text, "b");
  EXPECT_EQ(painel.children().size(), 3u);
  const engine::Text* linha = chat.messageList.back().textObject.get();
  ASSERT_NE(linha, nullptr);
  EXPECT_EQ(linha->color, chat.info);
  EXPECT_FALSE(linha->richText);  // typed text shows as it is
}

}  // namespace
