// The record layer of the binary object-graph stream (MS-NRBF): a small document model of class,
// string and array objects by id, a writer that lays it out as records, and a safe reader.
//
// The reader accepts only the records and member kinds the key-value store writes and only the
// class names it is given; it checks every size read from the stream against the bytes left
// before allocating, rejects duplicate and dangling object ids, and throws FormatError (never
// crashes) on anything else. Cycles and shared objects are the mapping layer's to judge.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace Quillmoor::DataStorage::Nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

// Thrown for any stream that is not one this layer reads or writes; `Offset()` is the byte at
// which reading stopped (0 for the writer).
class FormatError : public std::runtime_error {
 public:
  FormatError(const std::string& what, size_t offset) : std::runtime_error(what), offset_(offset) {}
  size_t Offset() const { return offset_; }

 private:
  size_t offset_;
};

// The primitive kinds the store keeps: Boolean, Int32, Int64, Single and Double.
using Primitive = std::variant<bool, int32_t, int64_t, float, double>;
PrimitiveType PrimitiveTypeOf(const Primitive& p);

struct Null {
  friend bool operator==(Null, Null) = default;
};
struct Reference {
  int32_t id = 0;
  friend bool operator==(Reference, Reference) = default;
};
// What a member or an array item holds: nothing, a primitive, or another object of the document.
using Value = std::variant<Null, Primitive, Reference>;

struct MemberInfo {
  std::string name;
  BinaryType type = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Int32;  // For Primitive members.
  std::string className;                           // For SystemClass and Class members.
  int32_t libraryId = 0;                           // For Class members.
  friend bool operator==(const MemberInfo&, const MemberInfo&) = default;
};

// A class's name, library (0 for a system class) and members; shared by every object written
// with the same layout.
struct ClassLayout {
  std::string name;
  int32_t libraryId = 0;
  std::vector<MemberInfo> members;
  friend bool operator==(const ClassLayout&, const ClassLayout&) = default;
};

struct ClassObject {
  std::shared_ptr<const ClassLayout> layout;
  std::vector<Value> values;  // One per member, in layout order.
  // Value types (the dictionary's pairs) are written in place where they are referenced.
  bool valueType = false;
};

struct StringObject {
  std::string value;
};

// A single-dimension array whose items are instances of one class (or null).
struct ArrayObject {
  BinaryType itemType = BinaryType::SystemClass;
  std::string itemClass;
  int32_t itemLibraryId = 0;
  std::vector<Value> items;
};

using Object = std::variant<ClassObject, StringObject, ArrayObject>;

struct Document {
  int32_t rootId = 1;
  std::map<int32_t, std::string> libraries;
  std::unordered_map<int32_t, Object> objects;
};

// Writes records one after another; the caller lays out the object graph (Write does it for a
// Document). A class's metadata is written with its first object and referred to by later objects
// of the same layout; a library's record goes right before the first class that needs it.
class RecordWriter {
 public:
  RecordWriter();
  ~RecordWriter();
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  void Header(int32_t rootId);
  // Names library `id`; its record is written when a class first needs it.
  void DeclareLibrary(int32_t id, std::string_view name);
  // A class record; its member values must follow, in layout order.
  void Class(int32_t id, const std::shared_ptr<const ClassLayout>& layout);
  // The value of a member declared Primitive: its bytes alone.
  void RawPrimitive(const Primitive& p);
  // A primitive in a member of another kind (a boxed value).
  void TypedPrimitive(const Primitive& p);
  void String(int32_t id, std::string_view value);
  void Reference(int32_t id);
  void Null();
  // A single-dimension array of class instances; its `length` items must follow.
  void ClassArray(int32_t id, BinaryType itemType, std::string_view itemClass,
                  int32_t itemLibraryId, int32_t length);
  void MessageEnd();
  // The bytes written so far; the writer is empty afterwards.
  std::string Take();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// The records for `doc`: header, objects from the root outwards (each library before its first
// class, metadata reused for later objects of the same layout, strings and value types in
// place), message end. Throws FormatError for a document that cannot be laid out.
std::string Write(const Document& doc);

struct ReadOptions {
  // Class names the stream may use; any other name is rejected.
  const std::unordered_set<std::string>* allowedClasses = nullptr;
  // How deeply records may nest inside members (pairs in an array, strings in a pair, ...).
  int maxInlineDepth = 16;
};

Document Read(std::string_view bytes, const ReadOptions& options);

}  // namespace Quillmoor::DataStorage::Nrbf
