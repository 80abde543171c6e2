// PersistentData to records and back. Writing mirrors what the runtime's formatter emits for a
// string-to-object dictionary; reading checks every object against the layouts written here.
#include "framework/storage/persistent_data_format.hpp"

#include <deque>
#include <unordered_set>

namespace Quillmoor::DataStorage::BinaryFormat {

namespace {

using namespace Nrbf;

#define CORE_LIBRARY "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089"
#define STRING_TYPE "[System.String, " CORE_LIBRARY "]"
#define OBJECT_TYPE "[System.Object, " CORE_LIBRARY "]"

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;

const MemberInfo& FindMember(const ClassLayout& layout, std::string_view name, size_t& index) {
  for (index = 0; index < layout.members.size(); ++index)
    if (layout.members[index].name == name) return layout.members[index];
  throw FormatError("a " + layout.name + " lacks its member '" + std::string(name) + "'", 0);
}

struct Layouts {
  std::shared_ptr<const ClassLayout> persistentData, dictionaryEmpty, dictionary, comparer, pair,
      shortDouble, vector;

  Layouts() {
    auto primitive = [](const char* name, PrimitiveType t) {
      return MemberInfo{name, BinaryType::Primitive, t, "", 0};
    };
    auto systemClass = [](const char* name, const std::string& cls) {
      return MemberInfo{name, BinaryType::SystemClass, PrimitiveType::Int32, cls, 0};
    };
    persistentData = std::make_shared<ClassLayout>(ClassLayout{
        kPersistentDataClass, kLibraryId, {systemClass(kDataMember.c_str(), kDictionaryClass)}});
    ClassLayout dict{
        kDictionaryClass,
        0,
        {primitive("Version", PrimitiveType::Int32), systemClass("Comparer", kComparerClass),
         primitive("HashSize", PrimitiveType::Int32)}};
    dictionaryEmpty = std::make_shared<ClassLayout>(dict);
    dict.members.push_back(systemClass("KeyValuePairs", kPairArrayClass));
    dictionary = std::make_shared<ClassLayout>(dict);
    comparer = std::make_shared<ClassLayout>(ClassLayout{kComparerClass, 0, {}});
    pair = std::make_shared<ClassLayout>(
        ClassLayout{kPairClass,
                    0,
                    {MemberInfo{"key", BinaryType::String, PrimitiveType::Int32, "", 0},
                     MemberInfo{"value", BinaryType::Object, PrimitiveType::Int32, "", 0}}});
    shortDouble = std::make_shared<ClassLayout>(
        ClassLayout{kShortDoubleClass, kLibraryId, {primitive("value", PrimitiveType::Double)}});
    vector = std::make_shared<ClassLayout>(
        ClassLayout{kVectorClass,
                    kLibraryId,
                    {primitive("x", PrimitiveType::Single), primitive("y", PrimitiveType::Single),
                     primitive("z", PrimitiveType::Single)}});
  }
};

const Layouts& L() {
  static const Layouts layouts;
  return layouts;
}

// The smallest prime at or above n (n >= 3), as the bucket count a dictionary of n entries has.
int32_t BucketCount(size_t n) {
  size_t c = n < 3 ? 3 : n;
  for (;; ++c) {
    bool prime = c % 2 != 0;
    for (size_t d = 3; prime && d * d <= c; d += 2)
      prime = c % d != 0;
    if (prime) return static_cast<int32_t>(c);
  }
}

// ---------------------------------------------------------------------------------------------

// Streams a PersistentData as records, breadth first like the runtime's formatter: each object's
// record, then the objects it refers to in the order it referred to them. Strings and the pairs
// (value types) are written in place.
class StreamWriter {
 public:
  std::string Run(const PersistentData& root) {
    w_.DeclareLibrary(kLibraryId, kLibraryName);
    w_.Header(kRootId);
    WritePersistentData(kRootId, root, 0);
    while (!queue_.empty()) {
      Pending p = queue_.front();
      queue_.pop_front();
      switch (p.kind) {
        case Pending::PersistentData:
          WritePersistentData(p.id, *p.data, p.depth);
          break;
        case Pending::Dictionary:
          WriteDictionary(p.id, *p.data, p.depth);
          break;
        case Pending::Comparer:
          w_.Class(p.id, L().comparer);
          break;
        case Pending::Pairs:
          WritePairs(p.id, *p.data, p.depth);
          break;
        case Pending::ShortDouble:
          w_.Class(p.id, L().shortDouble);
          w_.RawPrimitive(Primitive{std::get<DataType::ShortDouble>(*p.value).value});
          break;
        case Pending::Vector: {
          const auto& v = std::get<Engine::Vector3>(*p.value);
          w_.Class(p.id, L().vector);
          w_.RawPrimitive(Primitive{v.x});
          w_.RawPrimitive(Primitive{v.y});
          w_.RawPrimitive(Primitive{v.z});
          break;
        }
      }
    }
    w_.MessageEnd();
    return w_.Take();
  }

 private:
  struct Pending {
    enum Kind { PersistentData, Dictionary, Comparer, Pairs, ShortDouble, Vector } kind;
    int32_t id;
    const DataStorage::PersistentData* data = nullptr;
    const DataStorage::Value* value = nullptr;
    int depth = 0;
  };

  void WritePersistentData(int32_t id, const PersistentData& pd, int depth) {
    if (depth > kMaxNesting)
      throw FormatError("children nest more than " + std::to_string(kMaxNesting) + " deep", 0);
    w_.Class(id, L().persistentData);
    const int32_t dictId = nextId_++;
    w_.Reference(dictId);
    queue_.push_back({Pending::Dictionary, dictId, &pd, nullptr, depth});
  }

  void WriteDictionary(int32_t id, const PersistentData& pd, int depth) {
    if (comparerId_ == 0) {
      comparerId_ = nextId_++;
      queue_.push_back({Pending::Comparer, comparerId_});
    }
    if (pd.Count() == 0) {
      w_.Class(id, L().dictionaryEmpty);
      w_.RawPrimitive(Primitive{int32_t{0}});
      w_.Reference(comparerId_);
      w_.RawPrimitive(Primitive{int32_t{0}});
      return;
    }
    w_.Class(id, L().dictionary);
    w_.RawPrimitive(Primitive{static_cast<int32_t>(pd.Count())});
    w_.Reference(comparerId_);
    w_.RawPrimitive(Primitive{BucketCount(pd.Count())});
    const int32_t pairsId = nextId_++;
    w_.Reference(pairsId);
    queue_.push_back({Pending::Pairs, pairsId, &pd, nullptr, depth});
  }

  void WritePairs(int32_t id, const PersistentData& pd, int depth) {
    w_.ClassArray(id, BinaryType::SystemClass, kPairClass, 0, static_cast<int32_t>(pd.Count()));
    for (const auto& [key, value] : pd) {
      w_.Class(nextValueId_--, L().pair);
      w_.String(nextId_++, key);
      WriteValue(value, depth);
    }
  }

  void WriteValue(const DataStorage::Value& value, int depth) {
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            w_.String(nextId_++, v);
          } else if constexpr (std::is_same_v<T, DataType::ShortDouble>) {
            Refer({Pending::ShortDouble, 0, nullptr, &value, depth});
          } else if constexpr (std::is_same_v<T, Engine::Vector3>) {
            Refer({Pending::Vector, 0, nullptr, &value, depth});
          } else if constexpr (std::is_same_v<T, PersistentDataPtr>) {
            if (!v) throw FormatError("a child of the store is empty", 0);
            Refer({Pending::PersistentData, 0, v.get(), nullptr, depth + 1});
          } else {
            w_.TypedPrimitive(Primitive{v});
          }
        },
        value);
  }

  void Refer(Pending p) {
    p.id = nextId_++;
    w_.Reference(p.id);
    queue_.push_back(p);
  }

  RecordWriter w_;
  std::deque<Pending> queue_;
  int32_t nextId_ = kLibraryId + 1;
  int32_t nextValueId_ = -1;
  int32_t comparerId_ = 0;
};

// ---------------------------------------------------------------------------------------------

class Resolver {
 public:
  Resolver(const Document& doc, size_t streamBytes)
      : doc_(doc), budget_(streamBytes * 16 + (1u << 20)) {}

  bool RootIsPersistentData() const {
    const auto* c = std::get_if<ClassObject>(&doc_.objects.at(doc_.rootId));
    return c != nullptr && c->layout->name == kPersistentDataClass;
  }

  PersistentDataPtr ReadPersistentData(int32_t id, int depth) {
    if (depth > kMaxNesting)
      throw FormatError("children nest more than " + std::to_string(kMaxNesting) + " deep", 0);
    Use(id);
    const ClassObject& c = Class(id, kPersistentDataClass);
    const auto& members = c.layout->members;
    if (members.size() != 1 || !IsDataMember(members[0].name))
      throw FormatError(
          "PersistentData " + std::to_string(id) + " does not have the one member 'data'", 0);
    return ReadDictionary(RequireReference(c.values[0], "its dictionary"), depth);
  }

 private:
  static bool IsDataMember(const std::string& name) {
    return name == "data" || (name.size() > 5 && name.ends_with("+data"));
  }

  void Use(int32_t id) {
    if (!used_.insert(id).second)
      throw FormatError(
          "object " + std::to_string(id) + " is used more than once (a cycle or a shared child)",
          0);
  }

  const Object& Find(int32_t id) const {
    return doc_.objects.at(id);
  }  // The reader checked every reference.

  const ClassObject& Class(int32_t id, const std::string& name) const {
    const auto* c = std::get_if<ClassObject>(&Find(id));
    if (c == nullptr || c->layout->name != name)
      throw FormatError("object " + std::to_string(id) + " is not a " + name, 0);
    return *c;
  }

  static int32_t RequireReference(const Nrbf::Value& v, const char* what) {
    const auto* r = std::get_if<Reference>(&v);
    if (r == nullptr) throw FormatError(std::string(what) + " is missing", 0);
    return r->id;
  }

  static int32_t Int32Member(const ClassObject& c, std::string_view name) {
    size_t i = 0;
    const MemberInfo& m = FindMember(*c.layout, name, i);
    const auto* p = std::get_if<Primitive>(&c.values[i]);
    if (m.type != BinaryType::Primitive || p == nullptr || !std::holds_alternative<int32_t>(*p))
      throw FormatError("member '" + std::string(name) + "' is not an Int32", 0);
    return std::get<int32_t>(*p);
  }

  template <class T>
  static T PrimitiveMember(const ClassObject& c, std::string_view name) {
    size_t i = 0;
    FindMember(*c.layout, name, i);
    const auto* p = std::get_if<Primitive>(&c.values[i]);
    if (p == nullptr || !std::holds_alternative<T>(*p))
      throw FormatError(
          "member '" + std::string(name) + "' of " + c.layout->name + " has the wrong type", 0);
    return std::get<T>(*p);
  }

  std::string TakeString(int32_t id) {
    const auto* s = std::get_if<StringObject>(&Find(id));
    if (s == nullptr) throw FormatError("object " + std::to_string(id) + " is not a string", 0);
    if (s->value.size() > budget_) throw FormatError("the stream expands past the size limit", 0);
    budget_ -= s->value.size();
    return s->value;
  }

  PersistentDataPtr ReadDictionary(int32_t id, int depth) {
    Use(id);
    const ClassObject& dict = Class(id, kDictionaryClass);
    Int32Member(dict, "Version");
    const int32_t hashSize = Int32Member(dict, "HashSize");
    size_t comparerIndex = 0;
    FindMember(*dict.layout, "Comparer", comparerIndex);
    if (const auto* r = std::get_if<Reference>(&dict.values[comparerIndex]))
      Class(r->id, kComparerClass);
    else if (!std::holds_alternative<Null>(dict.values[comparerIndex]))
      throw FormatError("the comparer is not an object", 0);
    if (hashSize < 0) throw FormatError("a dictionary has a negative HashSize", 0);

    auto out = std::make_shared<PersistentData>();
    if (hashSize == 0) return out;
    size_t pairsIndex = 0;
    FindMember(*dict.layout, "KeyValuePairs", pairsIndex);
    const int32_t arrayId =
        RequireReference(dict.values[pairsIndex], "the keys for this dictionary");
    Use(arrayId);
    const auto* pairs = std::get_if<ArrayObject>(&Find(arrayId));
    if (pairs == nullptr || pairs->itemClass != kPairClass)
      throw FormatError("KeyValuePairs is not an array of key-value pairs", 0);
    for (const Nrbf::Value& item : pairs->items) {
      const int32_t pairId = RequireReference(item, "a key-value pair");
      Use(pairId);
      const ClassObject& pair = Class(pairId, kPairClass);
      size_t keyIndex = 0, valueIndex = 0;
      FindMember(*pair.layout, "key", keyIndex);
      FindMember(*pair.layout, "value", valueIndex);
      std::string key = TakeString(RequireReference(pair.values[keyIndex], "a key"));
      if (out->ContainsKey(key)) throw FormatError("the key '" + key + "' appears twice", 0);
      const Nrbf::Value& value = pair.values[valueIndex];
      // A null value holds nothing this store can give back; the key reads as absent.
      if (std::holds_alternative<Null>(value)) continue;
      out->Set(key, ReadValue(value, depth));
    }
    return out;
  }

  DataStorage::Value ReadValue(const Nrbf::Value& value, int depth) {
    if (const auto* p = std::get_if<Primitive>(&value))
      return std::visit([](auto v) { return DataStorage::Value(v); }, *p);
    const int32_t id = std::get<Reference>(value).id;
    const Object& obj = Find(id);
    if (std::holds_alternative<StringObject>(obj)) return TakeString(id);
    const auto* c = std::get_if<ClassObject>(&obj);
    if (c == nullptr)
      throw FormatError("object " + std::to_string(id) + " is not a storable value", 0);
    const std::string& name = c->layout->name;
    if (name == kShortDoubleClass)
      return DataType::ShortDouble(PrimitiveMember<double>(*c, "value"));
    if (name == kVectorClass)
      return Engine::Vector3(PrimitiveMember<float>(*c, "x"), PrimitiveMember<float>(*c, "y"),
                             PrimitiveMember<float>(*c, "z"));
    if (name == kPersistentDataClass) return ReadPersistentData(id, depth + 1);
    throw FormatError("a value of type " + name + " cannot be stored", 0);
  }

  const Document& doc_;
  size_t budget_;
  std::unordered_set<int32_t> used_;
};

const std::unordered_set<std::string>& AllowedClasses() {
  static const std::unordered_set<std::string> names = {
      kPersistentDataClass, kDictionaryClass,  kComparerClass, kPairClass,
      kPairArrayClass,      kShortDoubleClass, kVectorClass};
  return names;
}

}  // namespace

const std::string kLibraryName = "Quillmoor, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
const std::string kPersistentDataClass = "Quillmoor.DataStorage.PersistentData";
const std::string kDataMember = "AbstractPersistentData`2+data";
const std::string kDictionaryClass =
    "System.Collections.Generic.Dictionary`2[" STRING_TYPE "," OBJECT_TYPE "]";
const std::string kComparerClass =
    "System.Collections.Generic.GenericEqualityComparer`1[" STRING_TYPE "]";
const std::string kPairClass =
    "System.Collections.Generic.KeyValuePair`2[" STRING_TYPE "," OBJECT_TYPE "]";
const std::string kPairArrayClass = kPairClass + "[]";
const std::string kShortDoubleClass = "Quillmoor.DataType.ShortDouble";
const std::string kVectorClass = "Quillmoor.DataType.SVector3";

std::string Serialize(const PersistentData& data) {
  return StreamWriter().Run(data);
}

PersistentDataPtr Deserialize(std::string_view bytes) {
  ReadOptions options;
  options.allowedClasses = &AllowedClasses();
  Document doc = Read(bytes, options);
  Resolver resolver(doc, bytes.size());
  if (!resolver.RootIsPersistentData()) return nullptr;
  return resolver.ReadPersistentData(doc.rootId, 0);
}

}  // namespace Quillmoor::DataStorage::BinaryFormat
