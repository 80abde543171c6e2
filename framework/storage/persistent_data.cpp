// Conversions between stored kinds, and the child operations of PersistentData.
#include "framework/storage/persistent_data.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

#include "framework/types/number_text.hpp"

namespace Quillmoor::DataStorage {

namespace {

std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!s.empty() && space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && space(s.back()))
    s.remove_suffix(1);
  return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string Describe(const Value& v) {
  std::string out = ValueTypeName(v);
  if (const auto* s = std::get_if<std::string>(&v)) {
    out += " \"" + *s + "\"";
  } else if (std::holds_alternative<bool>(v) || std::holds_alternative<int32_t>(v) ||
             std::holds_alternative<int64_t>(v) || std::holds_alternative<float>(v) ||
             std::holds_alternative<double>(v)) {
    out += " " + Detail::ToText(v);
  }
  return out;
}

double RoundHalfEven(double x) {
  double r = std::round(x);
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r;
}

// Whole numbers: optional white space, an optional sign, digits.
bool ParseInteger(std::string_view text, int64_t& out) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s.front() < '0' || s.front() > '9') return false;
  // Parse the magnitude as unsigned so that the most negative value fits.
  uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (ec != std::errc() || end != s.data() + s.size()) {
    if (ec == std::errc::result_out_of_range) throw std::out_of_range("out of range");
    return false;
  }
  if (negative) {
    if (magnitude > uint64_t{1} << 63) throw std::out_of_range("out of range");
    out = magnitude == uint64_t{1} << 63 ? std::numeric_limits<int64_t>::min()
                                         : -static_cast<int64_t>(magnitude);
  } else {
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      throw std::out_of_range("out of range");
    out = static_cast<int64_t>(magnitude);
  }
  return true;
}

// Decimal numbers with an optional exponent, or Infinity / NaN; too large gives an infinity.
template <class F>
bool ParseFloating(std::string_view text, F& out) {
  std::string_view s = Trim(text);
  bool negative = false;
  std::string_view body = s;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  if (EqualsIgnoreCase(body, "Infinity")) {
    out = negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
    return true;
  }
  if (EqualsIgnoreCase(s, "NaN")) {
    out = std::numeric_limits<F>::quiet_NaN();
    return true;
  }
  // Only digits, one point and an exponent; from_chars alone would also take "inf" and hex.
  size_t i = 0, mantissaDigits = 0, leadingIntegerDigits = 0;
  bool significant = false;
  while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
    if (body[i] != '0') significant = true;
    if (significant) ++leadingIntegerDigits;
    ++i, ++mantissaDigits;
  }
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])))
      ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return false;
  int64_t exponent = 0;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    bool expNegative = false;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) expNegative = body[i++] == '-';
    size_t start = i;
    while (i < body.size() && std::isdigit(static_cast<unsigned char>(body[i]))) {
      if (exponent < 100000) exponent = exponent * 10 + (body[i] - '0');
      ++i;
    }
    if (i == start) return false;
    if (expNegative) exponent = -exponent;
  }
  if (i != body.size()) return false;
  F value{};
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  if (ec == std::errc::result_out_of_range) {
    bool overflow = static_cast<int64_t>(leadingIntegerDigits) + exponent > 0;
    value = overflow ? std::numeric_limits<F>::infinity() : F{0};
  } else if (ec != std::errc() || end != body.data() + body.size()) {
    return false;
  }
  out = negative ? -value : value;
  return true;
}

int64_t RoundToInteger(double d, double min, double maxExclusive, const Value& v, const char* to) {
  double r = RoundHalfEven(d);
  if (!(r >= min && r < maxExclusive))
    Detail::ThrowCannotConvert(v, to, "the value is out of range");
  return static_cast<int64_t>(r);
}

// `lo`..`hi` is the target's range; floating values must round into [lo, hi + 1).
int64_t ToInteger(const Value& v, const char* to, int64_t lo, int64_t hi) {
  const double min = static_cast<double>(lo);
  const double maxExclusive = -min;  // Both targets are two's complement: hi + 1 == -lo.
  auto check = [&](int64_t x) {
    if (x < lo || x > hi) Detail::ThrowCannotConvert(v, to, "the value is out of range");
    return x;
  };
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (const auto* i = std::get_if<int32_t>(&v)) return check(*i);
  if (const auto* l = std::get_if<int64_t>(&v)) return check(*l);
  if (const auto* f = std::get_if<float>(&v)) return RoundToInteger(*f, min, maxExclusive, v, to);
  if (const auto* d = std::get_if<double>(&v)) return RoundToInteger(*d, min, maxExclusive, v, to);
  if (const auto* s = std::get_if<std::string>(&v)) {
    int64_t parsed = 0;
    try {
      if (!ParseInteger(*s, parsed))
        Detail::ThrowCannotConvert(v, to, "the text is not a whole number");
    } catch (const std::out_of_range&) {
      Detail::ThrowCannotConvert(v, to, "the value is out of range");
    }
    return check(parsed);
  }
  Detail::ThrowCannotConvert(v, to);
}

template <class F>
F ToFloating(const Value& v, const char* to) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? F{1} : F{0};
  if (const auto* i = std::get_if<int32_t>(&v)) return static_cast<F>(*i);
  if (const auto* l = std::get_if<int64_t>(&v)) return static_cast<F>(*l);
  if (const auto* f = std::get_if<float>(&v)) return static_cast<F>(*f);
  if (const auto* d = std::get_if<double>(&v)) return static_cast<F>(*d);
  if (const auto* s = std::get_if<std::string>(&v)) {
    F out{};
    if (!ParseFloating(*s, out)) Detail::ThrowCannotConvert(v, to, "the text is not a number");
    return out;
  }
  Detail::ThrowCannotConvert(v, to);
}

}  // namespace

const char* ValueTypeName(const Value& v) {
  static const char* const names[] = {"Boolean",     "Int32",   "Int64",
                                      "Single",      "Double",  "String",
                                      "ShortDouble", "Vector3", "PersistentData"};
  return names[v.index()];
}

namespace Detail {

void ThrowCannotConvert(const Value& v, const char* to, const std::string& why) {
  std::string message = "cannot convert the stored " + Describe(v) + " to " + to;
  if (!why.empty()) message += ": " + why;
  throw ConversionError(message);
}

bool ToBool(const Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (const auto* i = std::get_if<int32_t>(&v)) return *i != 0;
  if (const auto* l = std::get_if<int64_t>(&v)) return *l != 0;
  if (const auto* f = std::get_if<float>(&v)) return *f != 0;
  if (const auto* d = std::get_if<double>(&v)) return *d != 0;
  if (const auto* s = std::get_if<std::string>(&v)) {
    std::string_view t = Trim(*s);
    if (EqualsIgnoreCase(t, "True")) return true;
    if (EqualsIgnoreCase(t, "False")) return false;
    ThrowCannotConvert(v, "Boolean", "the text is neither True nor False");
  }
  ThrowCannotConvert(v, "Boolean");
}

int32_t ToInt32(const Value& v) {
  return static_cast<int32_t>(ToInteger(v, "Int32", std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max()));
}

int64_t ToInt64(const Value& v) {
  return ToInteger(v, "Int64", std::numeric_limits<int64_t>::min(),
                   std::numeric_limits<int64_t>::max());
}

float ToSingle(const Value& v) {
  return ToFloating<float>(v, "Single");
}
double ToDouble(const Value& v) {
  return ToFloating<double>(v, "Double");
}

std::string ToText(const Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const auto* l = std::get_if<int64_t>(&v)) return std::to_string(*l);
  if (const auto* f = std::get_if<float>(&v)) return DataType::NumberText::RoundTrip(*f);
  if (const auto* d = std::get_if<double>(&v)) return DataType::NumberText::RoundTrip(*d);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  ThrowCannotConvert(v, "String");
}

}  // namespace Detail

void PersistentData::Store(std::string_view key, IDataPersistent& target) {
  auto child = std::make_shared<PersistentData>();
  target.StoreData(*child);
  Set(key, Value(std::move(child)));
}

void PersistentData::Load(std::string_view key, IDataPersistent& target) const {
  PersistentDataPtr child;
  if (TryGet(key, child)) target.LoadData(*child);
}

void PersistentData::ClearMaintainChildren() {
  for (auto it = data.begin(); it != data.end();) {
    if (auto* child = std::get_if<PersistentDataPtr>(&it->second)) {
      (*child)->ClearMaintainChildren();
      ++it;
    } else {
      it = data.erase(it);
    }
  }
}

}  // namespace Quillmoor::DataStorage
