// Feeds arbitrary text to the save record's reader and its range repair: it may refuse the text,
// never crash or hang; whatever it keeps lies within the rules once repaired, a second repair
// finds nothing to mend, and the record writes out and reads back to the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/save/record_rules.hpp"
#include "game/save/save_json.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace DataLocal;
using Codec = JsonCodec<GameDataLocal>;
using FuzzSupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> notes;
  auto record = Codec::Read(text, nullptr, &notes);
  if (!record) return 0;
  const RecordRules rules{20, {1, 2, 3, 4, 5, 6}};
  RepairRanges(*record, rules);
  const GameDataLocal& d = *record;
  Check(d.CurrentLevel >= 1 && d.CurrentLevel <= RecordRules::kMaxLevel, "a level in range");
  Check(d.CurrentLevelMap >= 1 && d.CurrentLevelMap <= rules.maps, "a map that exists");
  Check(std::isfinite(d.Coin) && d.Coin >= 0 && d.Coin <= RecordRules::kMaxCoin, "a balance");
  Check(!d.OwnHands.empty(), "an owned hand");
  Check(d.IndexSlot >= 0 && static_cast<size_t>(d.IndexSlot) < d.SlotHands.size() &&
            d.SlotHands[static_cast<size_t>(d.IndexSlot)] != nullptr,
        "a selected slot");
  GameDataLocal again = *record;
  Check(RepairRanges(again, rules).empty(), "a repaired record needs no second repair");

  const std::string once = Codec::Write(*record);
  std::vector<std::string> reread;
  auto back = Codec::Read(once, nullptr, &reread);
  Check(back && reread.empty() && Codec::Write(*back) == once, "a written record reads back");
  return 0;
}
