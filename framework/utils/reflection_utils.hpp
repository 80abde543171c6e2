// Fields looked up by name at run time, as far as C++ allows: a class declares the fields it
// wants found (with its base class), and a lookup searches the class and then each base in turn.
// A field reads as text from an object of its class. Main thread only.
//
//   ReflectionUtils::Describe<LevelManager, BaseSO>("LevelManager")
//       .Field("runOutOfLevel", [](const LevelManager& m) { return ...; });
//   ReflectionUtils::GetFieldRecursive(typeid(LevelManager), "id");  // declared by BaseSO
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace Quillmoor::Utils {

// Which fields a lookup takes. C++ keeps no visibility at run time, so Public and NonPublic
// both match every declared field.
enum class BindingFlags : int {
  Instance = 4,
  Static = 8,
  Public = 16,
  NonPublic = 32,
  Default = Instance | Static | Public | NonPublic,
};

struct FieldInfo {
  std::string Name;
  std::string DeclaringType;
  bool IsStatic = false;
  // The field's text, read from an object of the declaring class (or one derived from it).
  std::function<std::string(const void* object)> GetValueText;
};

class ReflectionUtils {
  struct Type {
    std::string name;
    std::type_index base = std::type_index(typeid(void));
    std::vector<FieldInfo> fields;
  };

 public:
  template <class T>
  class TypeBuilder {
   public:
    explicit TypeBuilder(Type& type) : type_(type) {}
    // `read` gives the field's text from an object.
    TypeBuilder& Field(std::string name, std::function<std::string(const T&)> read,
                       bool isStatic = false) {
      FieldInfo f;
      f.Name = std::move(name);
      f.DeclaringType = type_.name;
      f.IsStatic = isStatic;
      f.GetValueText = [read = std::move(read)](const void* object) {
        return read(*static_cast<const T*>(object));
      };
      type_.fields.push_back(std::move(f));
      return *this;
    }

   private:
    Type& type_;
  };

  // Declares T (named `name`), derived from Base (void: from nothing declared). Declaring a type
  // again replaces its fields.
  template <class T, class Base = void>
  static TypeBuilder<T> Describe(std::string name) {
    static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>,
                  "a declared base must be a base of the class");
    Type& t = Types()[std::type_index(typeid(T))];
    t.name = std::move(name);
    t.fields.clear();
    t.base = std::type_index(typeid(Base));
    return TypeBuilder<T>(t);
  }

  // The field `name` of `type`, else of its bases, nearest first; null when none declares it or
  // `flags` leaves it out.
  static const FieldInfo* GetFieldRecursive(std::type_index type, std::string_view name,
                                            BindingFlags flags = BindingFlags::Default);
  // Every declared field of `type` and its bases, the type's own first.
  static std::vector<const FieldInfo*> GetFieldsRecursive(std::type_index type);

 private:
  static std::map<std::type_index, Type>& Types();
};

}  // namespace Quillmoor::Utils
