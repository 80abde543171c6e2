// Builds record streams byte by byte, so tests can state exactly what is on disk.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace StorageTest {

class Bytes {
 public:
  Bytes& U8(uint8_t v) {
    s_.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& I32(int32_t v) {
    for (int i = 0; i < 4; ++i)
      U8(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
      U8(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }
  Bytes& Str(std::string_view text) {
    uint32_t n = static_cast<uint32_t>(text.size());
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      U8(n ? (b | 0x80) : b);
    } while (n);
    s_.append(text);
    return *this;
  }
  Bytes& Header(int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
  Bytes& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
  Bytes& String(int32_t id, std::string_view text) { return U8(6).I32(id).Str(text); }
  Bytes& Ref(int32_t id) { return U8(9).I32(id); }
  Bytes& End() { return U8(11); }
  const std::string& Text() const { return s_; }
  operator std::string_view() const { return s_; }  // NOLINT

 private:
  std::string s_;
};

}  // namespace StorageTest
