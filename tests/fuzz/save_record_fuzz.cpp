// Feeds arbitrary text to the save record's reader: it may refuse it, never crash or hang;
// whatever it accepts must write out and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/save/save_json.hpp"

using Codec = DataLocal::JsonCodec<DataLocal::GameDataLocal>;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto record = Codec::Read(text);
  if (!record) return 0;
  const std::string once = Codec::Write(*record);
  auto again = Codec::Read(once);
  if (!again || Codec::Write(*again) != once) std::abort();
  return 0;
}
