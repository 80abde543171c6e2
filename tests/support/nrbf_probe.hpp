// An independent reader of the key-value store's file, written from the MS-NRBF record format
// alone (no code of framework/storage), so tests can check what "data.dat" really holds: it
// walks the record stream, resolves references, and returns the root dictionary's entries.
// Test use only; it trusts its input no more than it must (bounds are checked, failures throw).
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace TestSupport {

// A stored value as the probe sees it: a primitive, a string, or an object's class name.
struct ProbeValue {
  // Integers of every width are held as int64_t and floats as double. An object leaves this at
  // monostate, as null does, and the class name tells the two apart.
  std::variant<std::monostate, bool, int64_t, double, std::string> value;
  std::string className;  // For objects (ShortDouble, vectors, children).

  bool IsNull() const { return std::holds_alternative<std::monostate>(value) && className.empty(); }
  // These accessors do not convert: std::get throws std::bad_variant_access when the value holds
  // another type, so a stored float is read with Number, never with Integer.
  int64_t Integer() const { return std::get<int64_t>(value); }
  double Number() const { return std::get<double>(value); }
  bool Flag() const { return std::get<bool>(value); }
  const std::string& Text() const { return std::get<std::string>(value); }
};

// Works in two passes: ReadAll files each object under its id, then Dictionary follows the ids. A
// reference may therefore come earlier in the stream than the object it names.
class NrbfProbe {
 public:
  // The entries of the store in `path`; throws std::runtime_error when it is not a store.
  static std::map<std::string, ProbeValue> ReadStore(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    NrbfProbe p(bytes);
    p.ReadAll();
    return p.Dictionary();
  }

 private:
  struct Member {
    int kind = 0;  // 0 null, 1 primitive, 2 reference, 3 a run of `ref` nulls.
    ProbeValue primitive;
    // The object's id for kind 2, the number of nulls for kind 3; unused otherwise.
    int32_t ref = 0;
  };
  struct Object {
    std::string className;
    std::vector<std::string> names;
    std::vector<Member> members;  // For classes, in member order; for arrays, the elements.
    bool isString = false;
    std::string text;
  };
  struct Metadata {
    std::string className;
    std::vector<std::string> names;
    std::vector<uint8_t> binaryTypes;  // Empty: no type information (every member a record).
    // Parallel to `names`; 0 where ReadTypes found no primitive type to read.
    std::vector<uint8_t> primitiveTypes;
  };

  explicit NrbfProbe(std::string bytes) : b_(std::move(bytes)) {}

  // Called before bytes are taken, so `pos_` never passes the end of `b_`.
  void Need(size_t n) const {
    if (pos_ + n > b_.size()) throw std::runtime_error("data.dat ends inside a record");
  }
  uint8_t U8() {
    Need(1);
    return static_cast<uint8_t>(b_[pos_++]);
  }
  template <class T>
  T Raw() {
    // The bytes are copied because `pos_` need not be aligned for T. They keep the stream's
    // little-endian order, so the host must be little-endian too.
    Need(sizeof(T));
    T v;
    std::memcpy(&v, b_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return v;
  }
  int32_t I32() { return Raw<int32_t>(); }
  std::string String() {
    uint32_t length = 0;
    // The length comes seven bits a byte, lowest first, and a set high bit means another byte
    // follows. For example 0xAC 0x02 gives 0x2C + (2 << 7) = 300. Five bytes at most are accepted.
    for (int shift = 0;; shift += 7) {
      if (shift > 28) throw std::runtime_error("a string's length is too long");
      const uint8_t byte = U8();
      length |= static_cast<uint32_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0) break;
    }
    Need(length);
    std::string s = b_.substr(pos_, length);
    pos_ += length;
    return s;
  }
  ProbeValue Primitive(uint8_t type) {
    ProbeValue v;
    switch (type) {
      case 1:
        v.value = U8() != 0;
        break;
      case 2:
      case 10:
        v.value = static_cast<int64_t>(U8());
        break;
      case 6:
        v.value = Raw<double>();
        break;
      case 7:
        v.value = static_cast<int64_t>(Raw<int16_t>());
        break;
      case 8:
        v.value = static_cast<int64_t>(I32());
        break;
      case 9:
      case 12:
      case 13:
        // All three types take eight bytes and are kept as the raw integer, with no further
        // interpretation.
        v.value = Raw<int64_t>();
        break;
      case 11:
        v.value = static_cast<double>(Raw<float>());
        break;
      case 14:
        v.value = static_cast<int64_t>(Raw<uint16_t>());
        break;
      case 15:
        v.value = static_cast<int64_t>(Raw<uint32_t>());
        break;
      case 16:
        // A value of 2^63 or more comes out negative.
        v.value = static_cast<int64_t>(Raw<uint64_t>());
        break;
      case 18:
        v.value = String();
        break;
      default:
        // The size of an unknown type is unknown too, so reading could not go on after it.
        throw std::runtime_error("primitive type " + std::to_string(type) + " unexpected");
    }
    return v;
  }

  void ReadClassInfo(Metadata& m, int32_t& id) {
    id = I32();
    m.className = String();
    const int32_t count = I32();
    if (count < 0 || count > 4096) throw std::runtime_error("a class has too many members");
    for (int32_t i = 0; i < count; ++i)
      m.names.push_back(String());
  }
  void ReadTypes(Metadata& m) {
    // The type bytes of all members come first, and only then the extra data of the members that
    // have some. Hence two loops; a single one would lose its place in the stream.
    for (size_t i = 0; i < m.names.size(); ++i)
      m.binaryTypes.push_back(U8());
    m.primitiveTypes.assign(m.names.size(), 0);
    for (size_t i = 0; i < m.names.size(); ++i) {
      switch (m.binaryTypes[i]) {
        case 0:
        case 7:
          m.primitiveTypes[i] = U8();
          break;
        case 3:
          // Names and ids of member classes are read only to move past them.
          String();
          break;
        case 4:
          String();
          I32();
          break;
        default:
          break;
      }
    }
  }

  // One member value: inline for a primitive member, else a record.
  Member Value(const Metadata& m, size_t i) {
    Member out;
    // A primitive member has no record type byte in front of it, so its type must come from the
    // metadata.
    if (!m.binaryTypes.empty() && m.binaryTypes[i] == 0) {
      out.kind = 1;
      out.primitive = Primitive(m.primitiveTypes[i]);
      return out;
    }
    return Record();
  }
  void ReadMembers(int32_t id, const Metadata& m) {
    Object o;
    o.className = m.className;
    o.names = m.names;
    objects_[id] = o;
    for (size_t i = 0; i < m.names.size(); ++i) {
      Member v = Value(m, i);
      // One value is added for each name, so `members` and `names` share their indexes; Field
      // relies on that.
      objects_[id].members.push_back(v);
    }
  }
  Member RefTo(int32_t id) {
    Member m;
    m.kind = 2;
    m.ref = id;
    return m;
  }
  // Reads one record; the value it stands for where it appears as a member or element.
  Member Record() {
    const uint8_t type = U8();
    switch (type) {
      case 1: {  // ClassWithId
        const int32_t id = I32();
        const int32_t metadataId = I32();
        auto it = metadata_.find(metadataId);
        if (it == metadata_.end()) throw std::runtime_error("a class refers to unknown metadata");
        // A copy, because ReadMembers can come back to Record for a nested object, which may write
        // to `metadata_` while the member list is still in use.
        const Metadata m = it->second;
        ReadMembers(id, m);
        return RefTo(id);
      }
      case 4:
      case 5: {  // (System)ClassWithMembersAndTypes
        Metadata m;
        int32_t id = 0;
        ReadClassInfo(m, id);
        ReadTypes(m);
        if (type == 5) I32();  // The library.
        // Filed under the id of the object that brought it, which later objects of the class name
        // in a ClassWithId record. This has to precede ReadMembers, since a nested member may
        // already refer to it.
        metadata_[id] = m;
        ReadMembers(id, m);
        return RefTo(id);
      }
      case 6: {  // BinaryObjectString
        const int32_t id = I32();
        Object o;
        o.isString = true;
        o.text = String();
        objects_[id] = o;
        return RefTo(id);
      }
      case 8: {  // MemberPrimitiveTyped
        Member m;
        m.kind = 1;
        m.primitive = Primitive(U8());
        return m;
      }
      case 9:
        return RefTo(I32());
      case 10:
        return Member{};
      case 12:
        I32();
        String();
        return Record();  // A library, then the record it precedes.
      case 16: {          // ArraySingleObject
        const int32_t id = I32();
        const int32_t length = I32();
        if (length < 0 || length > 1 << 20) throw std::runtime_error("an array is too long");
        Object o;
        objects_[id] = o;
        ReadElements(id, length);
        return RefTo(id);
      }
      case 7: {  // BinaryArray, single-dimensional of objects or classes.
        const int32_t id = I32();
        const uint8_t arrayType = U8();
        const int32_t rank = I32();
        if (arrayType != 0 || rank != 1) throw std::runtime_error("only single arrays are read");
        const int32_t length = I32();
        if (length < 0 || length > 1 << 20) throw std::runtime_error("an array is too long");
        const uint8_t elementType = U8();
        // The element type's extra data is skipped, as in ReadTypes, to reach the first element.
        if (elementType == 3) String();
        if (elementType == 4) String(), I32();
        // Such elements would stand without record type bytes, and ReadElements reads records
        // only.
        if (elementType == 0 || elementType == 7) throw std::runtime_error("primitive arrays");
        objects_[id] = Object{};
        ReadElements(id, length);
        return RefTo(id);
      }
      case 13: {  // ObjectNullMultiple256: that many nulls (in an array).
        Member m;
        m.kind = 3;
        m.ref = U8();
        return m;
      }
      case 14: {  // ObjectNullMultiple.
        Member m;
        m.kind = 3;
        m.ref = I32();
        return m;
      }
      default:
        throw std::runtime_error("record type " + std::to_string(type) + " unexpected");
    }
  }
  void ReadElements(int32_t id, int32_t length) {
    for (int32_t i = 0; i < length;) {
      Member e = Record();
      const int32_t count = e.kind == 3 ? e.ref : 1;
      // Refusing a count below 1 also keeps the loop moving forward. With length 5, a reference, a
      // run of 3 nulls and a reference take `i` from 0 to 1, 4 and 5.
      if (count < 1 || count > length - i) throw std::runtime_error("an array's nulls overrun it");
      // A run is stored as that many plain nulls, so indexes match the real array and no element
      // has kind 3.
      if (e.kind == 3) e = Member{};
      for (int32_t k = 0; k < count; ++k)
        objects_[id].members.push_back(e);
      i += count;
    }
  }
  void ReadAll() {
    if (U8() != 0) throw std::runtime_error("data.dat has no stream header");
    // The header gives the id of the root object; the three integers after it are read past.
    root_ = I32();
    I32();
    I32();
    I32();
    while (pos_ < b_.size()) {
      Need(1);
      // The type byte is only looked at here, because Record reads it itself. Whatever follows the
      // end record is ignored.
      if (static_cast<uint8_t>(b_[pos_]) == 11) return;  // MessageEnd.
      Record();
    }
    throw std::runtime_error("data.dat has no message end");
  }

  const Object& At(int32_t id) const {
    auto it = objects_.find(id);
    if (it == objects_.end()) throw std::runtime_error("a reference to a missing object");
    return it->second;
  }
  // Matches the end of the member's name, so a prefixed name such as "Base+key" is found by "key"
  // as well. The first match in member order wins.
  const Member& Field(const Object& o, const std::string& name) const {
    for (size_t i = 0; i < o.names.size(); ++i)
      if (o.names[i].size() >= name.size() &&
          o.names[i].compare(o.names[i].size() - name.size(), name.size(), name) == 0)
        return o.members[i];
    throw std::runtime_error(o.className + " has no member " + name);
  }
  // Goes one level deep: an object yields just its class name and its members are not followed, so
  // objects that refer to each other cannot cause a loop.
  ProbeValue Resolve(const Member& m) const {
    if (m.kind == 1) return m.primitive;
    ProbeValue v;
    if (m.kind == 0) return v;
    const Object& o = At(m.ref);
    if (o.isString)
      v.value = o.text;
    else
      v.className = o.className;
    return v;
  }
  // Goes from the root's "data" member to the dictionary, to its KeyValuePairs array, to each
  // pair's key and value. ReadAll must have run first. Without a KeyValuePairs member the result
  // is an empty map, not an error.
  std::map<std::string, ProbeValue> Dictionary() const {
    const Object& root = At(root_);
    const Object& dictionary = At(Field(root, "data").ref);
    std::map<std::string, ProbeValue> out;
    for (size_t i = 0; i < dictionary.names.size(); ++i) {
      if (dictionary.names[i] != "KeyValuePairs") continue;
      const Object& pairs = At(dictionary.members[i].ref);
      for (const Member& pair : pairs.members) {
        const Object& kv = At(pair.ref);
        // A key that is not a string makes Text throw; a repeated key keeps its last value.
        out[Resolve(Field(kv, "key")).Text()] = Resolve(Field(kv, "value"));
      }
    }
    return out;
  }

  std::string b_;
  // The next unread byte of `b_`.
  size_t pos_ = 0;
  int32_t root_ = 0;
  std::map<int32_t, Object> objects_;
  std::map<int32_t, Metadata> metadata_;
};

}  // namespace TestSupport
