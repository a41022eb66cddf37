// city_bots: players for a free-roam room on a real room server, for
// measuring a game process among them.
//   city_bots --server HOST:PORT [--bots 63] [--room NAME] [--seconds 60] [--speed 3]
// Each bot is a room client of its own (its own ENet host and socket) that
// joins the room (--room: joins or creates it by name; else the first open
// room, such as the one a game process created), instantiates a character
// template ("Personagem0".."Personagem3", in turn) through the room service
// and walks it in a circle around one of the city's spawn points, sending its
// observed state at the template's rate, written by the game's own state
// writer from a local copy of the template (pose and animator parameters).
// When every bot has its character it measures for --seconds and prints, per
// character, the updates and bytes sent by its owner and received by each
// other member; then the bots leave. 0 seconds: until interrupted.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/characters/personagens.h"
#include "content/city/cidade.h"
#include "content/game_content.h"
#include "content/scenes/scenes.h"
#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "game/character/animator.h"
#include "game/character/player_movement.h"
#include "net/binding/network_service.h"
#include "net/binding/network_view.h"
#include "net/client/client.h"
#include "net/protocol/messages.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t interrupted = 0;
void onSignal(int) { interrupted = 1; }

struct Options {
  std::string host;
  uint16_t port = 0;
  int bots = 63;
  std::string room;
  double seconds = 60;
  float speed = 3.0f;  // m/s along the circle
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--server") {
      const size_t colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0) return false;
      o.host = v.substr(0, colon);
      o.port = static_cast<uint16_t>(std::atoi(v.c_str() + colon + 1));
    } else if (k == "--bots") {
      o.bots = std::clamp(std::atoi(v.c_str()), 1, 254);
    } else if (k == "--room") {
      o.room = v;
    } else if (k == "--seconds") {
      o.seconds = std::max(0.0, std::atof(v.c_str()));
    } else if (k == "--speed") {
      o.speed = std::clamp(static_cast<float>(std::atof(v.c_str())), 0.0f, 7.0f);
    } else {
      return false;
    }
  }
  return o.port != 0;
}

// The bytes one message takes as ENet's payload (length, type, fields).
size_t payloadSize(net::Message m) { return net::encode(m).size(); }

// Observed-state updates and their ENet payload bytes.
struct Tally {
  uint64_t updates = 0, bytes = 0;
  void add(size_t size) {
    ++updates;
    bytes += size;
  }
};

struct Counts {
  Tally sent;
  std::map<int32_t, Tally> received;  // by view
};

struct Bot {
  std::unique_ptr<net::Client> client = std::make_unique<net::Client>();
  std::string nickname;
  int templateIndex = 0;
  engine::Entity* body = nullptr;  // the local copy whose state is sent
  net::NetworkView* view = nullptr;
  int32_t viewId = 0;
  bool failed = false;
  engine::Vec3 centre;
  float radius = 2.0f;
  float angle = 0.0f;
  double nextSend = 0;
  Counts counts;
  std::map<int32_t, std::string> templates;  // template of every networked view this bot heard of
  std::map<int32_t, std::string> objects;    // first view id -> "template (room object)" or "template", ever made
};

// The bot's pose on its circle, facing the way it walks, and the animator's
// parameters as the character's own movement writes them.
void walk(Bot& b, float dt, float speed) {
  b.angle += speed / b.radius * dt;
  const engine::Vec3 at = b.centre + engine::Vec3{std::cos(b.angle), 0, std::sin(b.angle)} * b.radius;
  const engine::Vec3 heading{-std::sin(b.angle), 0, std::cos(b.angle)};
  b.body->transform().setPosition(at);
  b.body->transform().setRotation(engine::Quat::lookRotation(heading, {0, 1, 0}));
  const auto* movement = b.body->get<game::PlayerMovement>();
  if (auto* anim = b.body->get<game::Animator>(); anim && movement && movement->velocidade > 0) {
    anim->SetFloat("Speed", speed / movement->velocidade);  // the stick deflection that walks at this speed
    anim->SetBool("isGrounded", true);
  }
}

void handle(Bot& b, const net::Event& e, const Options& o) {
  std::visit(
      [&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, net::event::ConnectedToMaster>) {
          net::RoomOptions options;
          options.maxPlayers = 64;
          const bool asked = o.room.empty() ? b.client->joinRandomRoom() : b.client->joinOrCreateRoom(o.room, options);
          if (!asked) {
            std::fprintf(stderr, "%s: could not ask to join\n", b.nickname.c_str());
            b.failed = true;
          }
        } else if constexpr (std::is_same_v<T, net::event::JoinRoomFailed> ||
                             std::is_same_v<T, net::event::JoinRandomFailed> ||
                             std::is_same_v<T, net::event::CreateRoomFailed>) {
          std::fprintf(stderr, "%s: could not join: %s\n", b.nickname.c_str(), x.message.c_str());
          b.failed = true;
        } else if constexpr (std::is_same_v<T, net::event::Disconnected>) {
          std::fprintf(stderr, "%s: disconnected: %s\n", b.nickname.c_str(), x.message.c_str());
          b.failed = true;
        } else if constexpr (std::is_same_v<T, net::event::Instantiated>) {
          for (size_t v = 0; v < x.info.modes.size(); ++v)
            b.templates[x.info.firstViewId + static_cast<int32_t>(v)] = x.info.templateName;
          b.objects[x.info.firstViewId] = x.info.templateName + (x.info.roomObject ? " (room object)" : "");
        } else if constexpr (std::is_same_v<T, net::event::ObservedState>) {
          b.counts.received[x.viewId].add(payloadSize(net::ObservedStateFrom{x.viewId, x.sender, x.state}));
        }
      },
      e);
}

// The bot's character: instantiated through the service with the template's
// own views, once the bot is in the room.
void instantiate(Bot& b) {
  std::vector<net::OwnershipMode> modes;
  for (const net::NetworkView* v : b.body->getAllInChildren<net::NetworkView>(true)) modes.push_back(v->ownershipMode);
  b.viewId = b.client->instantiate(content::nomeTemplatePersonagem(b.templateIndex), b.body->transform().position(),
                                   b.body->transform().rotation(), modes);
  if (b.viewId == 0) {
    std::fprintf(stderr, "%s: the service refused the character\n", b.nickname.c_str());
    b.failed = true;
  }
}

// What one member received from one view, summed over the bots as members:
// `views` counts the (member, view) pairs.
struct Received {
  Tally total;
  uint64_t views = 0;
};

void line(const char* what, const Received& r, double seconds) {
  if (r.views == 0) return;
  const double perView = 1.0 / static_cast<double>(r.views);
  std::printf("  received by each other member, per %s: %.2f updates/s, %.1f B/s ENet payload (%.1f B each)\n", what,
              static_cast<double>(r.total.updates) * perView / seconds,
              static_cast<double>(r.total.bytes) * perView / seconds,
              r.total.updates ? static_cast<double>(r.total.bytes) / static_cast<double>(r.total.updates) : 0.0);
}

void report(const std::vector<Bot>& bots, double seconds, const std::vector<net::Client::Traffic>& before) {
  std::set<int32_t> botNumbers;
  for (const Bot& b : bots) botNumbers.insert(b.client->localNumber());
  Tally sent;
  Received fromBots, fromOtherCharacters, fromOthers;
  std::set<int32_t> otherCharacters, otherViews;
  uint64_t enetSent = 0, enetReceived = 0, datagramsSent = 0, datagramsReceived = 0;
  size_t seenMin = SIZE_MAX;
  for (size_t i = 0; i < bots.size(); ++i) {
    const Bot& b = bots[i];
    sent.updates += b.counts.sent.updates;
    sent.bytes += b.counts.sent.bytes;
    size_t characters = 0;
    for (const auto& [viewId, t] : b.counts.received) {
      const auto it = b.templates.find(viewId);
      const bool character = it != b.templates.end() && it->second.rfind("Personagem", 0) == 0;
      characters += character;
      const bool bot = botNumbers.count(viewId / net::kViewIdsPerPlayer) != 0;
      Received& r = character ? (bot ? fromBots : fromOtherCharacters) : fromOthers;
      r.total.updates += t.updates;
      r.total.bytes += t.bytes;
      ++r.views;
      if (!bot) (character ? otherCharacters : otherViews).insert(viewId);
    }
    seenMin = std::min(seenMin, characters);
    const net::Client::Traffic t = b.client->traffic();
    enetSent += t.sentBytes - before[i].sentBytes;
    datagramsSent += t.sentDatagrams - before[i].sentDatagrams;
    enetReceived += t.receivedBytes - before[i].receivedBytes;
    datagramsReceived += t.receivedDatagrams - before[i].receivedDatagrams;
  }
  const double n = static_cast<double>(bots.size());
  std::printf("city_bots: %zu bots for %.1f s; each heard the observed state of at least %zu other characters\n",
              bots.size(), seconds, seenMin);
  std::printf("  sent by the owner, per bot character: %.2f updates/s, %.1f B/s ENet payload (%.1f B each)\n",
              static_cast<double>(sent.updates) / n / seconds, static_cast<double>(sent.bytes) / n / seconds,
              sent.updates ? static_cast<double>(sent.bytes) / static_cast<double>(sent.updates) : 0.0);
  line("bot character", fromBots, seconds);
  if (!otherCharacters.empty()) line("character of another player (a game)", fromOtherCharacters, seconds);
  std::map<std::string, int> objects;
  for (const auto& [id, what] : bots[0].objects) ++objects[what];
  std::printf("  networked objects others made, as %s hears them:", bots[0].nickname.c_str());
  for (const auto& [what, count] : objects) std::printf(" %d x %s;", count, what.c_str());
  std::printf("\n");
  if (!otherViews.empty()) {
    std::map<std::string, int> kinds;
    for (int32_t id : otherViews) {
      const auto it = bots[0].templates.find(id);
      ++kinds[it != bots[0].templates.end() ? it->second : id <= net::kMaxSceneViewId ? "scene view" : "unknown"];
    }
    std::printf("  other views sending observed state:");
    for (const auto& [what, count] : kinds) std::printf(" %d x %s;", count, what.c_str());
    std::printf("\n");
    line("such view", fromOthers, seconds);
  }
  std::printf("  ENet datagrams per bot, all traffic (protocol headers, acknowledgements, pings, time probes):\n"
              "    sent %.1f B/s in %.2f datagrams/s; received %.1f B/s in %.2f datagrams/s\n",
              static_cast<double>(enetSent) / n / seconds, static_cast<double>(datagramsSent) / n / seconds,
              static_cast<double>(enetReceived) / n / seconds, static_cast<double>(datagramsReceived) / n / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, o)) {
    std::fprintf(stderr, "usage: city_bots --server HOST:PORT [--bots N] [--room NAME] [--seconds S] [--speed M_PER_S]\n");
    return 2;
  }
  signal(SIGINT, onSignal);
  signal(SIGTERM, onSignal);
  engine::setLogEcho(false);

  // The city, for its spawn points, and the bots' local copies of their characters.
  engine::EngineConfig config;
  config.headless = true;
  engine::Engine engine(config);
  content::registerGameContent(engine);
  engine.loadScene("Level02");
  engine.frame(1.0f / 60);
  engine::Entity* spawns = engine.world().find(content::cidade::kSpawnPlayer);
  if (!spawns || spawns->children().empty()) {
    std::fprintf(stderr, "city_bots: the city has no spawn points\n");
    return 1;
  }
  const auto& points = spawns->children();
  const net::NetworkService::Settings settings;
  std::vector<Bot> bots(static_cast<size_t>(o.bots));
  for (size_t i = 0; i < bots.size(); ++i) {
    Bot& b = bots[i];
    b.nickname = (i + 1 < 10 ? "Bot0" : "Bot") + std::to_string(i + 1);
    b.templateIndex = static_cast<int>(i % content::kPersonagens);
    b.centre = points[i % points.size()]->transform().position();
    b.radius = 2.0f + 1.5f * static_cast<float>(i / points.size());
    b.angle = static_cast<float>(i) * 0.7f;
    b.body = engine.instantiate(content::nomeTemplatePersonagem(b.templateIndex), b.centre, engine::Quat::identity());
    b.view = b.body ? b.body->get<net::NetworkView>() : nullptr;
    if (!b.view) {
      std::fprintf(stderr, "city_bots: the character template has no network view\n");
      return 1;
    }
    walk(b, 0, o.speed);
    b.client->setNickname(b.nickname);
    if (!b.client->connect(o.host, o.port, settings.appId, settings.appVersion)) {
      std::fprintf(stderr, "city_bots: cannot connect to %s:%u\n", o.host.c_str(), o.port);
      return 1;
    }
  }

  const double dt = 1.0 / 60;
  auto next = Clock::now();
  std::vector<net::Client::Traffic> before;
  Clock::time_point settleUntil{}, measureFrom{};
  bool measuring = false;
  auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - measureFrom).count(); };
  const auto begin = Clock::now();
  double last = 0;
  while (!interrupted && !(measuring && o.seconds > 0 && elapsed() >= o.seconds)) {
    const double now = std::chrono::duration<double>(Clock::now() - begin).count();
    const float step = static_cast<float>(now - last);  // the walk keeps to the clock when a frame is late
    last = now;
    bool ready = true;
    for (Bot& b : bots) {
      b.client->service();
      for (const net::Event& e : b.client->dispatch()) handle(b, e, o);
      if (b.failed) return 1;
      if (b.client->inRoom() && b.viewId == 0) instantiate(b);
      const bool walking = b.viewId != 0 && b.client->isMine(b.viewId);
      ready = ready && walking;
      if (!walking) continue;
      walk(b, step, o.speed);
      if (now < b.nextSend) continue;
      // On a schedule of sendRate a second of the clock, whatever the frames' jitter.
      b.nextSend = std::max(b.nextSend + 1.0 / b.view->sendRate, now);
      const net::Bytes state = net::writeObservedState(*b.body, b.view->observeTransform, b.view->observeRigidbody);
      if (b.client->sendObservedState(b.viewId, state)) b.counts.sent.add(payloadSize(net::ObservedState{b.viewId, state}));
    }
    if (ready && !measuring) {
      // Everyone walks: a second to settle, then the counts start from zero.
      if (settleUntil == Clock::time_point{}) {
        std::printf("city_bots: %zu bots in room \"%s\", each with its character\n", bots.size(),
                    bots[0].client->roomName().c_str());
        std::fflush(stdout);
        settleUntil = Clock::now() + std::chrono::seconds(1);
      } else if (Clock::now() >= settleUntil) {
        for (Bot& b : bots) {
          b.counts = {};
          before.push_back(b.client->traffic());
        }
        measuring = true;
        measureFrom = Clock::now();
      }
    }
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(dt));
    if (next < Clock::now()) next = Clock::now();
    std::this_thread::sleep_until(next);
  }
  if (measuring) report(bots, elapsed(), before);
  for (Bot& b : bots) b.client->leaveRoom();
  for (int i = 0; i < 30; ++i) {
    for (Bot& b : bots) {
      b.client->service();
      b.client->dispatch();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (Bot& b : bots) b.client->disconnect();
  return measuring ? 0 : 1;
}
