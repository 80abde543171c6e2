// Number text forms and composite formatting.
#include "framework/utils/text_form.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/types/number_text.hpp"

namespace Quillmoor::Utils {

namespace {

// Digits of a number without a decimal point and where the point goes: value = 0.digits x 10^scale.
struct Decimal {
  std::string digits;  // No leading zeros; empty for zero.
  int scale = 0;
  bool negative = false;
};

// Beyond this alignment a placeholder is taken as malformed instead of padding megabytes.
constexpr int kMaxAlignment = 100000;

Decimal FromScientific(const char* begin, const char* end) {
  // "d.ddde+XX" or "de-XX" as written by to_chars or printf.
  Decimal d;
  const char* p = begin;
  if (p != end && *p == '-') {
    d.negative = true;
    ++p;
  }
  int exponent = 0;
  for (; p != end && *p != 'e' && *p != 'E'; ++p)
    if (*p >= '0' && *p <= '9') d.digits.push_back(*p);
  if (p != end) exponent = std::atoi(std::string(p + 1, end).c_str());
  size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) return Decimal{{}, 0, d.negative};
  // The first digit stands before the point, so scale is exponent + 1 (leading zeros cannot
  // occur in scientific form except for zero itself).
  d.scale = exponent + 1 - static_cast<int>(first);
  d.digits.erase(0, first);
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  return d;
}

// Every digit of the binary value (a double has at most 767 significant decimal digits).
Decimal Exact(double value) {
  char buf[800];
  int n = std::snprintf(buf, sizeof buf, "%.770e", value);
  return FromScientific(buf, buf + std::max(0, std::min(n, static_cast<int>(sizeof buf) - 1)));
}

// Rounds to `decimals` places after the point; a dropped part of one half or more rounds away
// from zero.
void RoundAt(Decimal& d, int decimals) {
  int keep = d.scale + decimals;
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (d.digits[static_cast<size_t>(i)] == '9') {
        d.digits[static_cast<size_t>(i)] = '0';
      } else {
        ++d.digits[static_cast<size_t>(i)];
        break;
      }
    }
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  if (d.digits.empty()) d.scale = 0;
}

// Rounds to `count` significant digits.
void RoundSignificant(Decimal& d, int count) {
  if (d.digits.empty()) return;
  RoundAt(d, count - d.scale);
}

std::string IntegerPart(const Decimal& d) {
  if (d.scale <= 0 || d.digits.empty()) return "0";
  std::string s =
      d.digits.substr(0, std::min<size_t>(d.digits.size(), static_cast<size_t>(d.scale)));
  if (static_cast<int>(s.size()) < d.scale) s.append(static_cast<size_t>(d.scale) - s.size(), '0');
  return s;
}

// The first `decimals` digits after the point, zero-padded.
std::string FractionPart(const Decimal& d, int decimals) {
  std::string s;
  s.reserve(static_cast<size_t>(std::max(0, decimals)));
  for (int i = 0; i < decimals; ++i) {
    int index = d.scale + i;
    char c = '0';
    if (index >= 0 && index < static_cast<int>(d.digits.size()))
      c = d.digits[static_cast<size_t>(index)];
    s.push_back(c);
  }
  return s;
}

std::string Group(const std::string& integer) {
  std::string out;
  int n = static_cast<int>(integer.size());
  for (int i = 0; i < n; ++i) {
    out.push_back(integer[static_cast<size_t>(i)]);
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  return out;
}

std::string ExponentText(int exponent, int minDigits, bool plusSign) {
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  std::string out = exponent < 0 ? "-" : (plusSign ? "+" : "");
  out += digits;
  return out;
}

std::string Sign(const Decimal& d) {
  return d.negative && !d.digits.empty() ? "-" : "";
}

// `shift` moves the point right first (2 for percentages), on the digits rather than the binary
// value so that no rounding error enters.
std::string Fixed(double value, int decimals, bool grouped, int shift = 0) {
  Decimal d = Exact(value);
  if (!d.digits.empty()) d.scale += shift;
  RoundAt(d, decimals);
  std::string integer = IntegerPart(d);
  if (grouped) integer = Group(integer);
  std::string out = Sign(d) + integer;
  if (decimals > 0) {
    out.push_back('.');
    out += FractionPart(d, decimals);
  }
  return out;
}

// Mantissa and exponent with `decimals` digits after the point ("1.234560E+003").
std::string Scientific(double value, int decimals, char e) {
  Decimal d = Exact(value);
  if (d.digits.empty()) d.scale = 1;
  RoundSignificant(d, decimals + 1);
  if (d.digits.empty()) d.scale = 1;
  std::string out = Sign(d);
  out.push_back(d.digits.empty() ? '0' : d.digits[0]);
  if (decimals > 0) {
    out.push_back('.');
    for (int i = 1; i <= decimals; ++i)
      out.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0');
  }
  out.push_back(e);
  out += ExponentText(d.scale - 1, 3, true);
  return out;
}

// General form of shortest or rounded digits: fixed unless the exponent is large or very small.
std::string General(Decimal d, int precision, char e) {
  if (d.digits.empty()) return d.negative ? "-0" : "0";
  int count = static_cast<int>(d.digits.size());
  bool scientific = d.scale > std::max(count, precision) || d.scale < -3;
  std::string out = d.negative ? "-" : "";
  if (scientific) {
    out.push_back(d.digits[0]);
    if (count > 1) {
      out.push_back('.');
      out.append(d.digits, 1);
    }
    out.push_back(e);
    out += ExponentText(d.scale - 1, 2, true);
  } else if (d.scale <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-d.scale), '0');
    out += d.digits;
  } else if (d.scale >= count) {
    out += d.digits + std::string(static_cast<size_t>(d.scale - count), '0');
  } else {
    out += d.digits.substr(0, static_cast<size_t>(d.scale)) + "." +
           d.digits.substr(static_cast<size_t>(d.scale));
  }
  return out;
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

// A standard format: one letter and an optional precision of up to three digits.
bool ParseStandard(std::string_view format, char& letter, int& precision) {
  if (format.empty() || format.size() > 4) return false;
  char c = format[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  precision = -1;
  if (format.size() > 1) {
    int p = 0;
    for (char ch : format.substr(1)) {
      if (ch < '0' || ch > '9') return false;
      p = p * 10 + (ch - '0');
    }
    precision = p;
  }
  letter = c;
  return true;
}

}  // namespace

std::string DoubleToText(double value) {
  return DataType::NumberText::RoundTrip(value);
}

std::string FloatToText(float value) {
  return DataType::NumberText::RoundTrip(value);
}

std::string FormatNumber(double value, std::string_view format, bool singlePrecision) {
  auto plain = [&] {
    return singlePrecision ? FloatToText(static_cast<float>(value)) : DoubleToText(value);
  };
  if (format.empty()) return plain();
  if (!std::isfinite(value)) return NonFinite(value);
  char letter = 0;
  int precision = -1;
  if (ParseStandard(format, letter, precision)) {
    switch (letter) {
      case 'F':
      case 'f':
        return Fixed(value, precision < 0 ? 2 : precision, false);
      case 'N':
      case 'n':
        return Fixed(value, precision < 0 ? 2 : precision, true);
      case 'P':
      case 'p':
        return Fixed(value, precision < 0 ? 2 : precision, true, 2) + " %";
      case 'E':
      case 'e':
        return Scientific(value, precision < 0 ? 6 : precision, letter);
      case 'G':
      case 'g': {
        if (precision <= 0) return plain();
        Decimal d = Exact(value);
        RoundSignificant(d, precision);
        return General(d, precision, letter == 'G' ? 'E' : 'e');
      }
      default:
        return plain();
    }
  }
  if (format.find_first_of("0#") != std::string_view::npos)
    return DataType::NumberText::Custom(value, format);
  return plain();
}

std::string FormatInteger(int64_t value, std::string_view format) {
  char letter = 0;
  int precision = -1;
  if (format.empty()) return std::to_string(value);
  if (ParseStandard(format, letter, precision)) {
    if (letter == 'D' || letter == 'd') {
      std::string digits = std::to_string(value);
      bool negative = value < 0;
      if (negative) digits.erase(0, 1);
      if (static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      if (negative) digits.insert(digits.begin(), '-');
      return digits;
    }
    if (letter == 'X' || letter == 'x') {
      char buf[32];
      std::snprintf(buf, sizeof buf, letter == 'X' ? "%llX" : "%llx",
                    static_cast<unsigned long long>(value));
      std::string digits = buf;
      if (static_cast<int>(digits.size()) < precision)
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
      return digits;
    }
    if (letter == 'R' || letter == 'r' || ((letter == 'G' || letter == 'g') && precision <= 0))
      return std::to_string(value);
  }
  return FormatNumber(static_cast<double>(value), format);
}

std::string FormatArg::Text(std::string_view format) const {
  switch (kind_) {
    case Kind::Integer:
      return FormatInteger(integer_, format);
    case Kind::Float:
      return FormatNumber(real_, format, true);
    case Kind::Double:
      return FormatNumber(real_, format, false);
    case Kind::Text:
      break;
  }
  return text_;
}

std::string FormatComposite(std::string_view format, const FormatArg* args, size_t count) {
  std::string out;
  out.reserve(format.size() + 16 * count);
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    char c = format[i];
    if (c == '}') {
      out.push_back('}');
      i += (i + 1 < n && format[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    size_t close = format.find('}', i + 1);
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      break;
    }
    size_t reopen = format.find('{', i + 1);
    if (reopen < close) {
      // A brace opened inside a placeholder: this one is text.
      out.append(format.substr(i, reopen - i));
      i = reopen;
      continue;
    }
    std::string_view inner = format.substr(i + 1, close - i - 1);
    std::string_view whole = format.substr(i, close - i + 1);
    i = close + 1;
    // index [spaces] [, [spaces] [-]digits [spaces]] [:format]
    size_t p = 0;
    size_t index = 0;
    bool hasIndex = false;
    while (p < inner.size() && inner[p] >= '0' && inner[p] <= '9' && index < 100000) {
      index = index * 10 + static_cast<size_t>(inner[p] - '0');
      hasIndex = true;
      ++p;
    }
    auto skipSpaces = [&] {
      while (p < inner.size() && inner[p] == ' ')
        ++p;
    };
    skipSpaces();
    int alignment = 0;
    bool ok = hasIndex;
    if (ok && p < inner.size() && inner[p] == ',') {
      ++p;
      skipSpaces();
      bool left = p < inner.size() && inner[p] == '-';
      if (left) ++p;
      int width = 0;
      bool digits = false;
      while (p < inner.size() && inner[p] >= '0' && inner[p] <= '9' && width <= kMaxAlignment) {
        width = width * 10 + (inner[p] - '0');
        digits = true;
        ++p;
      }
      ok = digits && width <= kMaxAlignment;
      alignment = left ? -width : width;
      skipSpaces();
    }
    std::string_view formatText;
    if (ok && p < inner.size()) {
      if (inner[p] == ':')
        formatText = inner.substr(p + 1);
      else
        ok = false;
    }
    if (!ok || index >= count) {
      out.append(whole);
      continue;
    }
    std::string text = args[index].Text(formatText);
    size_t width = static_cast<size_t>(std::abs(alignment));
    if (text.size() < width && alignment > 0) out.append(width - text.size(), ' ');
    out += text;
    if (text.size() < width && alignment < 0) out.append(width - text.size(), ' ');
  }
  return out;
}

}  // namespace Quillmoor::Utils
