// The delay from a player's key press at a car (Ana, on her machine) to
// another machine (Bia's) showing Ana seated: her character hidden there. Two
// game engines in one process, each with the room service, meet in a room of
// a room server on loopback; the rounds alternate entering and leaving. Each
// machine runs its frames on the clock at --hz (60 by default), so the figure
// includes waiting for the next frame as a player's would. (Unpaced frames
// would also send observed state far above the server's message rate.)
//
//   seating_latency [--rounds N] [--hz HZ]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "maquina.h"

namespace {

using clock_type = std::chrono::steady_clock;
using assentotest::escondido;
using assentotest::Maquina;

struct Options {
  int rounds = 200;
  double hz = 60;
};

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i];
    if (k == "--rounds") o.rounds = std::max(1, std::atoi(argv[i + 1]));
    else if (k == "--hz") o.hz = std::max(1.0, std::atof(argv[i + 1]));
  }
  return o;
}

// One frame of each machine, paced at `hz`.
void tick(Maquina& a, Maquina& b, double hz, clock_type::time_point& next) {
  a.engine.frame(static_cast<float>(1.0 / hz));
  b.engine.frame(static_cast<float>(1.0 / hz));
  next += std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(1.0 / hz));
  std::this_thread::sleep_until(next);
}

bool until(Maquina& a, Maquina& b, double hz, const std::function<bool()>& done, double seconds = 10) {
  auto next = clock_type::now();
  const auto end = next + std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(seconds));
  while (clock_type::now() < end) {
    tick(a, b, hz, next);
    if (done()) return true;
  }
  return false;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = parse(argc, argv);
  engine::setLogEcho(false);
  Maquina bia("Bia"), ana("Ana");
  std::string erro;
  if (!bia.net.startEmbeddedServer(0, &erro)) {
    std::fprintf(stderr, "no room server: %s\n", erro.c_str());
    return 1;
  }
  ana.net.settings.port = bia.net.settings.port;
  bia.net.connectUsingSettings();
  ana.net.connectUsingSettings();
  if (!until(ana, bia, o.hz, [&] { return ana.net.client().isConnected() && bia.net.client().isConnected(); }) ||
      !bia.net.client().createRoom("latencia") || !until(ana, bia, o.hz, [&] { return bia.net.client().inRoom(); }) ||
      !bia.net.loadLevel("Cena")) {
    std::fprintf(stderr, "could not open the room\n");
    return 1;
  }
  until(ana, bia, o.hz, [] { return false; }, 0.2);
  const int32_t carro = assentotest::vista(bia.carro({0, 0.6f, 0}));
  if (!ana.net.client().joinRoom("latencia") || !until(ana, bia, o.hz, [&] { return ana.porVista(carro) != nullptr; })) {
    std::fprintf(stderr, "Ana did not join\n");
    return 1;
  }
  until(ana, bia, o.hz, [] { return false; }, 0.3);
  const int32_t anaId = assentotest::vista(ana.personagem({1.7f, 0, 0}));
  game::EntrarCarro2* s = nullptr;
  if (!until(ana, bia, o.hz, [&] {
        s = ana.porVista(anaId) ? &assentotest::assento(*ana.porVista(anaId)) : nullptr;
        return bia.porVista(anaId) && s && s->colidindo;
      })) {
    std::fprintf(stderr, "Ana is not at the car\n");
    return 1;
  }
  // The first press asks for the car; from then on it is Ana's.
  ana.engine.input.setKey("f", true);
  auto next = clock_type::now();
  tick(ana, bia, o.hz, next);
  ana.engine.input.setKey("f", false);
  if (!until(ana, bia, o.hz, [&] { return ana.porVista(carro)->get<net::NetworkView>()->isMine(); })) {
    std::fprintf(stderr, "the car was not handed over\n");
    return 1;
  }

  std::vector<double> ms;
  engine::Entity& anaNaBia = *bia.porVista(anaId);
  for (int r = 0; r < o.rounds; ++r) {
    const bool entrando = !s->controlandoCarro;
    if (entrando && !until(ana, bia, o.hz, [&] { return s->colidindo; })) break;
    const auto t0 = clock_type::now();
    ana.engine.input.setKey(entrando ? "f" : "g", true);
    next = clock_type::now();
    tick(ana, bia, o.hz, next);
    ana.engine.input.setKey(entrando ? "f" : "g", false);
    const bool visto = escondido(anaNaBia) == entrando ||
                       until(ana, bia, o.hz, [&] { return escondido(anaNaBia) == entrando; });
    if (!visto) {
      std::fprintf(stderr, "round %d: Bia never saw it\n", r);
      return 1;
    }
    if (entrando) ms.push_back(std::chrono::duration<double, std::milli>(clock_type::now() - t0).count());
  }
  if (ms.empty()) {
    std::fprintf(stderr, "no round completed\n");
    return 1;
  }
  std::printf("seating_latency: %zu entries at %.0f Hz: median %.2f ms, p99 %.2f ms, max %.2f ms\n", ms.size(), o.hz,
              percentile(ms, 0.5), percentile(ms, 0.99), *std::max_element(ms.begin(), ms.end()));
  return 0;
}
