// Store conversions and the in-memory store.
#include "framework/variables/savable_store.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <locale.h>
#include <stdlib.h>

#include "framework/utils/text_form.hpp"

namespace Quillmoor::Variables {

namespace {

const char* KindName(const StoredValue& v) {
  static const char* const names[] = {"Boolean", "Int32",  "Int64",  "Single",
                                      "Double",  "String", "Vector3"};
  return names[v.index()];
}

std::string Describe(const StoredValue& v) {
  if (auto* s = std::get_if<std::string>(&v)) return "String \"" + *s + "\"";
  if (auto* vec = std::get_if<Engine::Vector3>(&v))
    return std::string("Vector3 ") + Engine::ToString(*vec);
  return std::string(KindName(v)) + " " + ConvertToString(v, "");
}

[[noreturn]] void Fail(const StoredValue& v, std::string_view key, const char* target,
                       const char* why) {
  throw ConversionError("The stored value of '" + std::string(key) + "' (" + Describe(v) +
                        ") cannot be read as " + target + ": " + why);
}

std::string_view Trim(std::string_view s) {
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!s.empty() && space(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && space(s.back()))
    s.remove_suffix(1);
  return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// An optional sign and digits, with surrounding white space.
bool ParseInteger(std::string_view text, int64_t& out, bool& overflow) {
  std::string_view s = Trim(text);
  overflow = false;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return false;
  uint64_t magnitude = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    if (magnitude > (std::numeric_limits<uint64_t>::max() - 9) / 10) overflow = true;
    magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
  }
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  if (overflow || magnitude > limit) {
    overflow = true;
    return false;
  }
  out = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// A decimal number with optional sign, point, exponent and thousands separators; "NaN",
// "Infinity" and "-Infinity" by name.
bool ParseReal(std::string_view text, double& out) {
  std::string_view s = Trim(text);
  if (EqualsIgnoreCase(s, "NaN")) return out = std::numeric_limits<double>::quiet_NaN(), true;
  if (EqualsIgnoreCase(s, "Infinity") || EqualsIgnoreCase(s, "+Infinity"))
    return out = std::numeric_limits<double>::infinity(), true;
  if (EqualsIgnoreCase(s, "-Infinity")) return out = -std::numeric_limits<double>::infinity(), true;
  std::string clean;
  clean.reserve(s.size());
  bool inIntegerPart = true;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+' && i == 0) continue;
    if (c == ',' && inIntegerPart && !clean.empty() && clean.back() >= '0' && clean.back() <= '9')
      continue;
    if (c == '.' || c == 'e' || c == 'E') inIntegerPart = false;
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+'))
      return false;
    clean.push_back(c);
  }
  if (clean.empty()) return false;
  auto r =
      std::from_chars(clean.data(), clean.data() + clean.size(), out, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range && r.ptr == clean.data() + clean.size()) {
    // Too large reads as infinity and too small as zero, as the C reader gives them.
    static locale_t c = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    out = strtod_l(clean.c_str(), nullptr, c);
    return true;
  }
  return r.ec == std::errc() && r.ptr == clean.data() + clean.size();
}

// A fraction to an integer type: nearest, ties to even, within [lo - 0.5, hi + 0.5).
template <class I>
I RoundToInteger(double v, const StoredValue& source, std::string_view key, const char* target) {
  const double lo = static_cast<double>(std::numeric_limits<I>::min());
  const double hi = static_cast<double>(std::numeric_limits<I>::max());
  if (!(v >= lo - 0.5 && v < hi + 0.5)) Fail(source, key, target, "it is outside the type's range");
  double r = std::nearbyint(v);
  if (r >= hi + 1.0) Fail(source, key, target, "it is outside the type's range");
  return static_cast<I>(r);
}

}  // namespace

bool ConvertToBool(const StoredValue& v, std::string_view key) {
  return std::visit(
      [&](const auto& x) -> bool {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, bool>) {
          return x;
        } else if constexpr (std::is_arithmetic_v<X>) {
          return x != 0;  // NaN counts as non-zero.
        } else if constexpr (std::is_same_v<X, std::string>) {
          std::string_view t = Trim(x);
          if (EqualsIgnoreCase(t, "True")) return true;
          if (EqualsIgnoreCase(t, "False")) return false;
          Fail(v, key, "Boolean", "the text is neither True nor False");
        } else {
          Fail(v, key, "Boolean", "there is no conversion");
        }
      },
      v);
}

int64_t ConvertToLong(const StoredValue& v, std::string_view key) {
  return std::visit(
      [&](const auto& x) -> int64_t {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, bool>) {
          return x ? 1 : 0;
        } else if constexpr (std::is_integral_v<X>) {
          return x;
        } else if constexpr (std::is_floating_point_v<X>) {
          return RoundToInteger<int64_t>(static_cast<double>(x), v, key, "Int64");
        } else if constexpr (std::is_same_v<X, std::string>) {
          int64_t out = 0;
          bool overflow = false;
          if (ParseInteger(x, out, overflow)) return out;
          Fail(v, key, "Int64",
               overflow ? "it is outside the type's range" : "the text is not an integer");
        } else {
          Fail(v, key, "Int64", "there is no conversion");
        }
      },
      v);
}

int32_t ConvertToInt(const StoredValue& v, std::string_view key) {
  return std::visit(
      [&](const auto& x) -> int32_t {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, bool>) {
          return x ? 1 : 0;
        } else if constexpr (std::is_same_v<X, int32_t>) {
          return x;
        } else if constexpr (std::is_same_v<X, int64_t>) {
          if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
            Fail(v, key, "Int32", "it is outside the type's range");
          return static_cast<int32_t>(x);
        } else if constexpr (std::is_floating_point_v<X>) {
          return RoundToInteger<int32_t>(static_cast<double>(x), v, key, "Int32");
        } else if constexpr (std::is_same_v<X, std::string>) {
          int64_t out = 0;
          bool overflow = false;
          if (ParseInteger(x, out, overflow) && out >= std::numeric_limits<int32_t>::min() &&
              out <= std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(out);
          Fail(v, key, "Int32",
               ParseInteger(x, out, overflow) || overflow ? "it is outside the type's range"
                                                          : "the text is not an integer");
        } else {
          Fail(v, key, "Int32", "there is no conversion");
        }
      },
      v);
}

double ConvertToDouble(const StoredValue& v, std::string_view key) {
  return std::visit(
      [&](const auto& x) -> double {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, bool>) {
          return x ? 1.0 : 0.0;
        } else if constexpr (std::is_arithmetic_v<X>) {
          return static_cast<double>(x);
        } else if constexpr (std::is_same_v<X, std::string>) {
          double out = 0.0;
          if (ParseReal(x, out)) return out;
          Fail(v, key, "Double", "the text is not a number");
        } else {
          Fail(v, key, "Double", "there is no conversion");
        }
      },
      v);
}

float ConvertToFloat(const StoredValue& v, std::string_view key) {
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* t = std::get_if<std::string>(&v)) {
    double out = 0.0;
    if (ParseReal(*t, out)) return static_cast<float>(out);
    Fail(v, key, "Single", "the text is not a number");
  }
  if (std::holds_alternative<Engine::Vector3>(v) ||
      std::holds_alternative<DataType::ShortDouble>(v))
    Fail(v, key, "Single", "there is no conversion");
  return static_cast<float>(ConvertToDouble(v, key));
}

std::string ConvertToString(const StoredValue& v, std::string_view key) {
  return std::visit(
      [&](const auto& x) -> std::string {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, Engine::Vector3> ||
                      std::is_same_v<X, DataType::ShortDouble>) {
          Fail(v, key, "String", "there is no conversion");
        } else {
          return Utils::TextForm(x);
        }
      },
      v);
}

Engine::Vector3 ConvertToVector3(const StoredValue& v, std::string_view key) {
  if (auto* vec = std::get_if<Engine::Vector3>(&v)) return *vec;
  Fail(v, key, "Vector3", "there is no conversion");
}

DataType::ShortDouble ConvertToShortDouble(const StoredValue& v, std::string_view key) {
  if (auto* sd = std::get_if<DataType::ShortDouble>(&v)) return *sd;
  Fail(v, key, "ShortDouble", "there is no conversion");
}

bool MemoryStore::ContainsKey(std::string_view key) const {
  return Find(key) != nullptr;
}

const StoredValue* MemoryStore::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void MemoryStore::Put(std::string_view key, StoredValue value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

bool MemoryStore::GetBool(std::string_view key, bool d) const {
  const StoredValue* v = Find(key);
  return v != nullptr ? ConvertToBool(*v, key) : d;
}
int32_t MemoryStore::GetInt(std::string_view key, int32_t d) const {
  const StoredValue* v = Find(key);
  return v != nullptr ? ConvertToInt(*v, key) : d;
}
float MemoryStore::GetFloat(std::string_view key, float d) const {
  const StoredValue* v = Find(key);
  return v != nullptr ? ConvertToFloat(*v, key) : d;
}
double MemoryStore::GetDouble(std::string_view key, double d) const {
  const StoredValue* v = Find(key);
  return v != nullptr ? ConvertToDouble(*v, key) : d;
}
std::string MemoryStore::GetString(std::string_view key, std::string_view d) const {
  const StoredValue* v = Find(key);
  return v != nullptr ? ConvertToString(*v, key) : std::string(d);
}
Engine::Vector3 MemoryStore::GetVector3(std::string_view key, const Engine::Vector3& d) const {
  const StoredValue* v = Find(key);
  return v != nullptr ? ConvertToVector3(*v, key) : d;
}

DataType::ShortDouble MemoryStore::GetShortDouble(std::string_view key,
                                                  DataType::ShortDouble d) const {
  const StoredValue* v = Find(key);
  return v != nullptr ? ConvertToShortDouble(*v, key) : d;
}

namespace {
ISavableStore* g_current = nullptr;
}

MemoryStore& SavableStore::Memory() {
  static MemoryStore store;
  return store;
}

ISavableStore& SavableStore::Current() {
  return g_current != nullptr ? *g_current : Memory();
}

void SavableStore::Use(ISavableStore* store) {
  g_current = store;
}

}  // namespace Quillmoor::Variables
