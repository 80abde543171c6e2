// What the browser build's standard library (libc++ 14) lacks of C++20: floating-point
// std::from_chars, the shortest std::to_chars in scientific form, and std::bit_cast. The parsing
// keeps the standard's rules where strtod differs: no leading whitespace or '+', a "0x" prefix
// read as just the 0, exponents ignored under chars_format::fixed, the value left untouched when
// out of range (lost to 0 or infinity; a denormal is a value). cmake/HgWeb.cmake includes this
// header in every file of that build; the Engine::detail functions are built everywhere so the
// desktop tests can check them.
#pragma once

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace Engine::detail {

template <class F>
F StrToFloat(const char* s, char** end) {
  if constexpr (sizeof(F) == sizeof(float))
    return std::strtof(s, end);
  else if constexpr (sizeof(F) == sizeof(double))
    return std::strtod(s, end);
  else
    return std::strtold(s, end);
}

template <class F>
std::from_chars_result FromCharsFloat(const char* first, const char* last, F& value,
                                      std::chars_format fmt = std::chars_format::general) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (p == last ||
      !((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
    return {first, std::errc::invalid_argument};
  if (fmt != std::chars_format::hex && last - p >= 2 && p[0] == '0' &&
      (p[1] == 'x' || p[1] == 'X')) {
    value = first != p ? F(-0.0) : F(0.0);
    return {p + 1, std::errc()};
  }
  std::string copy(first, last);
  if (fmt == std::chars_format::fixed) {
    const size_t e = copy.find_first_of("eE");
    // "inf" and "nan" hold no exponent; only a number's is cut off.
    if (e != std::string::npos && (copy[p - first] < 'A')) copy.resize(e);
  }
  char* end = nullptr;
  errno = 0;
  const F parsed = StrToFloat<F>(copy.c_str(), &end);
  if (end == copy.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - copy.c_str());
  // strtod also flags results that are merely denormal; only a value lost to 0 or infinity is
  // out of range.
  if (errno == ERANGE && (parsed == F(0) || parsed == std::numeric_limits<F>::infinity() ||
                          parsed == -std::numeric_limits<F>::infinity()))
    return {ptr, std::errc::result_out_of_range};
  value = parsed;
  return {ptr, std::errc()};
}

// The fewest significant digits in "d.ddde+XX" form that read back as the same value, as
// std::to_chars(first, last, value, chars_format::scientific) writes them.
template <class F>
std::to_chars_result ToCharsShortestScientific(char* first, char* last, F value) {
  char buf[64];
  int n = 0;
  constexpr int kMaxDigits = std::is_same_v<F, float> ? 9 : 17;
  for (int precision = 0; precision < kMaxDigits; ++precision) {
    n = std::snprintf(buf, sizeof buf, "%.*Le", precision, static_cast<long double>(value));
    char* end = nullptr;
    if (StrToFloat<F>(buf, &end) == value) break;
  }
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, buf, static_cast<size_t>(n));
  return {first + n, std::errc()};
}

}  // namespace Engine::detail

#if defined(__EMSCRIPTEN__) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
namespace std {
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format fmt = chars_format::general) {
  return Engine::detail::FromCharsFloat(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
  return Engine::detail::FromCharsFloat(first, last, value, fmt);
}
inline from_chars_result from_chars(const char* first, const char* last, long double& value,
                                    chars_format fmt = chars_format::general) {
  return Engine::detail::FromCharsFloat(first, last, value, fmt);
}
inline to_chars_result to_chars(char* first, char* last, float value, chars_format fmt) {
  if (fmt != chars_format::scientific) return {last, errc::not_supported};
  return Engine::detail::ToCharsShortestScientific(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt) {
  if (fmt != chars_format::scientific) return {last, errc::not_supported};
  return Engine::detail::ToCharsShortestScientific(first, last, value);
}
#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "bit_cast needs types of one size");
  return __builtin_bit_cast(To, from);
}
#endif
}  // namespace std
#endif
