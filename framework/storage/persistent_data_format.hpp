// How a PersistentData maps onto binary object-graph records: the root object with its inherited
// dictionary, the dictionary's serialisation members, the key-value pair array, and the record
// of every kind of stored value. The record layer itself is in nrbf.hpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/storage/nrbf.hpp"
#include "framework/storage/persistent_data.hpp"

namespace Quillmoor::DataStorage::BinaryFormat {

// The library that holds the game's own stored classes.
extern const std::string kLibraryName;
extern const std::string kPersistentDataClass;
// The member name of the dictionary inherited from AbstractPersistentData.
extern const std::string kDataMember;
extern const std::string kDictionaryClass;
extern const std::string kComparerClass;
extern const std::string kPairClass;
extern const std::string kPairArrayClass;
extern const std::string kShortDoubleClass;
extern const std::string kVectorClass;

// Children may nest this deep; deeper data is refused on write as well as on read, so that a
// save never produces a file its own reader rejects.
inline constexpr int kMaxNesting = 100;

// The whole stream for `data`. Throws Nrbf::FormatError for children nested too deeply (which
// includes a child that contains itself).
std::string Serialize(const PersistentData& data);

// The root PersistentData of a stream, or nullptr when its root is another kind of object.
// Throws Nrbf::FormatError for a stream that is not a well-formed store: unknown types, bad
// layouts, cycles or objects shared where the store never shares them, null or repeated keys.
PersistentDataPtr Deserialize(std::string_view bytes);

}  // namespace Quillmoor::DataStorage::BinaryFormat
