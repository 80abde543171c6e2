// Feeds arbitrary bytes to the key-value store's reader: it may refuse them, never crash, hang or
// exhaust memory; whatever it accepts must write out and read back to the same store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/storage/persistent_data_format.hpp"

using namespace Quillmoor::DataStorage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  PersistentDataPtr store;
  try {
    store = BinaryFormat::Deserialize(bytes);
  } catch (const Nrbf::FormatError&) {
    return 0;
  }
  if (!store) return 0;
  const std::string once = BinaryFormat::Serialize(*store);
  PersistentDataPtr again = BinaryFormat::Deserialize(once);
  if (!again || BinaryFormat::Serialize(*again) != once) std::abort();
  return 0;
}
