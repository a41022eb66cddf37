#pragma once
// Little-endian byte writing and bounded reading. A reader never reads past its
// input: the first failed read records a cause and every later read fails too.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace net {

using Bytes = std::vector<uint8_t>;

class Writer {
 public:
  void u8(uint8_t v) { out_.push_back(v); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void u64(uint64_t v);
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void i64(int64_t v) { u64(static_cast<uint64_t>(v)); }
  void f32(float v);
  void f64(double v);
  void boolean(bool v) { u8(v ? 1 : 0); }
  // u32 length, then the bytes.
  void text(std::string_view s);
  void blob(std::span<const uint8_t> b);
  void raw(std::span<const uint8_t> b) { out_.insert(out_.end(), b.begin(), b.end()); }
  // Overwrites 4 bytes at `at` (used for length prefixes).
  void patchU32(size_t at, uint32_t v);

  size_t size() const { return out_.size(); }
  const Bytes& bytes() const { return out_; }
  Bytes take() { return std::move(out_); }

 private:
  Bytes out_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  uint64_t u64();
  int32_t i32() { return static_cast<int32_t>(u32()); }
  int64_t i64() { return static_cast<int64_t>(u64()); }
  float f32();
  double f64();
  bool boolean();  // only 0 or 1 is accepted
  // Text or blob with a u32 length of at most `maxLength` bytes.
  std::string text(size_t maxLength);
  Bytes blob(size_t maxLength);

  // Records the first failure; later reads return zero values.
  void fail(std::string cause);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  size_t remaining() const { return ok() ? in_.size() - pos_ : 0; }
  size_t position() const { return pos_; }
  // Fails unless every byte has been read.
  void expectEnd();

 private:
  bool need(size_t n, const char* what);
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
  std::string error_;
};

// True when `s` is well-formed UTF-8 without control characters below 0x20.
bool isCleanUtf8(std::string_view s);

}  // namespace net
