/*
 * Runs the downloader against a local server and polls it as a game loop would. start() returns an
 * id at once, state() reports on that id, and take() hands over a finished result and forgets it.
 * route() gives each path one behaviour, such as a redirect, an oversized body or silence, and the
 * tests pick a behaviour by its path. Proxy variables are cleared before the first test so that
 * requests reach the local server.
 */
#include "engine/device/downloader.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/device/png_image.h"
#include "tests/engine_device/local_http_server.h"
#include "tests/engine_device/png_fixture.h"

using engine::DownloadState;
using testutil::LocalHttpServer;
using namespace std::chrono_literals;

namespace {

// Downloads go straight to 127.0.0.1, whatever proxy the machine names.
class NoProxy : public testing::Environment {
  void SetUp() override {
    for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      unsetenv(v);
    }
  }
};
// GoogleTest owns and deletes the environment. The variable exists only so that the registration
// runs during static initialisation, before the tests start.
[[maybe_unused]] testing::Environment* const noProxy = testing::AddGlobalTestEnvironment(new NoProxy);

// Polls like a frame loop would, until the download is no longer pending.
engine::DownloadResult waitFor(engine::Downloader& d, engine::DownloadId id) {
  // A stuck download ends the loop after 20 s; take() then returns a result still marked Pending
  // and the caller's check fails instead of hanging.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (d.state(id) == DownloadState::Pending && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
  }
  return d.take(id);
}

// Two pixels of four bytes each, in RGBA order.
const std::string kPng = testutil::encodePng(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});

// Runs on the server's thread, so it only reads constant data.
std::optional<std::string> route(const std::string& path) {
  if (path == "/pic.png") return LocalHttpServer::response(200, kPng, "Content-Type: image/png\r\n");
  if (path == "/empty") return LocalHttpServer::response(200, "");
  if (path == "/missing") return LocalHttpServer::response(404, "no such picture");
  if (path == "/error") return LocalHttpServer::response(500, "");
  if (path == "/big") return LocalHttpServer::response(200, std::string(5000, 'x'));
  // With no Content-Length the size is unknown in advance, so the limit can only be noticed while
  // the bytes arrive. Closing the connection marks the end of the body.
  if (path == "/big-unsized") return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(5000, 'x');
  if (path == "/moved") return LocalHttpServer::response(302, "", "Location: /pic.png\r\n");
  if (path == "/to-ftp") return LocalHttpServer::response(302, "", "Location: ftp://127.0.0.1/pic.png\r\n");
  // Redirects to itself, so only the redirect limit ends it.
  if (path == "/loop") return LocalHttpServer::response(302, "", "Location: /loop\r\n");
  if (path == "/silent") return std::nullopt;  // accepted, never answered
  return LocalHttpServer::response(400, "");
}

// A port on 127.0.0.1 that refuses connections: bound, never listening.
struct RefusingPort {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int port = 0;
  // The zeroed address asks for port 0, which lets the system pick a free one; getsockname then
  // reads back which. Keeping the socket bound stops another program from taking the port and
  // answering on it.
  RefusingPort() {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
  ~RefusingPort() { close(fd); }
};

}  // namespace

TEST(Downloader, ResultsOfEveryOutcomeArePolledFromTheCallingThread) {
  LocalHttpServer server(route);
  RefusingPort refusing;
  engine::DownloadOptions options;
  // Below the 5000 bytes of the two /big answers.
  options.maxBytes = 4096;
  options.timeout = 1500ms;  // what the unanswered request waits; the others take milliseconds
  // Enough for the single hop of /moved, while /loop runs out.
  options.maxRedirects = 3;
  engine::Downloader downloader(options);
  struct Case {
    std::string url;
    DownloadState state;
    std::string body;       // when Done
    std::string errorHas;   // when Failed
    // The last status received: 302 where following a redirect failed, 0 where no answer came at
    // all.
    long httpStatus;
  };
  const Case cases[] = {
      {server.url("/pic.png"), DownloadState::Done, kPng, "", 200},
      {server.url("/empty"), DownloadState::Done, "", "", 200},
      {server.url("/moved"), DownloadState::Done, kPng, "", 200},
      {server.url("/missing"), DownloadState::Failed, "", "HTTP 404", 404},
      {server.url("/error"), DownloadState::Failed, "", "HTTP 500", 500},
      {server.url("/big"), DownloadState::Failed, "", "larger than 4096 bytes", 200},
      {server.url("/big-unsized"), DownloadState::Failed, "", "larger than 4096 bytes", 200},
      {server.url("/to-ftp"), DownloadState::Failed, "", "download failed", 302},
      {server.url("/loop"), DownloadState::Failed, "", "download failed", 302},
      {server.url("/silent"), DownloadState::Failed, "", "download failed", 0},
      {"http://127.0.0.1:" + std::to_string(refusing.port) + "/pic.png", DownloadState::Failed, "", "download failed", 0},
      {"file:///etc/passwd", DownloadState::Failed, "", "download refused", 0},
      {"ftp://127.0.0.1/x", DownloadState::Failed, "", "download refused", 0},
  };
  // All start together, as several screens could; none blocks the caller.
  std::vector<engine::DownloadId> ids;
  // ids[i] belongs to cases[i]. /silent does not hold up the rest, because the server sets that
  // connection aside and goes on accepting.
  for (const Case& c : cases) ids.push_back(downloader.start(c.url));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.url);
    const engine::DownloadResult r = waitFor(downloader, ids[i]);
    EXPECT_EQ(r.state, c.state);
    EXPECT_EQ(r.httpStatus, c.httpStatus);
    if (c.state == DownloadState::Done) {
      // Built from the whole byte range, so zero bytes inside the PNG are compared too.
      EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()), c.body);
      EXPECT_EQ(r.error, "");
    } else {
      EXPECT_TRUE(r.bytes.empty());
      EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
      // An error must fit on one line.
      EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
    }
    EXPECT_EQ(downloader.state(ids[i]), DownloadState::Unknown) << "a taken result is forgotten";
  }
}

TEST(Downloader, ADownloadedPictureDecodesForDisplay) {
  LocalHttpServer server(route);
  engine::Downloader downloader;
  const engine::DownloadResult r = waitFor(downloader, downloader.start(server.url("/pic.png")));
  ASSERT_EQ(r.state, DownloadState::Done) << r.error;
  std::string error;
  const std::optional<engine::RgbaImage> image = engine::decodePng(r.bytes, &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Downloader, PendingCancelledAndStaleIdsAndStoppingWithTransfersRunning) {
  LocalHttpServer server(route);
  engine::DownloadOptions options;
  // Far longer than the test may take, so a timeout cannot be what ends the silent transfers.
  options.timeout = 60s;
  // Taken outside the block so that the time spent in the downloader's destructor is counted.
  const auto before = std::chrono::steady_clock::now();
  {
    engine::Downloader downloader(options);
    const engine::DownloadId silent = downloader.start(server.url("/silent"));
    EXPECT_EQ(downloader.state(silent), DownloadState::Pending);
    // Taking too early removes nothing: the id is still Pending on the next line.
    EXPECT_EQ(downloader.take(silent).state, DownloadState::Pending) << "a pending download is kept";
    EXPECT_EQ(downloader.state(silent), DownloadState::Pending);

    const engine::DownloadId cancelled = downloader.start(server.url("/silent"));
    // Cancelling forgets the id at once, unlike a failure, which stays until it is taken.
    downloader.cancel(cancelled);
    EXPECT_EQ(downloader.state(cancelled), DownloadState::Unknown);
    EXPECT_EQ(downloader.take(cancelled).state, DownloadState::Unknown);

    // A default id and one that was not handed out are both answered with Unknown.
    EXPECT_EQ(downloader.state(engine::DownloadId{}), DownloadState::Unknown);
    EXPECT_EQ(downloader.state(engine::DownloadId{12345}), DownloadState::Unknown);

    const engine::DownloadId later = downloader.start(server.url("/pic.png"));
    EXPECT_EQ(waitFor(downloader, later).state, DownloadState::Done) << "a held transfer does not hold up others";
    EXPECT_NE(later, silent);
  }  // the silent transfer is still running: the downloader stops it rather than wait a minute
  // Waiting for the silent transfer to time out would take 60 s, so staying under 10 s shows that
  // it was stopped.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 10s);
}
