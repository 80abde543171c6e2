// The field registry and its lookups through the bases.
#include "framework/utils/reflection_utils.hpp"

namespace Quillmoor::Utils {

std::map<std::type_index, ReflectionUtils::Type>& ReflectionUtils::Types() {
  static std::map<std::type_index, Type> types;
  return types;
}

const FieldInfo* ReflectionUtils::GetFieldRecursive(std::type_index type, std::string_view name,
                                                    BindingFlags flags) {
  const int f = static_cast<int>(flags);
  const bool instance = (f & static_cast<int>(BindingFlags::Instance)) != 0;
  const bool statics = (f & static_cast<int>(BindingFlags::Static)) != 0;
  // A base chain is finite unless declared in a loop; the step limit keeps a bad one harmless.
  for (int step = 0; step < 64; ++step) {
    auto it = Types().find(type);
    if (it == Types().end()) return nullptr;
    for (const FieldInfo& field : it->second.fields)
      if (field.Name == name && (field.IsStatic ? statics : instance)) return &field;
    type = it->second.base;
  }
  return nullptr;
}

std::vector<const FieldInfo*> ReflectionUtils::GetFieldsRecursive(std::type_index type) {
  std::vector<const FieldInfo*> out;
  for (int step = 0; step < 64; ++step) {
    auto it = Types().find(type);
    if (it == Types().end()) break;
    for (const FieldInfo& field : it->second.fields)
      out.push_back(&field);
    type = it->second.base;
  }
  return out;
}

}  // namespace Quillmoor::Utils
