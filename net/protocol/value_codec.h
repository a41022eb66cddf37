#pragma once
// The wire form of engine::Value: one kind byte, then the payload
// (little-endian; texts and containers carry a u32 count; map keys ascending). Decoding is bounded
// by ValueLimits and refuses anything malformed with a cause.
#include "engine/core/value.h"
#include "net/protocol/wire.h"

namespace net {

struct ValueLimits {
  int maxDepth = 8;             // nesting of arrays and maps; a scalar is depth 0
  size_t maxElements = 1024;    // entries of one array or map
  size_t maxTextLength = 4096;  // bytes of one text or map key
};

void writeValue(Writer& w, const engine::Value& v);
// On failure the reader holds the cause and the result is null.
engine::Value readValue(Reader& r, const ValueLimits& limits);

void writeValueMap(Writer& w, const engine::ValueMap& m);
engine::ValueMap readValueMap(Reader& r, const ValueLimits& limits);
void writeValueArray(Writer& w, const engine::ValueArray& a);
engine::ValueArray readValueArray(Reader& r, const ValueLimits& limits);

// Bytes the value takes on the wire (for size caps).
size_t encodedSize(const engine::Value& v);
size_t encodedSize(const engine::ValueMap& m);
size_t encodedSize(const engine::ValueArray& a);

}  // namespace net
