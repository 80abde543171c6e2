// The ordered parameter dictionary.
#include "framework/utils/dictionary.hpp"

namespace Quillmoor::Utils {

std::string ToText(const DictionaryValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
          return std::string();
        else
          return TextForm(v);
      },
      value);
}

double Dictionary::GetDouble(std::string_view key) const {
  const DictionaryValue& v = At(key);
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* f = std::get_if<float>(&v)) return *f;
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  if (auto* l = std::get_if<int64_t>(&v)) return static_cast<double>(*l);
  throw std::invalid_argument("The entry '" + std::string(key) + "' is not a number");
}

int64_t Dictionary::GetInteger(std::string_view key) const {
  const DictionaryValue& v = At(key);
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  if (auto* l = std::get_if<int64_t>(&v)) return *l;
  throw std::invalid_argument("The entry '" + std::string(key) + "' is not an integer");
}

}  // namespace Quillmoor::Utils
