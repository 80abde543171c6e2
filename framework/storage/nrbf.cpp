// MS-NRBF records: little-endian fields, 7-bit length-prefixed strings, objects written breadth
// first from the root, and a bounds-checked reader over the same subset.
#include "framework/storage/nrbf.hpp"

#include <bit>
#include <cstring>
#include <deque>

namespace Quillmoor::DataStorage::Nrbf {

namespace {

constexpr int kMaxWriteDepth = 64;

bool IsStoredPrimitive(uint8_t t) {
  switch (static_cast<PrimitiveType>(t)) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Int32:
    case PrimitiveType::Int64:
    case PrimitiveType::Single:
    case PrimitiveType::Double:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

class ByteWriter {
 public:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void Record(RecordType t) { U8(static_cast<uint8_t>(t)); }
  void I32(int32_t v) { Raw(static_cast<uint32_t>(v)); }
  void I64(int64_t v) { Raw(static_cast<uint64_t>(v)); }
  void F32(float v) { Raw(std::bit_cast<uint32_t>(v)); }
  void F64(double v) { Raw(std::bit_cast<uint64_t>(v)); }
  void String(std::string_view s) {
    if (s.size() > 0x7fffffffu)
      throw FormatError("a string of " + std::to_string(s.size()) + " bytes is too long", 0);
    uint32_t n = static_cast<uint32_t>(s.size());
    do {
      uint8_t b = n & 0x7f;
      n >>= 7;
      U8(n != 0 ? (b | 0x80) : b);
    } while (n != 0);
    out_.append(s);
  }
  void Primitive(const Nrbf::Primitive& p) {
    std::visit(
        [this](auto v) {
          using T = decltype(v);
          if constexpr (std::is_same_v<T, bool>)
            U8(v ? 1 : 0);
          else if constexpr (std::is_same_v<T, int32_t>)
            I32(v);
          else if constexpr (std::is_same_v<T, int64_t>)
            I64(v);
          else if constexpr (std::is_same_v<T, float>)
            F32(v);
          else
            F64(v);
        },
        p);
  }
  std::string Take() { return std::move(out_); }

 private:
  template <class U>
  void Raw(U v) {
    char bytes[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i)
      bytes[i] = static_cast<char>(static_cast<uint8_t>(v >> (8 * i)));
    out_.append(bytes, sizeof(U));
  }
  std::string out_;
};

// Lays out a Document breadth first from its root, as the runtime's formatter orders objects.
class DocumentWriter {
 public:
  explicit DocumentWriter(const Document& doc) : doc_(doc) {
    for (const auto& [id, name] : doc_.libraries)
      w_.DeclareLibrary(id, name);
  }

  std::string Run() {
    w_.Header(doc_.rootId);
    queue_.push_back(doc_.rootId);
    while (!queue_.empty()) {
      int32_t id = queue_.front();
      queue_.pop_front();
      if (!written_.contains(id)) WriteObject(id, 0);
    }
    w_.MessageEnd();
    return w_.Take();
  }

 private:
  [[noreturn]] static void Fail(const std::string& what) { throw FormatError(what, 0); }

  const Object& Find(int32_t id) const {
    auto it = doc_.objects.find(id);
    if (it == doc_.objects.end())
      Fail("the document refers to object " + std::to_string(id) + ", which it lacks");
    return it->second;
  }

  void WriteObject(int32_t id, int depth) {
    if (depth > kMaxWriteDepth)
      Fail("records nest more than " + std::to_string(kMaxWriteDepth) + " deep");
    written_.insert(id);
    const Object& obj = Find(id);
    if (const auto* s = std::get_if<StringObject>(&obj)) {
      w_.String(id, s->value);
    } else if (const auto* a = std::get_if<ArrayObject>(&obj)) {
      if (a->itemType != BinaryType::SystemClass && a->itemType != BinaryType::Class)
        Fail("array " + std::to_string(id) + " must hold class instances");
      w_.ClassArray(id, a->itemType, a->itemClass, a->itemLibraryId,
                    static_cast<int32_t>(a->items.size()));
      MemberInfo item{"", a->itemType, PrimitiveType::Int32, a->itemClass, a->itemLibraryId};
      for (const Value& v : a->items)
        WriteMember(item, v, depth + 1);
    } else {
      const ClassObject& c = std::get<ClassObject>(obj);
      if (!c.layout) Fail("class object " + std::to_string(id) + " has no layout");
      if (c.values.size() != c.layout->members.size())
        Fail("class object " + std::to_string(id) + " has " + std::to_string(c.values.size()) +
             " values for " + std::to_string(c.layout->members.size()) + " members");
      w_.Class(id, c.layout);
      for (size_t i = 0; i < c.values.size(); ++i)
        WriteMember(c.layout->members[i], c.values[i], depth + 1);
    }
  }

  void WriteMember(const MemberInfo& m, const Value& v, int depth) {
    if (m.type == BinaryType::Primitive) {
      const auto* p = std::get_if<Primitive>(&v);
      if (p == nullptr || PrimitiveTypeOf(*p) != m.primitive)
        Fail("member '" + m.name + "' needs a primitive of its declared type");
      w_.RawPrimitive(*p);
      return;
    }
    if (std::holds_alternative<Null>(v)) {
      w_.Null();
    } else if (const auto* p = std::get_if<Primitive>(&v)) {
      if (m.type != BinaryType::Object) Fail("member '" + m.name + "' cannot hold a primitive");
      w_.TypedPrimitive(*p);
    } else {
      int32_t id = std::get<Reference>(v).id;
      const Object& target = Find(id);
      const auto* c = std::get_if<ClassObject>(&target);
      bool inPlace = std::holds_alternative<StringObject>(target) || (c != nullptr && c->valueType);
      if (c != nullptr && c->valueType && written_.contains(id))
        Fail("value-type object " + std::to_string(id) + " is referenced twice");
      if (inPlace && !written_.contains(id)) {
        WriteObject(id, depth);
      } else {
        w_.Reference(id);
        if (!written_.contains(id)) queue_.push_back(id);
      }
    }
  }

  const Document& doc_;
  RecordWriter w_;
  std::deque<int32_t> queue_;
  std::unordered_set<int32_t> written_;
};

// ---------------------------------------------------------------------------------------------
// Reading

class RecordReader {
 public:
  RecordReader(std::string_view in, const ReadOptions& options) : in_(in), options_(options) {}

  Document Run() {
    if (in_.empty() || U8() != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
      Fail("the stream does not start with a serialization header", 0);
    doc_.rootId = I32();
    I32();  // Header id: unused.
    int32_t major = I32(), minor = I32();
    if (major != 1 || minor != 0)
      Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
    for (;;) {
      if (pos_ >= in_.size()) Fail("the stream ends without a message end record");
      size_t at = pos_;
      uint8_t type = U8();
      switch (static_cast<RecordType>(type)) {
        case RecordType::MessageEnd:
          return Finish();
        case RecordType::BinaryLibrary:
          ReadLibrary();
          break;
        case RecordType::ClassWithId:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::BinaryObjectString:
        case RecordType::BinaryArray:
          ReadObject(static_cast<RecordType>(type), 0);
          break;
        default:
          Fail("unsupported record type " + std::to_string(type), at);
      }
    }
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { Fail(what, pos_); }
  [[noreturn]] static void Fail(const std::string& what, size_t at) {
    throw FormatError(what + " (at byte " + std::to_string(at) + ")", at);
  }

  size_t Remaining() const { return in_.size() - pos_; }
  void Need(size_t n) const {
    if (Remaining() < n) Fail("the stream ends inside a record");
  }
  template <class U>
  U Raw() {
    Need(sizeof(U));
    U v = 0;
    for (size_t i = 0; i < sizeof(U); ++i)
      v |= static_cast<U>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
    pos_ += sizeof(U);
    return v;
  }
  uint8_t U8() { return Raw<uint8_t>(); }
  int32_t I32() { return static_cast<int32_t>(Raw<uint32_t>()); }
  int64_t I64() { return static_cast<int64_t>(Raw<uint64_t>()); }

  // A count read from the stream that must be covered by at least one byte per item left.
  int32_t Count(const char* what) {
    size_t at = pos_;
    int32_t n = I32();
    if (n < 0 || static_cast<size_t>(n) > Remaining())
      Fail(std::string(what) + " of " + std::to_string(n) + " does not fit in the bytes left", at);
    return n;
  }

  std::string String() {
    size_t at = pos_;
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      uint8_t b = U8();
      if (shift == 28 && (b & 0xf8) != 0) Fail("a string length does not fit in 31 bits", at);
      length |= static_cast<uint32_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) break;
    }
    if (length > Remaining())
      Fail("a string of " + std::to_string(length) + " bytes runs past the end", at);
    std::string s(in_.substr(pos_, length));
    pos_ += length;
    return s;
  }

  Primitive ReadPrimitive(uint8_t type) {
    switch (static_cast<PrimitiveType>(type)) {
      case PrimitiveType::Boolean:
        return U8() != 0;
      case PrimitiveType::Int32:
        return I32();
      case PrimitiveType::Int64:
        return I64();
      case PrimitiveType::Single:
        return std::bit_cast<float>(Raw<uint32_t>());
      case PrimitiveType::Double:
        return std::bit_cast<double>(Raw<uint64_t>());
      default:
        Fail("unsupported primitive type " + std::to_string(type));
    }
  }

  void CheckAllowed(const std::string& name, size_t at) const {
    if (options_.allowedClasses == nullptr || !options_.allowedClasses->contains(name))
      Fail("unknown type '" + name + "'", at);
  }

  void CheckLibrary(int32_t id, size_t at) const {
    if (!doc_.libraries.contains(id)) Fail("library " + std::to_string(id) + " is not defined", at);
  }

  void ReadLibrary() {
    size_t at = pos_;
    int32_t id = I32();
    std::string name = String();
    if (!doc_.libraries.emplace(id, std::move(name)).second)
      Fail("library " + std::to_string(id) + " is defined twice", at);
  }

  void Define(int32_t id, Object obj, size_t at) {
    if (id == 0) Fail("an object has the id 0", at);
    if (!doc_.objects.emplace(id, std::move(obj)).second)
      Fail("object " + std::to_string(id) + " is defined twice", at);
  }

  std::shared_ptr<const ClassLayout> ReadLayout(bool withLibrary) {
    auto layout = std::make_shared<ClassLayout>();
    size_t at = pos_;
    layout->name = String();
    CheckAllowed(layout->name, at);
    int32_t count = Count("a member count");
    layout->members.resize(static_cast<size_t>(count));
    for (MemberInfo& m : layout->members)
      m.name = String();
    for (MemberInfo& m : layout->members) {
      size_t typeAt = pos_;
      uint8_t t = U8();
      switch (static_cast<BinaryType>(t)) {
        case BinaryType::Primitive:
        case BinaryType::String:
        case BinaryType::Object:
        case BinaryType::SystemClass:
        case BinaryType::Class:
          m.type = static_cast<BinaryType>(t);
          break;
        default:
          Fail("unsupported member type " + std::to_string(t) + " for '" + m.name + "'", typeAt);
      }
    }
    for (MemberInfo& m : layout->members) {
      size_t infoAt = pos_;
      if (m.type == BinaryType::Primitive) {
        uint8_t p = U8();
        if (!IsStoredPrimitive(p)) Fail("unsupported primitive type " + std::to_string(p), infoAt);
        m.primitive = static_cast<PrimitiveType>(p);
      } else if (m.type == BinaryType::SystemClass || m.type == BinaryType::Class) {
        m.className = String();
        CheckAllowed(m.className, infoAt);
        if (m.type == BinaryType::Class) {
          m.libraryId = I32();
          CheckLibrary(m.libraryId, infoAt);
        }
      }
    }
    if (withLibrary) {
      size_t libAt = pos_;
      layout->libraryId = I32();
      CheckLibrary(layout->libraryId, libAt);
    }
    return layout;
  }

  int32_t ReadObject(RecordType type, int depth) {
    size_t at = pos_ - 1;
    if (depth > options_.maxInlineDepth)
      Fail("records nest more than " + std::to_string(options_.maxInlineDepth) + " deep", at);
    int32_t id = I32();
    switch (type) {
      case RecordType::BinaryObjectString: {
        Define(id, StringObject{String()}, at);
        return id;
      }
      case RecordType::BinaryArray: {
        ArrayObject a;
        if (U8() != 0) Fail("only single-dimension arrays are read", at);
        if (I32() != 1) Fail("an array of rank other than 1", at);
        int32_t length = Count("an array length");
        size_t typeAt = pos_;
        uint8_t t = U8();
        if (t != static_cast<uint8_t>(BinaryType::SystemClass) &&
            t != static_cast<uint8_t>(BinaryType::Class))
          Fail("unsupported array item type " + std::to_string(t), typeAt);
        a.itemType = static_cast<BinaryType>(t);
        a.itemClass = String();
        CheckAllowed(a.itemClass, typeAt);
        if (a.itemType == BinaryType::Class) {
          a.itemLibraryId = I32();
          CheckLibrary(a.itemLibraryId, typeAt);
        }
        MemberInfo item{"", a.itemType, PrimitiveType::Int32, a.itemClass, a.itemLibraryId};
        a.items.reserve(static_cast<size_t>(length));
        for (int32_t i = 0; i < length; ++i)
          a.items.push_back(ReadValue(item, depth + 1));
        Define(id, std::move(a), at);
        return id;
      }
      case RecordType::ClassWithId: {
        ClassObject c;
        size_t metaAt = pos_;
        int32_t metadataId = I32();
        auto it = layouts_.find(metadataId);
        if (it == layouts_.end())
          Fail("metadata " + std::to_string(metadataId) + " is not defined", metaAt);
        c.layout = it->second;
        ReadValues(c, depth);
        Define(id, std::move(c), at);
        return id;
      }
      default: {
        ClassObject c;
        c.layout = ReadLayout(type == RecordType::ClassWithMembersAndTypes);
        layouts_.emplace(id, c.layout);
        ReadValues(c, depth);
        Define(id, std::move(c), at);
        return id;
      }
    }
  }

  void ReadValues(ClassObject& c, int depth) {
    c.values.reserve(c.layout->members.size());
    for (const MemberInfo& m : c.layout->members)
      c.values.push_back(ReadValue(m, depth + 1));
  }

  Value ReadValue(const MemberInfo& m, int depth) {
    if (m.type == BinaryType::Primitive) return ReadPrimitive(static_cast<uint8_t>(m.primitive));
    size_t at = pos_;
    uint8_t type = U8();
    while (type == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
      ReadLibrary();
      at = pos_;
      type = U8();
    }
    const bool classMember = m.type == BinaryType::SystemClass || m.type == BinaryType::Class;
    switch (static_cast<RecordType>(type)) {
      case RecordType::ObjectNull:
        return Null{};
      case RecordType::MemberReference: {
        int32_t id = I32();
        references_.emplace_back(id, at);
        return Reference{id};
      }
      case RecordType::MemberPrimitiveTyped:
        if (m.type != BinaryType::Object) Fail("a primitive in member '" + m.name + "'", at);
        return ReadPrimitive(U8());
      case RecordType::BinaryObjectString:
        if (classMember) Fail("a string in member '" + m.name + "'", at);
        return Reference{ReadObject(RecordType::BinaryObjectString, depth)};
      case RecordType::ClassWithId:
      case RecordType::SystemClassWithMembersAndTypes:
      case RecordType::ClassWithMembersAndTypes:
        if (m.type == BinaryType::String) Fail("an object in string member '" + m.name + "'", at);
        return Reference{ReadObject(static_cast<RecordType>(type), depth)};
      default:
        Fail("unsupported record type " + std::to_string(type) + " in member '" + m.name + "'", at);
    }
  }

  Document Finish() {
    for (const auto& [id, at] : references_)
      if (!doc_.objects.contains(id))
        Fail("a reference to object " + std::to_string(id) + ", which is never defined", at);
    if (!doc_.objects.contains(doc_.rootId))
      Fail("the root object " + std::to_string(doc_.rootId) + " is never defined", 1);
    return std::move(doc_);
  }

  std::string_view in_;
  size_t pos_ = 0;
  const ReadOptions& options_;
  Document doc_;
  std::unordered_map<int32_t, std::shared_ptr<const ClassLayout>> layouts_;
  std::vector<std::pair<int32_t, size_t>> references_;
};

}  // namespace

struct RecordWriter::State {
  ByteWriter w;
  std::vector<std::pair<int32_t, std::string>> libraries;  // Declared, by id.
  std::unordered_set<int32_t> librariesWritten;
  std::vector<std::pair<std::shared_ptr<const ClassLayout>, int32_t>>
      layouts;  // With their object id.

  void EnsureLibrary(int32_t id) {
    if (id == 0 || librariesWritten.contains(id)) return;
    for (const auto& [known, name] : libraries)
      if (known == id) {
        w.Record(RecordType::BinaryLibrary);
        w.I32(id);
        w.String(name);
        librariesWritten.insert(id);
        return;
      }
    throw FormatError("library " + std::to_string(id) + " was never declared", 0);
  }

  int32_t KnownLayout(const std::shared_ptr<const ClassLayout>& layout) const {
    for (const auto& [known, id] : layouts)
      if (known == layout) return id;
    for (const auto& [known, id] : layouts)
      if (*known == *layout) return id;
    return 0;
  }
};

RecordWriter::RecordWriter() : s_(std::make_unique<State>()) {}
RecordWriter::~RecordWriter() = default;

void RecordWriter::Header(int32_t rootId) {
  s_->w.Record(RecordType::SerializedStreamHeader);
  s_->w.I32(rootId);
  s_->w.I32(-1);
  s_->w.I32(1);
  s_->w.I32(0);
}

void RecordWriter::DeclareLibrary(int32_t id, std::string_view name) {
  s_->libraries.emplace_back(id, name);
}

void RecordWriter::Class(int32_t id, const std::shared_ptr<const ClassLayout>& layout) {
  ByteWriter& w = s_->w;
  if (int32_t metadataId = s_->KnownLayout(layout); metadataId != 0) {
    w.Record(RecordType::ClassWithId);
    w.I32(id);
    w.I32(metadataId);
    return;
  }
  s_->EnsureLibrary(layout->libraryId);
  for (const MemberInfo& m : layout->members)
    if (m.type == BinaryType::Class) s_->EnsureLibrary(m.libraryId);
  w.Record(layout->libraryId != 0 ? RecordType::ClassWithMembersAndTypes
                                  : RecordType::SystemClassWithMembersAndTypes);
  w.I32(id);
  w.String(layout->name);
  w.I32(static_cast<int32_t>(layout->members.size()));
  for (const MemberInfo& m : layout->members)
    w.String(m.name);
  for (const MemberInfo& m : layout->members)
    w.U8(static_cast<uint8_t>(m.type));
  for (const MemberInfo& m : layout->members) {
    switch (m.type) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        w.U8(static_cast<uint8_t>(m.primitive));
        break;
      case BinaryType::SystemClass:
        w.String(m.className);
        break;
      case BinaryType::Class:
        w.String(m.className);
        w.I32(m.libraryId);
        break;
      default:
        break;
    }
  }
  if (layout->libraryId != 0) w.I32(layout->libraryId);
  s_->layouts.emplace_back(layout, id);
}

void RecordWriter::RawPrimitive(const Primitive& p) {
  s_->w.Primitive(p);
}

void RecordWriter::TypedPrimitive(const Primitive& p) {
  s_->w.Record(RecordType::MemberPrimitiveTyped);
  s_->w.U8(static_cast<uint8_t>(PrimitiveTypeOf(p)));
  s_->w.Primitive(p);
}

void RecordWriter::String(int32_t id, std::string_view value) {
  s_->w.Record(RecordType::BinaryObjectString);
  s_->w.I32(id);
  s_->w.String(value);
}

void RecordWriter::Reference(int32_t id) {
  s_->w.Record(RecordType::MemberReference);
  s_->w.I32(id);
}

void RecordWriter::Null() {
  s_->w.Record(RecordType::ObjectNull);
}

void RecordWriter::ClassArray(int32_t id, BinaryType itemType, std::string_view itemClass,
                              int32_t itemLibraryId, int32_t length) {
  if (itemType == BinaryType::Class) s_->EnsureLibrary(itemLibraryId);
  ByteWriter& w = s_->w;
  w.Record(RecordType::BinaryArray);
  w.I32(id);
  w.U8(0);  // Single-dimension.
  w.I32(1);
  w.I32(length);
  w.U8(static_cast<uint8_t>(itemType));
  w.String(itemClass);
  if (itemType == BinaryType::Class) w.I32(itemLibraryId);
}

void RecordWriter::MessageEnd() {
  s_->w.Record(RecordType::MessageEnd);
}

std::string RecordWriter::Take() {
  return s_->w.Take();
}

PrimitiveType PrimitiveTypeOf(const Primitive& p) {
  switch (p.index()) {
    case 0:
      return PrimitiveType::Boolean;
    case 1:
      return PrimitiveType::Int32;
    case 2:
      return PrimitiveType::Int64;
    case 3:
      return PrimitiveType::Single;
    default:
      return PrimitiveType::Double;
  }
}

std::string Write(const Document& doc) {
  return DocumentWriter(doc).Run();
}

Document Read(std::string_view bytes, const ReadOptions& options) {
  return RecordReader(bytes, options).Run();
}

}  // namespace Quillmoor::DataStorage::Nrbf
