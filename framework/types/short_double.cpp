// ShortDouble: unit tables built once, unit lookup by decimal exponent, formatting and operators.
#include "framework/types/short_double.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace Quillmoor::DataType {

namespace {

std::vector<Unit> BuildUnit0() {
  std::vector<Unit> units;
  units.reserve(120);
  for (const char* name : {"", "k", "m", "b", "t"})
    units.push_back({static_cast<int>(units.size()) * 3, name});
  for (char first = 'a'; first <= 'z' && units.size() < 120; ++first)
    for (char second = first; second <= 'z' && units.size() < 120; ++second)
      units.push_back({static_cast<int>(units.size()) * 3, std::string{first, second}});
  return units;
}

std::vector<Unit> BuildUnit1() {
  std::vector<Unit> units;
  units.reserve(304);
  for (const char* name : {"", "K", "M", "B", "T"})
    units.push_back({static_cast<int>(units.size()) * 3, name});
  for (int k = 5; k < 304; ++k) {
    std::string name = "e";  // Appended, not "e" + ..., which trips a false GCC 12 warning.
    name += std::to_string(k + 10);
    units.push_back({k + 10, std::move(name)});
  }
  return units;
}

std::vector<Unit> BuildUnit2() {
  std::vector<Unit> units;
  for (const std::string& sign : Unit2::Signs())
    units.push_back({static_cast<int>(units.size()) * 3, sign});
  return units;
}

const Unit kInfinity{0, "(VeryBIG)"};
const Unit kZero{0, ""};

// Groups of three decimal exponents; zero, infinities and NaN fall below every group.
template <class Table>
const Unit& FindByGroup(double v) {
  double l = std::floor(std::log10(std::fabs(v)));
  int64_t e = std::isfinite(l) ? static_cast<int64_t>(l) : std::numeric_limits<int64_t>::min();
  int64_t g = e / 3;
  const auto& units = Table::Units();
  if (g < 0) return Table::Zero();
  if (g < static_cast<int64_t>(units.size())) return units[static_cast<size_t>(g)];
  return Table::Infinity();
}

const Unit& FindUnit0(double v) {
  return FindByGroup<Unit0>(v);
}
const Unit& FindUnit2(double v) {
  return FindByGroup<Unit2>(v);
}

const Unit& FindUnit1(double v) {
  double e = std::floor(std::log10(std::fabs(v)));
  const auto& units = Unit1::Units();
  if (e < 15) {
    if (std::isinf(e)) return Unit1::Zero();
    int g = static_cast<int>(e / 3);
    return g < 0 ? Unit1::Zero() : units[static_cast<size_t>(g)];
  }
  if (std::isinf(e) || e < 0) return Unit1::Zero();
  if (e < static_cast<double>(units.size() + 5)) return units[static_cast<size_t>(e) - 10];
  return Unit1::Infinity();
}

}  // namespace

const std::vector<Unit>& Unit0::Units() {
  static const std::vector<Unit> units = BuildUnit0();
  return units;
}
const Unit& Unit0::Infinity() {
  return kInfinity;
}
const Unit& Unit0::Zero() {
  return kZero;
}

const std::vector<Unit>& Unit1::Units() {
  static const std::vector<Unit> units = BuildUnit1();
  return units;
}
const Unit& Unit1::Infinity() {
  return kInfinity;
}
const Unit& Unit1::Zero() {
  return kZero;
}

const std::vector<std::string>& Unit2::Signs() {
  static const std::vector<std::string> signs = {"",   "k",  "m",  "b",  "t",  "q",  "Q",  "s",
                                                 "S",  "o",  "n",  "d",  "u",  "Du", "Tr", "Qu",
                                                 "Qi", "Sx", "Sp", "Oc", "No", "Vi", "Ce"};
  return signs;
}
const std::vector<Unit>& Unit2::Units() {
  static const std::vector<Unit> units = BuildUnit2();
  return units;
}
const Unit& Unit2::Infinity() {
  return kInfinity;
}
const Unit& Unit2::Zero() {
  return kZero;
}

std::atomic<ShortDouble::UnitFinder> ShortDouble::_unitFinder{&FindUnit0};

int ShortDouble::AsInt() const {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

ShortDouble ShortDouble::Pow(double p) const {
  return std::pow(value, p);
}
ShortDouble ShortDouble::Floor() const {
  return std::floor(value);
}
ShortDouble ShortDouble::Ceiling() const {
  return std::ceil(value);
}

ShortDouble ShortDouble::Round() const {
  double r = std::round(value);  // Half away from zero; pull exact halves back to the even side.
  if (std::fabs(value - std::trunc(value)) == 0.5) r = 2.0 * std::round(value / 2.0);
  return r;
}

ShortDouble ShortDouble::Clamp(ShortDouble v, ShortDouble min, ShortDouble max) {
  if (v.value < min.value) return min;
  if (v.value > max.value) return max;
  return v;
}

bool ShortDouble::Equals(ShortDouble other) const {
  return value == other.value || (std::isnan(value) && std::isnan(other.value));
}

bool ShortDouble::Equals(const std::any& other) const {
  const ShortDouble* sd = std::any_cast<ShortDouble>(&other);
  return sd != nullptr && Equals(*sd);
}

int ShortDouble::CompareTo(ShortDouble other) const {
  if (value < other.value) return -1;
  if (value > other.value) return 1;
  if (value == other.value) return 0;
  if (std::isnan(value)) return std::isnan(other.value) ? 0 : -1;
  return 1;
}

size_t ShortDouble::GetHashCode() const {
  // Values that Equals calls the same must hash the same: every NaN, and 0 with -0.
  if (std::isnan(value)) return std::hash<double>{}(std::numeric_limits<double>::quiet_NaN());
  return std::hash<double>{}(value == 0 ? 0.0 : value);
}

std::string ShortDouble::ToString(std::string_view format) const {
  return ToString(format, NumberFormatInfo::Invariant());
}

std::string ShortDouble::ToString(std::string_view format, const NumberFormatInfo& provider) const {
  if (!std::isfinite(value)) return "Infinity or NaN";
  const Unit& unit = FindUnit(value);
  double scaled = value / std::pow(10.0, unit.exponent);
  return NumberText::Custom(scaled, format, provider) + unit.name;
}

std::string ShortDouble::ToString(const NumberFormatInfo& provider) const {
  return NumberText::RoundTrip(value, provider);
}

void ShortDouble::SetUnit(int u) {
  _unitFinder = u == 0 ? &FindUnit0 : u == 1 ? &FindUnit1 : &FindUnit2;
}

const Unit& ShortDouble::FindUnit(double v) {
  return _unitFinder.load()(v);
}

}  // namespace Quillmoor::DataType
