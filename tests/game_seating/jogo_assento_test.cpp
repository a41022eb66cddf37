// Taking a car in the city with the real game program: Bia creates a
// free-roam room, Ana joins it, a bare client of the room (the intruder)
// watches the calls and sends some in other players' names, and Caio joins
// once a car has blown up. Every program runs headless on the clock against
// a real room server on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net_test_support.h"
#include "tests/game_program/room_players.h"
#include "tests/support/game_process.h"

namespace fs = std::filesystem;

namespace {

struct Dump {
  bool active = false;
  float x = 0, y = 0, z = 0, yaw = 0;
  std::string text;
  int owner = -1, view = -1;
};

Dump parse(const std::string& line) {
  Dump d;
  d.active = line.find("active=1") != std::string::npos;
  float pitch = 0, roll = 0;
  if (auto p = line.find("pos=("); p != std::string::npos) std::sscanf(line.c_str() + p, "pos=(%f, %f, %f)", &d.x, &d.y, &d.z);
  if (auto p = line.find("rot=("); p != std::string::npos) std::sscanf(line.c_str() + p, "rot=(%f, %f, %f)", &pitch, &d.yaw, &roll);
  if (auto p = line.find("text=\""); p != std::string::npos) d.text = line.substr(p + 6, line.find('"', p + 6) - p - 6);
  if (auto p = line.find("owner="); p != std::string::npos) std::sscanf(line.c_str() + p, "owner=%d view=%d", &d.owner, &d.view);
  return d;
}

// The dumps of `path` in the order printed, grouped by dump command: the n-th group is the n-th dump of it.
// A path names one entity; name:NAME and tag:TAG every entity of the name or tag (lines of one dump come together).
std::vector<std::vector<Dump>> dumps(const std::string& output, const std::string& path) {
  std::vector<std::vector<Dump>> out;
  std::istringstream in(output);
  const std::string head = "dump " + path + " ";
  const bool many = path.rfind("name:", 0) == 0 || path.rfind("tag:", 0) == 0;
  bool inGroup = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(head, 0) != 0) {
      inGroup = false;
      continue;
    }
    if (!inGroup || !many) out.emplace_back();
    inGroup = true;
    out.back().push_back(parse(line));
  }
  return out;
}

// The dump of the car with view `view` in one dump of every car.
Dump carroDe(const std::vector<Dump>& carros, int view) {
  for (const Dump& d : carros)
    if (d.view == view) return d;
  ADD_FAILURE() << "no car with view " << view << " in the dump";
  return {};
}

// The name label over `carro` in one dump of every label (it floats 2.2 m above its car).
Dump rotuloDe(const std::vector<Dump>& rotulos, const Dump& carro) {
  for (const Dump& d : rotulos)
    if (std::hypot(d.x - carro.x, d.z - carro.z) < 0.5f) return d;
  ADD_FAILURE() << "no label over the car at " << carro.x << ", " << carro.z;
  return {};
}

float yawDiff(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

std::string toMenu(int modelo) {
  return "wait-scene Login 30\nclick Modelos/Modelo" + std::to_string(modelo) + "\nwait-scene MainMenu 60\nwait 2\n";
}

bool waitFor(const std::function<bool()>& done, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

TEST(AssentoNoJogo, TakingDrivingLeavingAndLosingACarAcrossThreeGamePrograms) {
  nettest::ServerProcess server;
  const fs::path dir = testsupport::freshFolder("seating-game");
  const fs::path bia = roomplayers::player(dir, "bia", "Bia"), ana = roomplayers::player(dir, "ana", "Ana"),
                 caio = roomplayers::player(dir, "caio", "Caio");
  // Bia (the host, character 2) waits for Ana to drive, then takes the car Ana left and drives it into the sea.
  std::ofstream(dir / "bia.txt") << toMenu(2) << roomplayers::kCreateRoom
                                 << "wait-scene Level02 90\n"
                                    "wait-count name:Personagem1 1 120\n"
                                    "wait-count Personagem1/Modelo 0 180\n"
                                    "wait 1\n"
                                    "dump name:NomeCarro\n"
                                    "dump tag:Carro\n"
                                    "wait-count Personagem1/Modelo 1 120\n"
                                    "wait 1\n"
                                    "dump Personagem1\n"
                                    "dump tag:Carro\n"
                                    "dump name:NomeCarro\n"
                                    "teleport Personagem2 to Personagem1 -1.7 -1.5 0\n"
                                    "wait 1\n"
                                    "press f\n"
                                    "wait 4\n"
                                    "dump Personagem2/Modelo\n"
                                    "press f\n"
                                    "wait 1\n"
                                    "dump Personagem2/Modelo\n"
                                    "teleport tag:Carro 450 -5 0\n"
                                    "wait-count name:ExplosaoCarro 1 30\n"
                                    "dump name:ExplosaoCarro\n"
                                    "dump Personagem2/Modelo\n"
                                    "wait 2\n"
                                    "dump tag:Carro\n"
                                    "wait-count name:Personagem3 1 120\n"
                                    "wait 3\n"
                                    "quit\n";
  // Ana (character 1): two presses at the car on the first parking place, a drive, out again; then she watches Bia lose it.
  std::ofstream(dir / "ana.txt") << toMenu(1) << roomplayers::kJoinRoom
                                 << "wait-scene Level02 90\n"
                                    "wait-count name:Personagem2 1 60\n"
                                    "wait 2\n"
                                    "teleport Personagem1 to name:Carro0 1.7 -0.3 0\n"
                                    "wait 1\n"
                                    "press f\n"
                                    "wait 4\n"
                                    "dump Personagem1/Modelo\n"
                                    "dump tag:Carro\n"
                                    "press f\n"
                                    "wait 1\n"
                                    "dump Personagem1/Modelo\n"
                                    "hold w\n"
                                    "wait 4\n"
                                    "release w\n"
                                    "hold Jump\n"
                                    "wait 3\n"
                                    "release Jump\n"
                                    "dump name:NomeCarro\n"
                                    "press g\n"
                                    "frames 1\n"
                                    "dump tag:Carro\n"
                                    "dump Personagem1\n"
                                    "wait-count Personagem2/Modelo 0 120\n"
                                    "wait-count Personagem2/Modelo 1 60\n"
                                    "wait-count name:ExplosaoCarro 1 30\n"
                                    "dump name:ExplosaoCarro\n"
                                    "wait 2\n"
                                    "dump tag:Carro\n"
                                    "wait 2\n"
                                    "quit\n";
  std::ofstream(dir / "caio.txt") << toMenu(3) << roomplayers::kJoinRoom
                                  << "wait-scene Level02 90\nwait 3\ndump tag:Carro\nquit\n";
  const std::vector<std::string> clock = {"--real-time"};
  auto host = std::async(std::launch::async, [&] { return roomplayers::play(bia, dir / "bia.txt", server.port(), clock); });
  ASSERT_TRUE(waitFor([&] { return server.logContains("loads Level02"); }, 120)) << server.log();
  auto joiner = std::async(std::launch::async, [&] { return roomplayers::play(ana, dir / "ana.txt", server.port(), clock); });

  // The intruder: in the room as a bare client, it sees every call and speaks for others.
  const std::string log = server.log();
  const auto at = log.find("room created: ");
  ASSERT_NE(at, std::string::npos) << log;
  const std::string room = log.substr(at + 14, log.find(" by ", at) - at - 14);
  nettest::TestClient intruso("Intruso");
  int32_t carro = 0, anaNumero = 0;
  // Its part runs while the programs play; what it finds wrong is reported with what the programs printed.
  [&] {
    ASSERT_TRUE(nettest::connect(intruso, server.port(), "opencity", "1"));
    ASSERT_TRUE(intruso.client.joinRoom(room));
    ASSERT_TRUE(nettest::pumpUntil({&intruso}, [&] { return intruso.client.inRoom(); }, 30));
    // The car Ana took: the object other than her character that is hers when she sits in it.
    auto carroDoJogador = [&](int32_t jogador, int32_t personagem) {
      for (const auto& i : intruso.all<net::event::Instantiated>())
        if (i.info.firstViewId != personagem)
          if (auto v = intruso.client.view(i.info.firstViewId); v && v->owner == jogador) return i.info.firstViewId;
      return 0;
    };
    auto call = [&](const std::string& method) -> const net::event::RemoteCall* {
      for (const auto& e : intruso.events)
        if (auto* c = std::get_if<net::event::RemoteCall>(&e); c && c->method == method && c->sender != intruso.client.localNumber())
          return c;
      return nullptr;
    };
    // Ana takes her seat: her name goes out on her character's view.
    ASSERT_TRUE(nettest::pumpUntil({&intruso}, [&] { return call("MudarNomeCarroRPC") != nullptr; }, 180));
    anaNumero = call("MudarNomeCarroRPC")->sender;
    const int32_t anaVista = call("MudarNomeCarroRPC")->viewId;
    carro = carroDoJogador(anaNumero, anaVista);
    ASSERT_NE(carro, 0) << "the first press moved the car to Ana";
    // A request for the car she drives, and calls in her name and in the car's.
    intruso.client.requestOwnership(carro);
    intruso.client.rpc(carro, "ExplodirVeiculoRPC", {}, net::RpcTarget::All);
    intruso.client.rpc(anaVista, "AtivarCompPlayerRPC", {}, net::RpcTarget::All);
    intruso.client.rpc(anaVista, "MudarNomeCarroRPC", {engine::Value(std::string("Intruso"))}, net::RpcTarget::All);
    nettest::pumpFor({&intruso}, 1.0);
    EXPECT_EQ(intruso.client.view(carro)->owner, anaNumero) << "nobody takes the car from under its driver";

    // Bia drives it into the sea: one explosion from the car's owner, then the car is gone from the room.
    ASSERT_TRUE(nettest::pumpUntil({&intruso}, [&] { return intruso.last<net::event::Destroyed>() && intruso.last<net::event::Destroyed>()->viewId == carro; }, 240));
    int explosoes = 0;
    for (const auto& c : intruso.all<net::event::RemoteCall>()) explosoes += c.method == "ExplodirVeiculoRPC" && c.sender != intruso.client.localNumber();
    EXPECT_EQ(explosoes, 1);
  }();
  intruso.client.leaveRoom();
  nettest::pumpFor({&intruso}, 0.2);
  // Caio comes afterwards.
  const testsupport::GameRun late = roomplayers::play(caio, dir / "caio.txt", server.port(), clock);
  const testsupport::GameRun a = joiner.get();
  const testsupport::GameRun b = host.get();
  if (HasFatalFailure()) {
    ADD_FAILURE() << "Ana:\n" << a.output << "\nBia:\n" << b.output;
    return;
  }
  ASSERT_EQ(a.exitCode, 0) << a.output;
  ASSERT_EQ(b.exitCode, 0) << b.output;
  ASSERT_EQ(late.exitCode, 0) << late.output;

  // Ana: the first press asks (the car is hers, she is still on foot), the second seats her.
  const auto anaCorpo = dumps(a.output, "Personagem1/Modelo");
  ASSERT_EQ(anaCorpo.size(), 2u) << a.output;
  EXPECT_TRUE(anaCorpo[0][0].active);
  EXPECT_FALSE(anaCorpo[1][0].active);
  const auto carrosAna = dumps(a.output, "tag:Carro");
  ASSERT_EQ(carrosAna.size(), 3u) << a.output;
  EXPECT_EQ(carroDe(carrosAna[0], carro).owner, anaNumero);
  // Out beside the car: 1.5 above it, with its heading.
  const Dump carroQuandoSaiu = carroDe(carrosAna[1], carro);
  EXPECT_EQ(rotuloDe(dumps(a.output, "name:NomeCarro").at(0), carroQuandoSaiu).text, "")
      << "the driver does not see her own name";
  const Dump anaFora = dumps(a.output, "Personagem1").at(0).at(0);
  EXPECT_NEAR(anaFora.x, carroQuandoSaiu.x, 0.05f);
  EXPECT_NEAR(anaFora.z, carroQuandoSaiu.z, 0.05f);
  EXPECT_NEAR(anaFora.y, carroQuandoSaiu.y + 1.5f, 0.1f);
  EXPECT_LT(yawDiff(anaFora.yaw, carroQuandoSaiu.yaw), 0.5f);
  EXPECT_TRUE(a.has("refused to player") && a.has(": it is being driven here")) << a.output;

  // Bia saw Ana hidden, Ana's name over the car and the car move; then Ana beside it and the name gone.
  const auto nomesBia = dumps(b.output, "name:NomeCarro");
  ASSERT_EQ(nomesBia.size(), 2u) << b.output;
  const auto carrosBia = dumps(b.output, "tag:Carro");
  ASSERT_EQ(carrosBia.size(), 3u) << b.output;
  const size_t carrosNoInicio = carrosBia[0].size();
  const Dump antes = carroDe(carrosBia[0], carro), depois = carroDe(carrosBia[1], carro);
  EXPECT_EQ(rotuloDe(nomesBia[0], antes).text, "Ana") << b.output;
  EXPECT_EQ(rotuloDe(nomesBia[1], depois).text, "");
  EXPECT_GT(std::hypot(depois.x - antes.x, depois.z - antes.z), 2.0f) << "Bia sees the car move as Ana drives";
  const Dump anaNaBia = dumps(b.output, "Personagem1").at(0).at(0);
  EXPECT_LT(std::hypot(anaNaBia.x - anaFora.x, anaNaBia.z - anaFora.z), 0.5f);
  // Bia's first press only asks, the second seats her, the sea throws her out.
  const auto biaCorpo = dumps(b.output, "Personagem2/Modelo");
  ASSERT_EQ(biaCorpo.size(), 3u) << b.output;
  EXPECT_TRUE(biaCorpo[0][0].active);
  EXPECT_FALSE(biaCorpo[1][0].active);
  EXPECT_TRUE(biaCorpo[2][0].active);
  EXPECT_NEAR(biaCorpo[2][0].x, 450, 1.0f) << "thrown out beside the car, in the sea";
  // One explosion on each machine, and the car is gone for good, also for Caio.
  for (const auto* run : {&a, &b}) {
    const auto fogo = dumps(run->output, "name:ExplosaoCarro");
    ASSERT_EQ(fogo.size(), 1u) << run->output;
    EXPECT_EQ(fogo[0].size(), 1u) << run->output;
  }
  for (const auto& carros : {carrosBia[2], carrosAna[2], dumps(late.output, "tag:Carro").at(0)}) {
    EXPECT_EQ(carros.size(), carrosNoInicio - 1);
    for (const Dump& c : carros) EXPECT_NE(c.view, carro);
  }
  // The calls in someone else's name were refused where they arrived.
  for (const auto* run : {&a, &b})
    for (const char* refused : {"ExplodirVeiculoRPC refused", "AtivarCompPlayerRPC refused", "MudarNomeCarroRPC refused"})
      EXPECT_TRUE(run->has(refused)) << refused;
  fs::remove_all(dir);
}
