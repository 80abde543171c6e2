// ShortDouble: a double that prints itself abbreviated with a unit suffix (1500 as "1.5k"), with
// the arithmetic, comparison and conversion operators that let it stand in for a number.
#pragma once

#include <any>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/types/number_text.hpp"

namespace Quillmoor::DataType {

// A power of ten and its short name.
struct Unit {
  int exponent = 0;
  std::string name;
};

// The default table: "", k, m, b, t, then aa..az, bb..bz, ... up to eu; entry k is 10^(3k).
class Unit0 {
 public:
  static const std::vector<Unit>& Units();
  static const Unit& Infinity();
  static const Unit& Zero();
};

// "", K, M, B, T, then e15 .. e313 named after the exponent.
class Unit1 {
 public:
  static const std::vector<Unit>& Units();
  static const Unit& Infinity();
  static const Unit& Zero();
};

// Named signs up to "Ce" (10^66); entry k is 10^(3k).
class Unit2 {
 public:
  static const std::vector<std::string>& Signs();
  static const std::vector<Unit>& Units();
  static const Unit& Infinity();
  static const Unit& Zero();
};

class ShortDouble;

template <class T>
concept ShortDoubleOperand = std::same_as<std::remove_cvref_t<T>, ShortDouble> ||
    (std::is_arithmetic_v<std::remove_cvref_t<T>> && !std::same_as<std::remove_cvref_t<T>, bool>);

// Both sides are numbers and at least one is a ShortDouble, so the built-in operators on the
// implicit double never compete with these.
template <class L, class R>
concept ShortDoubleOperands = ShortDoubleOperand<L> && ShortDoubleOperand<R> &&
    (std::same_as<std::remove_cvref_t<L>, ShortDouble> ||
     std::same_as<std::remove_cvref_t<R>, ShortDouble>);

class ShortDouble {
 public:
  // The only state, and the member persisted wherever a ShortDouble is stored.
  double value = 0;

  constexpr ShortDouble() = default;
  constexpr ShortDouble(double v) : value(v) {}        // NOLINT: implicit, like the number it wraps
  constexpr operator double() const { return value; }  // NOLINT

  constexpr double Value() const { return value; }
  float AsFloat() const { return static_cast<float>(value); }
  // Truncated toward zero; saturates outside the 32-bit range, and NaN gives 0.
  int AsInt() const;
  bool AsBool(float eps) const { return value > static_cast<double>(eps); }
  // Greater than the single-precision 0.3 widened to double (0.30000001192092896).
  bool True() const { return value > static_cast<double>(0.3f); }

  ShortDouble Pow(double p) const;
  ShortDouble Floor() const;
  ShortDouble Ceiling() const;
  // Nearest integer, ties to the even neighbour (2.5 gives 2, -0.5 gives -0).
  ShortDouble Round() const;

  // The first operand wins only when it compares greater, so Max(NaN, 1) is 1 and Max(1, NaN) NaN.
  static ShortDouble Max(ShortDouble a, ShortDouble b) { return a.value > b.value ? a : b; }
  static ShortDouble Min(ShortDouble a, ShortDouble b) { return a.value > b.value ? b : a; }
  static ShortDouble Clamp(ShortDouble v, ShortDouble min, ShortDouble max);

  // Same double, or both NaN.
  bool Equals(ShortDouble other) const;
  // False when empty or holding anything but a ShortDouble.
  bool Equals(const std::any& other) const;
  // -1, 0 or 1; NaN sorts before every number and equals NaN.
  int CompareTo(ShortDouble other) const;
  size_t GetHashCode() const;

  // The value abbreviated with the current unit table and the pattern "0.#".
  std::string ToString() const { return ToString("0.#"); }
  std::string ToString(std::string_view format) const;
  std::string ToString(std::string_view format, const NumberFormatInfo& provider) const;
  // The plain double in its shortest round-trip form, without a unit.
  std::string ToString(const NumberFormatInfo& provider) const;

  // Chooses the unit table for the whole process: 0 is Unit0, 1 is Unit1, anything else Unit2.
  static void SetUnit(int u);
  // The unit the current table gives for `v`.
  static const Unit& FindUnit(double v);

  ShortDouble& operator+=(ShortDouble o) {
    value += o.value;
    return *this;
  }
  ShortDouble& operator-=(ShortDouble o) {
    value -= o.value;
    return *this;
  }
  ShortDouble& operator*=(ShortDouble o) {
    value *= o.value;
    return *this;
  }
  ShortDouble& operator/=(ShortDouble o) {
    value /= o.value;
    return *this;
  }

 private:
  using UnitFinder = const Unit& (*)(double);
  static std::atomic<UnitFinder> _unitFinder;
};

namespace Detail {
template <class T>
constexpr double AsDouble(T v) {
  return static_cast<double>(v);
}
}  // namespace Detail

template <class L, class R>
requires ShortDoubleOperands<L, R>
constexpr ShortDouble operator+(L a, R b) {
  return Detail::AsDouble(a) + Detail::AsDouble(b);
}
template <class L, class R>
requires ShortDoubleOperands<L, R>
constexpr ShortDouble operator-(L a, R b) {
  return Detail::AsDouble(a) - Detail::AsDouble(b);
}
template <class L, class R>
requires ShortDoubleOperands<L, R>
constexpr ShortDouble operator*(L a, R b) {
  return Detail::AsDouble(a) * Detail::AsDouble(b);
}
template <class L, class R>
requires ShortDoubleOperands<L, R>
constexpr ShortDouble operator/(L a, R b) {
  return Detail::AsDouble(a) / Detail::AsDouble(b);
}
template <class L, class R>
requires ShortDoubleOperands<L, R>
constexpr bool operator<(L a, R b) {
  return Detail::AsDouble(a) < Detail::AsDouble(b);
}
template <class L, class R>
requires ShortDoubleOperands<L, R>
constexpr bool operator>(L a, R b) {
  return Detail::AsDouble(a) > Detail::AsDouble(b);
}
template <class L, class R>
requires ShortDoubleOperands<L, R>
constexpr bool operator<=(L a, R b) {
  return Detail::AsDouble(a) <= Detail::AsDouble(b);
}
template <class L, class R>
requires ShortDoubleOperands<L, R>
constexpr bool operator>=(L a, R b) {
  return Detail::AsDouble(a) >= Detail::AsDouble(b);
}

}  // namespace Quillmoor::DataType

template <>
struct std::hash<Quillmoor::DataType::ShortDouble> {
  size_t operator()(Quillmoor::DataType::ShortDouble v) const { return v.GetHashCode(); }
};
