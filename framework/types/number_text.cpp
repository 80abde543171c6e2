// Number text: shortest round-trip digits from std::to_chars, patterns over 15 significant digits.
#include "framework/types/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Quillmoor::DataType {

namespace {

// Significant digits (no leading zeros) and the decimal exponent of the first one.
struct Digits {
  std::string digits;
  int exponent = 0;
};

template <class T>
Digits ShortestDigits(T magnitude) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  Digits out;
  size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') out.digits += c;
  out.exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (out.digits.size() > 1 && out.digits.back() == '0')
    out.digits.pop_back();
  return out;
}

template <class T>
std::string RoundTripImpl(T value, int plainDigits, const NumberFormatInfo& info) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  std::string sign = std::signbit(value) ? info.negativeSign : "";
  if (value == 0) return sign + "0";
  Digits d = ShortestDigits(std::fabs(value));
  const int count = static_cast<int>(d.digits.size());
  const int scale = d.exponent + 1;  // Digits before the decimal point.
  const int maxDigits = count > plainDigits ? count : plainDigits;
  std::string out = sign;
  if (scale > maxDigits || scale < -3) {
    out += d.digits[0];
    if (count > 1) out += info.decimalSeparator + d.digits.substr(1);
    int e = d.exponent < 0 ? -d.exponent : d.exponent;
    out += d.exponent < 0 ? "E-" : "E+";
    if (e < 10) out += '0';
    out += std::to_string(e);
  } else if (scale <= 0) {
    out += "0" + info.decimalSeparator + std::string(static_cast<size_t>(-scale), '0') + d.digits;
  } else if (scale >= count) {
    out += d.digits + std::string(static_cast<size_t>(scale - count), '0');
  } else {
    out += d.digits.substr(0, static_cast<size_t>(scale)) + info.decimalSeparator +
           d.digits.substr(static_cast<size_t>(scale));
  }
  return out;
}

// The magnitude as 15 significant digits, rounded half away from zero so that `fractionDigits`
// places after the point remain. Returns the digits and the exponent of the first one; zero is
// the empty digit string.
Digits RoundedDigits(double magnitude, int fractionDigits) {
  Digits d;
  if (magnitude == 0) return d;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", magnitude);
  std::string_view text(buf);
  size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (c != '.') d.digits += c;
  d.exponent = std::atoi(buf + e + 1);
  int keep = d.exponent + 1 + fractionDigits;
  if (keep < 0) return Digits{};
  if (keep < static_cast<int>(d.digits.size())) {
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
      int i = keep - 1;
      while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
        d.digits[static_cast<size_t>(i--)] = '0';
      if (i >= 0) {
        ++d.digits[static_cast<size_t>(i)];
      } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
      }
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  if (d.digits.empty()) return Digits{};
  return d;
}

struct Pattern {
  std::string prefix, suffix;
  int minInt = 0;
  int minFrac = 0, maxFrac = 0;
  bool grouping = false;
  int scaleThousands = 0;
  int percent = 0;
};

Pattern ParsePattern(std::string_view p) {
  Pattern out;
  // Literal text and whether a placeholder has been seen, so text falls into prefix or suffix.
  bool seenDigit = false, seenPoint = false;
  int intPlaceholders = 0, firstIntZero = -1;
  int fracPlaceholders = 0, lastFracZero = -1;
  int pendingCommas = 0;  // Commas right after integer placeholders, not yet known as grouping.
  auto literal = [&](std::string_view text) {
    (seenDigit || seenPoint ? out.suffix : out.prefix) += text;
  };
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    if (c == '0' || c == '#') {
      if (seenPoint) {
        if (c == '0') lastFracZero = fracPlaceholders;
        ++fracPlaceholders;
      } else {
        if (pendingCommas > 0 && intPlaceholders > 0) out.grouping = true;
        pendingCommas = 0;
        if (c == '0' && firstIntZero < 0) firstIntZero = intPlaceholders;
        ++intPlaceholders;
      }
      seenDigit = true;
    } else if (c == '.' && !seenPoint) {
      out.scaleThousands += pendingCommas;
      pendingCommas = 0;
      seenPoint = true;
    } else if (c == ',' && !seenPoint && seenDigit) {
      ++pendingCommas;
    } else if (c == '%') {
      ++out.percent;
      literal("%");
    } else if (c == '\\' && i + 1 < p.size()) {
      literal(p.substr(++i, 1));
    } else if (c == '\'' || c == '"') {
      size_t end = p.find(c, i + 1);
      if (end == std::string_view::npos) end = p.size();
      literal(p.substr(i + 1, end - i - 1));
      i = end;
    } else {
      literal(std::string_view(&p[i], 1));
    }
  }
  out.scaleThousands += pendingCommas;
  out.minInt = firstIntZero < 0 ? 0 : intPlaceholders - firstIntZero;
  out.maxFrac = fracPlaceholders;
  out.minFrac = lastFracZero + 1;
  return out;
}

}  // namespace

const NumberFormatInfo& NumberFormatInfo::Invariant() {
  static const NumberFormatInfo info;
  return info;
}

namespace NumberText {

std::string RoundTrip(double value, const NumberFormatInfo& info) {
  return RoundTripImpl(value, 15, info);
}

std::string RoundTrip(float value, const NumberFormatInfo& info) {
  return RoundTripImpl(value, 7, info);
}

std::string Custom(double value, std::string_view pattern, const NumberFormatInfo& info) {
  Pattern p = ParsePattern(pattern);
  for (int i = 0; i < p.percent; ++i)
    value *= 100;
  for (int i = 0; i < p.scaleThousands; ++i)
    value /= 1000;
  Digits d = RoundedDigits(std::fabs(value), p.maxFrac);
  const int count = static_cast<int>(d.digits.size());
  auto digitAt = [&](int exponent) {  // The digit of 10^exponent.
    int index = d.exponent - exponent;
    return index >= 0 && index < count ? d.digits[static_cast<size_t>(index)] : '0';
  };
  std::string integer;
  if (count > 0)
    for (int e = d.exponent; e >= 0; --e)
      integer += digitAt(e);
  if (static_cast<int>(integer.size()) < p.minInt)
    integer.insert(0, static_cast<size_t>(p.minInt) - integer.size(), '0');
  if (p.grouping && integer.size() > 3) {
    std::string grouped;
    size_t lead = integer.size() % 3 == 0 ? 3 : integer.size() % 3;
    grouped = integer.substr(0, lead);
    for (size_t i = lead; i < integer.size(); i += 3)
      grouped += info.groupSeparator + integer.substr(i, 3);
    integer = grouped;
  }
  std::string fraction;
  if (count > 0)
    for (int i = 1; i <= p.maxFrac; ++i)
      fraction += digitAt(-i);
  else
    fraction.assign(static_cast<size_t>(p.maxFrac), '0');
  while (static_cast<int>(fraction.size()) > p.minFrac && fraction.back() == '0')
    fraction.pop_back();

  std::string out;
  if (count > 0 && std::signbit(value)) out += info.negativeSign;
  out += p.prefix + integer;
  if (!fraction.empty()) out += info.decimalSeparator + fraction;
  out += p.suffix;
  return out;
}

}  // namespace NumberText

}  // namespace Quillmoor::DataType
