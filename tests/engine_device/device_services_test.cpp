// A component downloads a picture through the engine's device services: the
// frames keep running while the transfer waits, and its routine resumes once
// the result is in.
#include "engine/device/device_services.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "engine/core/component.h"
#include "engine/device/png_image.h"
#include "tests/engine_device/local_http_server.h"
#include "tests/engine_device/png_fixture.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Starts its download from start() and leaves the outcome in its fields. finished is set last,
// once picture or error holds the result.
struct RemotePicture : Component {
  std::string url;
  std::optional<RgbaImage> picture;
  std::string error;
  bool finished = false;

  explicit RemotePicture(std::string u) : url(std::move(u)) {}
  void start() override { startRoutine(download()); }
  Routine download() {
    Downloader& downloads = DeviceServices::of(engine())->downloads();
    const DownloadId id = downloads.start(url);
    // The reference and the id are kept across frames, so the Downloader must outlive the routine.
    // Asking for the state does not block, which lets the frames go on.
    co_await waitUntil([&downloads, id] { return downloads.state(id) != DownloadState::Pending; });
    // take() hands the result over and forgets the id, so it is called once, after the download
    // has left Pending.
    const DownloadResult r = downloads.take(id);
    // A finished transfer can still hold bytes that do not decode; picture then stays empty and
    // error is left to the decoder.
    if (r.state == DownloadState::Done) picture = decodePng(r.bytes, &error);
    if (r.state == DownloadState::Failed) error = r.error;
    finished = true;
  }
};

}  // namespace

TEST(DeviceServices, AComponentsDownloadRunsBesideTheFramesAndResumesItsRoutine) {
  const std::string png = testutil::encodePng(1, 1, {9, 8, 7, 6});
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  testutil::LocalHttpServer server([&](const std::string& path) -> std::optional<std::string> {
    // The server has a single thread, so while this waits, /missing may be held up too. That is
    // why only gated is checked before the release.
    if (path == "/gated.png") gate.wait();  // the answer waits until the test lets it go
    return testutil::LocalHttpServer::response(path == "/missing" ? 404 : 200, png);
  });

  Engine engine;
  DeviceServices device;
  engine.addSystem(&device);
  auto& gated = engine.world().create("news").add<RemotePicture>(server.url("/gated.png"));
  auto& missing = engine.world().create("banner").add<RemotePicture>(server.url("/missing"));

  for (int i = 0; i < 10; ++i) engine.frame(0.02f);
  // This must not be an ASSERT: returning early with the gate shut would leave the server's
  // destructor joining a thread that never ends.
  EXPECT_FALSE(gated.finished) << "the routine waits while the frames go on";
  release.set_value();
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!(gated.finished && missing.finished) && std::chrono::steady_clock::now() < deadline) {
    engine.frame(0.02f);
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(gated.finished && missing.finished);
  ASSERT_TRUE(gated.picture) << gated.error;
  EXPECT_EQ(gated.picture->pixels, (std::vector<uint8_t>{9, 8, 7, 6}));
  // The 404 answer carries a valid PNG as its body, yet no picture may come of it.
  EXPECT_FALSE(missing.picture);
  EXPECT_NE(missing.error.find("HTTP 404"), std::string::npos) << missing.error;
  // device is declared after engine and so is destroyed first; it is taken out before that
  // happens.
  engine.removeSystem(&device);
}
