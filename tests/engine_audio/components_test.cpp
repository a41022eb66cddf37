// AudioSource and AudioListener on entities, stepped through the real frame.
#include <gtest/gtest.h>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Drives audio components through engine frames and checks what arrives at the audio device:
// playback time, voices in the mix, gain and direction. Components hold the settings, the frame
// carries them to the device, and the tests read back from either side. The clips are silent,
// since only timing and mix state matter; at 1000 frames per second, 0.5 s becomes 500 samples.
ClipRef clipOf(double seconds) {
  return makeClip("clip", 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 0));
}

// The system is registered by address, so it is removed before the members are destroyed. The
// engine is declared ahead of world, which is a reference into it. The default step of 1/64 s is
// exact in binary, so a clip's end falls on a whole frame.
struct AudioScene : ::testing::Test {
  Engine engine;
  AudioSystem audio;
  World& world = engine.world();
  AudioScene() { engine.addSystem(&audio); }
  ~AudioScene() override { engine.removeSystem(&audio); }
  void frames(int n, float dt = 1.0f / 64) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }
};

TEST_F(AudioScene, ASourcePlaysInRealTimeEvenWhenTheGameIsPaused) {
  AudioSource& src = world.create("horn").add<AudioSource>();
  src.clip = clipOf(0.5);
  src.play();
  engine.time.timeScale = 0.0f;
  // 31 frames make 0.484375 s, just short of the 0.5 s clip; the 32nd reaches its end. A clock
  // scaled by timeScale would stay at zero.
  frames(31);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_NEAR(src.playbackTime(), 31.0 / 64, 1e-9);
  frames(1);
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioScene, EnablingPlaysOnStartAndDisablingOrDeactivatingStops) {
  Entity& car = world.create("car");
  AudioSource& engineSound = car.add<AudioSource>();
  engineSound.clip = clipOf(1.0);
  engineSound.loop = true;
  // Switching off first makes the next call a real change from disabled to enabled, which is what
  // starts the sound.
  engineSound.setEnabled(false);
  EXPECT_FALSE(engineSound.isPlaying());
  engineSound.setEnabled(true);  // plays on start
  EXPECT_TRUE(engineSound.isPlaying());
  engineSound.setEnabled(false);
  EXPECT_FALSE(engineSound.isPlaying());
  engineSound.setEnabled(true);
  car.setActive(false);
  EXPECT_FALSE(engineSound.isPlaying());
  car.setActive(true);
  EXPECT_TRUE(engineSound.isPlaying());

  AudioSource& gear = car.add<AudioSource>();
  gear.clip = clipOf(1.0);
  gear.playOnStart = false;
  gear.setEnabled(false);
  gear.setEnabled(true);
  EXPECT_FALSE(gear.isPlaying());
  gear.play();
  frames(1);  // field changes made while playing reach the device after late update
  gear.pitch = 2.0f;
  frames(1);
  // One frame at normal pitch adds 1/64 s of clip and one at double pitch adds 2/64, so 0.046875 s
  // in all.
  EXPECT_NEAR(gear.playbackTime(), 1.0 / 64 + 2.0 / 64, 1e-9);

  // A volume faded below zero, or pushed above one, reads back clamped.
  gear.volume = -0.3f;
  engineSound.volume = 4.0f;
  frames(1);
  EXPECT_FLOAT_EQ(gear.volume, 0.0f);
  EXPECT_FLOAT_EQ(engineSound.volume, 1.0f);
}

TEST_F(AudioScene, SourcesGoWithTheirEntity) {
  Entity& car = world.create("car");
  Entity& child = world.create("crashSound", &car);
  AudioSource& crash = child.add<AudioSource>();
  crash.clip = clipOf(5.0);
  crash.play();
  crash.playOneShot(clipOf(5.0));
  const Ref<AudioSource> ref = refTo(&crash);
  // The source's own clip and its one-shot are separate voices in the mix.
  EXPECT_EQ(audio.device().mix().size(), 2u);
  world.destroy(car);
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(audio.device().mix().empty());
  EXPECT_EQ(audio.device().oneShotsPlaying(), 0);
}

TEST_F(AudioScene, SourcesAreHeardFromTheListenersWorldPose) {
  Entity& camera = world.create("camera");
  camera.add<AudioListener>();
  camera.transform().setPosition({0, 0, -10});
  Entity& car = world.create("car");
  car.transform().setPosition({0, 0, 10});
  Entity& child = world.create("engineSound", &car);
  child.transform().setLocalPosition({0, 0, 5});
  AudioSource& src = child.add<AudioSource>();
  src.clip = clipOf(1.0);
  src.loop = true;
  src.spatialBlend = 1.0f;
  src.minDistance = 5.0f;
  src.play();
  frames(1);
  auto mix = audio.device().mix();
  ASSERT_EQ(mix.size(), 1u);
  // The source's world z is 10 + 5 = 15 and the camera's is -10, so the distance is 25 and the
  // gain is minDistance / distance = 0.2. Using the local position would give another distance.
  EXPECT_FLOAT_EQ(mix[0].gain, 5.0f / 25.0f);
  EXPECT_NEAR(mix[0].direction.z, 1.0f, 1e-5);  // ahead of the camera
  camera.transform().setRotation(Quat::euler(0, 180, 0));
  frames(1);
  EXPECT_NEAR(audio.device().mix()[0].direction.z, -1.0f, 1e-5);  // now behind it
}

TEST_F(AudioScene, PointSoundsAndSnapshotsGoThroughTheEngine) {
  playClipAtPoint(engine, clipOf(0.25), {0, 0, 0});
  EXPECT_EQ(audio.device().oneShotsPlaying(), 1);
  transitionToSnapshot(engine, {"Paused", {{"Music", 0.0f}}}, 0.5f);
  // 16 frames are 0.25 s: half of the Music fade from 1 to 0, and the full length of the point
  // sound.
  frames(16);
  EXPECT_FLOAT_EQ(audio.device().mixer().volume("Music"), 0.5f);
  EXPECT_EQ(audio.device().oneShotsPlaying(), 0);
}

TEST(AudioWithoutSystem, SourcesStaySilentAndSaySoOnce) {
  LogCapture logs;
  Engine engine;
  AudioSource& src = engine.world().create("a").add<AudioSource>();
  src.clip = clipOf(1.0);
  src.play();
  EXPECT_FALSE(src.isPlaying());
  // A second source and a point sound give the message further chances to repeat.
  engine.world().create("b").add<AudioSource>();
  engine.frame(0.02f);
  playClipAtPoint(engine, clipOf(1.0), {});
  int lines = 0;
  for (const auto& l : logs.lines()) lines += l.find("no audio system") != std::string::npos ? 1 : 0;
  EXPECT_LE(lines, 1);  // once per process: another test may have said it already
}

}  // namespace
}  // namespace engine
