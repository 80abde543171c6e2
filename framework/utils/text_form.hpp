// The text form of values as the framework's logs and labels show them, and composite formatting
// with positional placeholders: "{0}", "{1,6}" (right-aligned in 6), "{0:N0}" (a number format).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/object.hpp"

namespace Quillmoor::Utils {

// Shortest text that reads back as the same number; exponent form ("1E+15", "1E-05") only for
// very large or very small magnitudes. NaN and infinities read "NaN", "Infinity", "-Infinity".
std::string DoubleToText(double value);
std::string FloatToText(float value);
inline std::string BoolToText(bool value) {
  return value ? "True" : "False";
}

// Standard numeric formats: "N2" (grouped), "F2" (fixed), "D3" (integer digits), "E", "P", "G",
// "R", "X"; custom patterns of '0', '#', ',' and '.' ("0.00", "#,##0"). Midpoints round away from
// zero on the number's exact value. An empty or unsupported format gives the default text form.
std::string FormatNumber(double value, std::string_view format, bool singlePrecision = false);
std::string FormatInteger(int64_t value, std::string_view format);

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Engine::Ref<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsSmartPointer : std::false_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};
}  // namespace detail

// The text form of any value: texts as they are, numbers as above, bools "True" / "False", absent
// values (null pointers, empty references and optionals) as the empty text, types with a
// ToString() member or a ToText / ToString overload found by argument lookup through it,
// objects with a name (engine objects, clips) by it, enumerations by their number unless they have
// a ToText overload.
template <class T>
std::string TextForm(const T& value) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    return BoolToText(value);
  } else if constexpr (std::is_same_v<U, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_integral_v<U>) {
    return std::to_string(value);
  } else if constexpr (std::is_same_v<U, float>) {
    return FloatToText(value);
  } else if constexpr (std::is_floating_point_v<U>) {
    return DoubleToText(static_cast<double>(value));
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    return std::string();
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    return value != nullptr ? std::string(value) : std::string();
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_pointer_v<U> || detail::IsSmartPointer<U>::value) {
    return value != nullptr ? TextForm(*value) : std::string();
  } else if constexpr (detail::IsRef<U>::value) {
    return value.Get() != nullptr ? TextForm(*value.Get()) : std::string();
  } else if constexpr (detail::IsOptional<U>::value) {
    return value.has_value() ? TextForm(*value) : std::string();
  } else if constexpr (requires { ToText(value); }) {
    return ToText(value);
  } else if constexpr (requires { value.ToString(); }) {
    return value.ToString();
  } else if constexpr (requires { ToString(value); }) {
    return ToString(value);
  } else if constexpr (std::is_enum_v<U>) {
    return std::to_string(static_cast<int64_t>(value));
  } else if constexpr (requires { value.GetName(); }) {
    return std::string(value.GetName());
  } else {
    static_assert(sizeof(U) == 0, "TextForm: this type has no text form");
  }
}

// One argument of a composite format: numbers keep their value for a format string, everything
// else is its text form.
class FormatArg {
 public:
  template <class T>
  static FormatArg Of(const T& value) {
    FormatArg a;
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, bool> || std::is_same_v<U, char>) {
      a.text_ = TextForm(value);
    } else if constexpr (std::is_integral_v<U> && std::is_unsigned_v<U> && sizeof(U) >= 8) {
      if (value <= static_cast<U>(INT64_MAX)) {
        a.kind_ = Kind::Integer;
        a.integer_ = static_cast<int64_t>(value);
      } else {
        a.text_ = TextForm(value);
      }
    } else if constexpr (std::is_integral_v<U>) {
      a.kind_ = Kind::Integer;
      a.integer_ = static_cast<int64_t>(value);
    } else if constexpr (std::is_floating_point_v<U>) {
      a.kind_ = std::is_same_v<U, float> ? Kind::Float : Kind::Double;
      a.real_ = static_cast<double>(value);
    } else {
      a.text_ = TextForm(value);
    }
    return a;
  }
  // The argument's text under `format` (the part after ':' in a placeholder).
  std::string Text(std::string_view format) const;

 private:
  enum class Kind { Text, Integer, Float, Double };
  Kind kind_ = Kind::Text;
  int64_t integer_ = 0;
  double real_ = 0.0;
  std::string text_;
};

// Fills `format`'s placeholders {index[,alignment][:format]} from `args`; "{{" and "}}" stand for
// braces. A placeholder whose index has no argument, or a malformed one, is kept as written.
std::string FormatComposite(std::string_view format, const FormatArg* args, size_t count);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatComposite(format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg::Of(args)...};
    return FormatComposite(format, list, sizeof...(Args));
  }
}

}  // namespace Quillmoor::Utils
