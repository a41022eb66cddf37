// libFuzzer target: the room protocol's message decoder. Whatever the bytes,
// decoding returns a message or a cause; a decoded message encodes back to
// exactly the bytes it came from.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/protocol/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const net::Decoded d = net::decode(std::span<const uint8_t>(data, size));
  if (!d.message) {
    if (d.error.empty()) std::abort();
    return 0;
  }
  const net::Bytes again = net::encode(*d.message);
  // NaN payloads compare unequal as values but must survive bit for bit.
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  return 0;
}
