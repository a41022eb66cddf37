// The WAV reader: what it accepts, what it decodes to, and what it refuses without crashing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/audio/wav.h"

namespace engine {
namespace {

// Low byte first, as WAV stores its numbers; bits above the lowest 16 are dropped.
void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so a shorter name must be padded, as in "fmt
// ".
void putTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

// Describes a file for build to write; the defaults give mono 16-bit PCM at 8000 Hz. Cases name
// only the fields they change, and designated initializers must follow the declaration order, so
// moving a field here breaks them.
struct WavLayout {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  std::vector<uint8_t> data;
  bool extraChunkFirst = false;  // an odd-sized chunk before the format, padded to even
  bool extensible = false;       // the extensible format chunk, carrying `format` in its sub-format
};

// Writes the RIFF header, then the optional extra chunk, the format chunk and the data. The RIFF
// size is known only once everything is written, so a 0 holds its place until the end. Nothing
// checks w, which lets tests ask for layouts the reader must refuse.
std::vector<uint8_t> build(const WavLayout& w) {
  std::vector<uint8_t> b;
  putTag(b, "RIFF");
  put32(b, 0);  // patched below
  putTag(b, "WAVE");
  if (w.extraChunkFirst) {
    putTag(b, "LIST");
    // The size says 3 though four bytes follow: a chunk's pad byte is not counted, and a reader
    // that goes by the 3 alone would look for "fmt " one byte early.
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
  }
  putTag(b, "fmt ");
  put32(b, w.extensible ? 40 : 16);
  put16(b, w.extensible ? 0xFFFE : w.format);
  put16(b, w.channels);
  put32(b, w.rate);
  put32(b, w.rate * w.channels * (w.bits / 8));
  put16(b, w.channels * (w.bits / 8));
  put16(b, w.bits);
  if (w.extensible) {
    put16(b, 22);      // extension size
    put16(b, w.bits);  // valid bits
    put32(b, w.channels == 2 ? 3 : 4);  // speaker mask
    put16(b, w.format);  // the sub-format GUID starts with the plain format tag
    const uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), rest, rest + 14);
  }
  putTag(b, "data");
  put32(b, static_cast<uint32_t>(w.data.size()));
  b.insert(b.end(), w.data.begin(), w.data.end());
  // The RIFF size leaves out its own tag and size field, 8 bytes; a 52-byte file stores 44.
  const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);  // little-endian host
  return b;
}

std::vector<uint8_t> pcm16(std::initializer_list<int16_t> v) {
  std::vector<uint8_t> b;
  for (int16_t s : v) put16(b, static_cast<uint16_t>(s));
  return b;
}

TEST(AudioWav, DecodesTheFormatsItAccepts) {
  std::vector<uint8_t> floats;
  for (float f : {0.5f, -1.0f, 2.0f}) {
    uint32_t raw;
    std::memcpy(&raw, &f, 4);
    put32(floats, raw);
  }
  // 8-bit samples are unsigned with 128 as silence, so 255 becomes (255 - 128) * 256 = 32512 and 0
  // becomes -32768. Floats scale by 32767: 0.5 gives 16383.5, rounded to 16384, and 2.0 is held at
  // 32767.
  struct Case {
    const char* what;
    WavLayout layout;
    int channels;
    std::vector<int16_t> samples;
  } cases[] = {
      {"mono 16-bit", {.data = pcm16({0, 1000, -32768, 32767})}, 1, {0, 1000, -32768, 32767}},
      {"stereo 16-bit", {.channels = 2, .data = pcm16({1, -1, 2, -2})}, 2, {1, -1, 2, -2}},
      {"mono 8-bit", {.bits = 8, .data = {0, 128, 255}}, 1, {-32768, 0, 32512}},
      {"stereo 8-bit", {.channels = 2, .bits = 8, .data = {128, 0}}, 2, {0, -32768}},
      {"mono float, clamped", {.format = 3, .bits = 32, .data = floats}, 1, {16384, -32767, 32767}},
      {"padded chunk before the format", {.data = pcm16({7}), .extraChunkFirst = true}, 1, {7}},
      {"extensible stereo 16-bit", {.channels = 2, .data = pcm16({3, -3}), .extensible = true}, 2, {3, -3}},
      {"extensible float", {.format = 3, .bits = 32, .data = floats, .extensible = true}, 1, {16384, -32767, 32767}},
      {"partial last frame dropped", {.channels = 2, .data = pcm16({1, 2, 3})}, 2, {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WavResult r = decodeWav(build(c.layout), "sound");
    ASSERT_NE(r.clip, nullptr) << r.error;
    EXPECT_EQ(r.clip->name, "sound");
    EXPECT_EQ(r.clip->channels, c.channels);
    EXPECT_EQ(r.clip->sampleRate, 8000);
    EXPECT_EQ(r.clip->samples, c.samples);
  }
  const WavResult second = decodeWav(build({.rate = 4, .data = pcm16({1, 2, 3, 4, 5, 6, 7, 8})}), "s");
  ASSERT_NE(second.clip, nullptr);
  EXPECT_DOUBLE_EQ(second.clip->length(), 2.0);
}

// Takes the bytes by value, so the caller's copy stays intact for the next case; at + 4 must lie
// inside them.
std::vector<uint8_t> patched(std::vector<uint8_t> b, size_t at, uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
  return b;
}

TEST(AudioWav, RefusesMalformedFiles) {
  // 44 bytes of headers and 8 of samples, 52 in all, so cutting 3 leaves a data chunk that claims
  // 8 bytes and has 5.
  const auto good = build({.data = pcm16({1, 2, 3, 4})});
  // Offsets in `good`: RIFF size 4, fmt size 16, channels 22, rate 24, bits 34, data size 40.
  auto truncated = good;
  truncated.resize(good.size() - 3);
  auto wrongMagic = good;
  wrongMagic[0] = 'X';
  auto notWave = good;
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  auto noData = good;
  // Renaming the tag at 36 leaves a well-formed chunk of an unknown kind, so the refusal comes
  // from the data chunk being absent.
  std::memcpy(noData.data() + 36, "junk", 4);
  auto stereo16Channels = good;
  stereo16Channels[22] = 7;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"header only", {good.begin(), good.begin() + 11}},
      {"truncated data", truncated},
      {"wrong magic", wrongMagic},
      {"not WAVE", notWave},
      {"no data chunk", noData},
      {"seven channels", stereo16Channels},
      {"absurd RIFF size", patched(good, 4, 0xFFFFFFFFu)},
      {"absurd data size", patched(good, 40, 0xFFFFFFF0u)},
      {"absurd format size", patched(good, 16, 0x7FFFFFFFu)},
      {"zero sample rate", patched(good, 24, 0)},
      {"absurd sample rate", patched(good, 24, 4000000000u)},
      {"24-bit", build({.bits = 24, .data = {1, 2, 3}})},
      {"compressed format", build({.format = 2, .data = pcm16({1})})},
      {"no samples", build({.data = {}})},
      {"format chunk too short", patched(good, 16, 8)},
      {"extensible, compressed sub-format", build({.format = 2, .data = pcm16({1}), .extensible = true})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WavResult r = decodeWav(c.bytes, "x");
    EXPECT_EQ(r.clip, nullptr);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(AudioWav, DamagedFilesNeverCrashAndWhatIsAcceptedIsWhole) {
  // Random damage to the header and chunk sizes, and random truncation, of valid files;
  // the sanitizers catch any read past the bytes.
  const std::vector<uint8_t> originals[] = {
      build({.channels = 2, .data = pcm16({1, 2, 3, 4, 5, 6}), .extraChunkFirst = true}),
      build({.format = 3, .bits = 32, .data = std::vector<uint8_t>(16, 0), .extensible = true}),
  };
  // A fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 random(7);
  int accepted = 0;
  for (const auto& original : originals) {
    for (int round = 0; round < 3000; ++round) {
      std::vector<uint8_t> bytes = original;
      const int flips = 1 + static_cast<int>(random() % 4);
      // The first original is 68 bytes long, so damage can land anywhere in it; the second has 84,
      // and 72 covers its 68 bytes of headers and the first float.
      for (int i = 0; i < flips; ++i) bytes[random() % std::min<size_t>(bytes.size(), 72)] = static_cast<uint8_t>(random());
      // About one round in three also loses its tail; the remainder is below the current size, so
      // the file gets shorter and can end up empty.
      if (random() % 3 == 0) bytes.resize(random() % bytes.size());
      const WavResult r = decodeWav(bytes, "x");
      if (!r.clip) {
        EXPECT_FALSE(r.error.empty());
        continue;
      }
      ++accepted;
      EXPECT_TRUE(r.clip->channels == 1 || r.clip->channels == 2);
      EXPECT_GT(r.clip->sampleRate, 0);
      EXPECT_GT(r.clip->frames(), 0);
      EXPECT_EQ(r.clip->samples.size() % r.clip->channels, 0u);
      EXPECT_LE(r.clip->samples.size(), bytes.size());  // no sample made up beyond the data
    }
  }
  EXPECT_GT(accepted, 0);  // damage outside what matters is tolerated
}

TEST(AudioWav, LoadsFilesNamedAfterThemselves) {
  const auto dir = std::filesystem::temp_directory_path() / ("city_wav_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "horn.wav";
  {
    const auto bytes = build({.data = pcm16({5, 6})});
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadWav opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  const WavResult r = loadWav(path.string());
  ASSERT_NE(r.clip, nullptr) << r.error;
  EXPECT_EQ(r.clip->name, "horn");
  const WavResult missing = loadWav((dir / "nothing.wav").string());
  EXPECT_EQ(missing.clip, nullptr);
  EXPECT_NE(missing.error.find("nothing.wav"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
