// The lobby's remote picture: downloaded from the address the settings give
// for the player's language, shown when it is a picture, and a clean failure
// (a log line, the scene's picture kept) otherwise; the button is offered
// either way.
#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "local_http_server.h"
#include "menus_fixture.h"
#include "png_fixture.h"

using namespace engine;

namespace {
const char* kImage = "Canvas/RoomListingsMenu/ImagemLobby";
const char* kButton = "Canvas/RoomListingsMenu/BotaoInicioRapido";
}  // namespace

TEST_F(Menus, RemotePictureShownOrFailingCleanly) {
  const std::string png = testutil::encodePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 255});
  testutil::LocalHttpServer server([&](const std::string& path) -> std::optional<std::string> {
    if (path == "/pt.png") return testutil::LocalHttpServer::response(200, png);
    if (path == "/texto.png") return testutil::LocalHttpServer::response(200, "not a picture");
    return testutil::LocalHttpServer::response(404, "");
  });
  // A port nothing listens on: the player is offline.
  const std::string offline = "http://127.0.0.1:1/es.png";
  struct Case { const char* name; Language lang; std::string url; bool shown; const char* says; };
  const Case cases[] = {
      {"a picture", Language::Portuguese, server.url("/pt.png"), true, nullptr},
      {"not found", Language::English, server.url("/en.png"), false, "download failed: HTTP 404"},
      {"not a picture", Language::English, server.url("/texto.png"), false, "texto.png"},
      {"offline", Language::Spanish, offline, false, "download failed: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store->setText(c.lang == Language::Portuguese ? "imagem.pt" : c.lang == Language::Spanish ? "imagem.es" : "imagem.en",
                   c.url);
    start("MainMenu", c.lang);
    auto* raw = at(kImage)->get<RawImage>();
    auto* button = at(kButton)->get<Button>();
    button->setEnabled(false);
    const auto before = raw->texture;
    auto* loader = engine->world().find("CarregarImagemURL")->get<game::CarregarImagemURL>();
    LogCapture log;
    loader->setEnabled(true);  // as the lobby does once connected
    for (int i = 0; i < 500 && !button->enabled(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      frames(1);
    }
    EXPECT_TRUE(button->enabled());
    EXPECT_EQ(loader->url, c.url);
    if (c.shown) {
      ASSERT_TRUE(raw->texture);
      EXPECT_EQ(raw->texture->width, 2);
      EXPECT_EQ(raw->texture->rgba, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    } else {
      EXPECT_EQ(raw->texture, before);
      bool said = false;
      for (const auto& l : log.lines()) said |= l.find(c.says) != std::string::npos;
      EXPECT_TRUE(said) << c.says;
    }
  }
}
