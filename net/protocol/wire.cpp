/*
 * Moves numbers, texts and blobs to and from a byte buffer, least significant byte first whatever
 * the host's order. Writer appends, except in patchU32. Reader walks pos_ through a span it does
 * not own, so the bytes must outlive it; reads pass through need() before touching the input, and
 * once error_ is set they return zeros or empty results. isCleanUtf8 stands apart: Reader::text
 * does not call it.
 */
#include "net/protocol/wire.h"

#include <bit>
#include <cstring>

namespace net {

void Writer::u16(uint16_t v) {
  out_.push_back(static_cast<uint8_t>(v));
  out_.push_back(static_cast<uint8_t>(v >> 8));
}
void Writer::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Writer::u64(uint64_t v) {
  for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Writer::f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
void Writer::f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
void Writer::text(std::string_view s) {
  u32(static_cast<uint32_t>(s.size()));
  out_.insert(out_.end(), s.begin(), s.end());
}
void Writer::blob(std::span<const uint8_t> b) {
  u32(static_cast<uint32_t>(b.size()));
  raw(b);
}
// Overwrites and never grows the buffer, so the four bytes must already be written: at + 4 may not
// exceed size().
void Writer::patchU32(size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

bool Reader::need(size_t n, const char* what) {
  if (!ok()) return false;
  // pos_ never passes the end, so the subtraction cannot wrap, while pos_ + n could for a huge n.
  if (in_.size() - pos_ < n) {
    fail(std::string("truncated ") + what);
    return false;
  }
  return true;
}

void Reader::fail(std::string cause) {
  // ok() means that error_ is empty, so an empty cause is replaced or the failure would go
  // unnoticed.
  if (ok()) error_ = cause.empty() ? "malformed" : std::move(cause);
}

uint8_t Reader::u8() {
  if (!need(1, "byte")) return 0;
  return in_[pos_++];
}
uint16_t Reader::u16() {
  if (!need(2, "u16")) return 0;
  const uint16_t v = static_cast<uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}
uint32_t Reader::u32() {
  if (!need(4, "u32")) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return v;
}
uint64_t Reader::u64() {
  if (!need(8, "u64")) return 0;
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(in_[pos_ + i]) << (8 * i);
  pos_ += 8;
  return v;
}
float Reader::f32() { return std::bit_cast<float>(u32()); }
double Reader::f64() { return std::bit_cast<double>(u64()); }
bool Reader::boolean() {
  const uint8_t b = u8();
  if (b > 1) fail("bool out of range");
  return b == 1;
}
std::string Reader::text(size_t maxLength) {
  const uint32_t n = u32();
  if (!ok()) return {};
  if (n > maxLength) {
    fail("text of " + std::to_string(n) + " bytes exceeds " + std::to_string(maxLength));
    return {};
  }
  // Checked before the string is built, so a false length cannot cause a large allocation.
  if (!need(n, "text")) return {};
  std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
  pos_ += n;
  return s;
}
Bytes Reader::blob(size_t maxLength) {
  const uint32_t n = u32();
  if (!ok()) return {};
  if (n > maxLength) {
    fail("blob of " + std::to_string(n) + " bytes exceeds " + std::to_string(maxLength));
    return {};
  }
  if (!need(n, "blob")) return {};
  Bytes b(in_.begin() + static_cast<std::ptrdiff_t>(pos_), in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
  pos_ += n;
  return b;
}
void Reader::expectEnd() {
  if (ok() && pos_ != in_.size()) fail(std::to_string(in_.size() - pos_) + " trailing bytes");
}

bool isCleanUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<uint8_t>(s[i]);
    // DEL (0x7F) is refused along with the controls below 0x20.
    if (c < 0x20 || c == 0x7F) return false;
    if (c < 0x80) { ++i; continue; }
    int extra;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return false;
    // i + extra is the index of the sequence's last byte. A two-byte lead at index 4 of a 5-byte
    // text gives 5 >= 5 and is refused.
    if (i + static_cast<size_t>(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto cc = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Smallest code point that needs each length, indexed by extra; a lower one is an overlong
    // form. The bytes C0 AF decode to 0x2F, below 0x80, and are refused.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

}  // namespace net
