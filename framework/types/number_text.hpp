// Text forms of numbers shared by the stores and the abbreviated-number type: the shortest
// round-trip form of floating values and the "0.#"-style numeric patterns.
#pragma once

#include <string>
#include <string_view>

namespace Quillmoor::DataType {

// Separators used when numbers become text; the invariant one uses "." and ",".
struct NumberFormatInfo {
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
  std::string negativeSign = "-";

  static const NumberFormatInfo& Invariant();
};

namespace NumberText {

// The shortest text that reads back as the same double: plain digits while the decimal exponent
// is in -4..14 (or the digits need more room), otherwise scientific with a signed exponent of at
// least two digits ("1E+15", "1E-05"). Infinities and NaN give "Infinity", "-Infinity", "NaN".
std::string RoundTrip(double value, const NumberFormatInfo& info = NumberFormatInfo::Invariant());
// The same for a single-precision value, whose plain range ends at an exponent of 6.
std::string RoundTrip(float value, const NumberFormatInfo& info = NumberFormatInfo::Invariant());

// Formats with a custom numeric pattern: '0' (digit, shown even when zero), '#' (digit, shown
// when significant), the first '.' (decimal separator), ',' between integer placeholders
// (grouping by three) or right before the decimal point (divides by 1000), '%' (times 100),
// quoted or backslash-escaped literals; any other character is copied as it stands. Digits come
// from the value rounded to 15 significant digits, then half away from zero at the last shown
// place. A result that shows as zero carries no sign.
std::string Custom(double value, std::string_view pattern,
                   const NumberFormatInfo& info = NumberFormatInfo::Invariant());

}  // namespace NumberText

}  // namespace Quillmoor::DataType
