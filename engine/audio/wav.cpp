/*
 * Decodes WAVE bytes into a clip, or gives the reason for refusing them. decodeWav checks the RIFF
 * header, walks the chunks while holding each to the RIFF size, and converts samples only after
 * the walk, so the format and data chunks may come in either order. loadWav reads a whole file
 * into memory, passes it to decodeWav and puts the path in front of the error.
 */
#include "engine/audio/wav.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxSampleRate = 384000;
// 512 MiB, checked by loadWav before it allocates memory for the file.
constexpr uint64_t kMaxFileBytes = 512ull << 20;

// Building numbers byte by byte works at any alignment and on hosts of either byte order. The
// caller must have checked that the bytes exist.
uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

WavResult refuse(std::string why) { return WavResult{nullptr, std::move(why)}; }

// Returns nothing when the format is supported, otherwise the reason. After a success the decoder
// relies on the block size being nonzero and matching channels and bits.
std::optional<std::string> readFormat(const uint8_t* p, uint32_t size, Format& f) {
  if (size < 16) return "format chunk too short";
  f.tag = u16(p);
  f.channels = u16(p + 2);
  f.sampleRate = u32(p + 4);
  f.blockAlign = u16(p + 12);
  f.bits = u16(p + 14);
  if (f.tag == kFormatExtensible) {
    // The sub-format GUID takes 16 bytes from offset 24, hence 40.
    if (size < 40) return "extensible format chunk too short";
    f.tag = u16(p + 24);  // first two bytes of the sub-format GUID carry the plain tag
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) return "unsupported sample format " + std::to_string(f.tag);
  if (f.channels != 1 && f.channels != 2) return "unsupported channel count " + std::to_string(f.channels);
  if (f.sampleRate == 0 || f.sampleRate > kMaxSampleRate) return "absurd sample rate " + std::to_string(f.sampleRate);
  const bool pcmOk = f.tag == kFormatPcm && (f.bits == 8 || f.bits == 16);
  const bool floatOk = f.tag == kFormatFloat && f.bits == 32;
  if (!pcmOk && !floatOk) return "unsupported bits per sample " + std::to_string(f.bits);
  // 16-bit stereo must say 2 * 2 = 4. Channels and bits are already known to be nonzero, so
  // passing this also protects the division in decodeWav.
  if (f.blockAlign != f.channels * (f.bits / 8)) return "block size does not match channels and bits";
  return std::nullopt;
}

int16_t toPcm16(const uint8_t* p, const Format& f) {
  // Unsigned 8-bit samples centre on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
  if (f.bits == 8) return static_cast<int16_t>((static_cast<int>(p[0]) - 128) << 8);
  if (f.bits == 16) return static_cast<int16_t>(u16(p));
  float v;
  const uint32_t raw = u32(p);
  // Copying the bits is the well-defined way to read them as a float.
  std::memcpy(&v, &raw, sizeof v);
  if (!std::isfinite(v)) v = 0.0f;
  v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
  return static_cast<int16_t>(std::lround(v * 32767.0f));
}

}  // namespace

WavResult decodeWav(std::span<const uint8_t> bytes, std::string name) {
  if (bytes.size() < 12) return refuse("too short for a RIFF header");
  if (std::memcmp(bytes.data(), "RIFF", 4) != 0) return refuse("not a RIFF file");
  if (std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return refuse("not a WAVE file");
  // The stored size leaves out the first 8 bytes. The sum is 64-bit so that a size near 4 GiB
  // cannot wrap. Bytes after riffEnd are ignored.
  const uint64_t riffEnd = 8ull + u32(bytes.data() + 4);
  if (riffEnd > bytes.size()) return refuse("truncated: RIFF size exceeds the file");
  if (riffEnd < 12) return refuse("RIFF size too small");

  std::optional<Format> format;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  uint64_t at = 12;
  // Fewer than 8 bytes left cannot hold a chunk header and end the walk.
  while (at + 8 <= riffEnd) {
    const uint8_t* head = bytes.data() + at;
    const uint32_t size = u32(head + 4);
    // The loop condition keeps the subtraction from going below zero, while adding up the left
    // side could exceed the end.
    if (size > riffEnd - at - 8) return refuse("truncated: chunk size exceeds the file");
    const uint8_t* body = head + 8;
    if (std::memcmp(head, "fmt ", 4) == 0) {
      if (format) return refuse("two format chunks");
      Format f;
      if (auto why = readFormat(body, size, f)) return refuse(*why);
      format = f;
    } else if (std::memcmp(head, "data", 4) == 0) {
      if (data) return refuse("two data chunks");
      data = body;
      dataSize = size;
    }
    // A chunk of 5 bytes moves on by 8 + 5 + 1 = 14. Chunks of other kinds are skipped by the same
    // step.
    at += 8ull + size + (size & 1u);  // chunks are padded to even sizes
  }
  if (!format) return refuse("no format chunk");
  if (!data) return refuse("no data chunk");

  const Format& f = *format;
  const uint32_t frames = dataSize / f.blockAlign;  // a partial last frame is dropped
  if (frames == 0) return refuse("no samples");
  std::vector<int16_t> pcm(static_cast<size_t>(frames) * f.channels);
  const uint32_t step = f.bits / 8;
  // Samples stay interleaved, so one flat loop serves mono and stereo.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = toPcm16(data + i * step, f);
  return WavResult{makeClip(std::move(name), static_cast<int>(f.sampleRate), f.channels, std::move(pcm)), {}};
}

WavResult loadWav(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return refuse("cannot read " + path);
  if (size > kMaxFileBytes) return refuse("file too large: " + path);
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("cannot open " + path);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A file that shrank after its size was taken falls short here and is refused.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return refuse("cannot read " + path);
  WavResult r = decodeWav(bytes, std::filesystem::path(path).stem().string());
  if (!r.clip) r.error = path + ": " + r.error;
  return r;
}

}  // namespace engine
