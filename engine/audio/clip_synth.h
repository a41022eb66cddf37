#pragma once
// Clips made in code: engine-like tones, noise bursts, UI clicks and short music loops.
// Every generator is deterministic (noise takes a seed) and returns mono 16-bit clips.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/clip.h"

namespace engine {

inline constexpr int kSynthRate = 22050;

// A steady tone: a sum of harmonics of `frequency` (amplitudes[k] is harmonic k + 1).
// The length is rounded to whole periods so the clip loops without a click.
ClipRef synthTone(std::string name, float frequency, float seconds, const std::vector<float>& amplitudes);

// An engine-like loop: a rich harmonic tone whose loudness pulses at the firing rate
// (`cylinders` / 2 pulses per revolution at `frequency` revolutions per second).
ClipRef synthEngine(std::string name, float frequency, int cylinders, float seconds);

// White noise with an exponential fade (crashes, shots, skids when looped with decay 0).
ClipRef synthNoise(std::string name, float seconds, float decayPerSecond, uint64_t seed);

// A short UI click: a few milliseconds of a falling high tone.
ClipRef synthClick(std::string name);

// A music loop: each note (a MIDI note number, or a negative value for a rest) lasts
// `noteSeconds`, with a soft attack and release and a quiet fifth above it.
ClipRef synthMelody(std::string name, const std::vector<int>& notes, float noteSeconds);

// Frequency in hertz of a MIDI note number (69 is A at 440 Hz).
float midiToHz(int note);

}  // namespace engine
