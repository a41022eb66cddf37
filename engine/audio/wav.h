#pragma once
// A small, strict reader for RIFF/WAVE files: PCM 8-bit unsigned, 16-bit signed or
// 32-bit float (plain or extensible format), mono or stereo. Anything else, and any
// file whose chunks do not fit the bytes present, is refused with a reason.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/clip.h"

namespace engine {

struct WavResult {
  ClipRef clip;       // null when refused
  std::string error;  // why it was refused; empty on success
};

WavResult decodeWav(std::span<const uint8_t> bytes, std::string name);
// Reads a file; the clip is named after the file name without folder and extension.
WavResult loadWav(const std::string& path);

}  // namespace engine
