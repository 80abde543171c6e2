// Feeds arbitrary text to each data table's reader (a table given with --content), and to the
// baked animations' clip lists: the first byte picks the table ('0' to '8'), the rest is its
// text. A reader may find nothing usable, never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/game/level_data.hpp"
#include "content/game/screens/screens.hpp"
#include "content/humans/baked_humans.hpp"
#include "engine/core/core.hpp"
#include "framework/ads/ads_settings.hpp"
#include "framework/analytics/analytics_settings.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace L = Content::Level;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::Setup();
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> errors;
  const int table = data[0] >= '0' && data[0] <= '8' ? data[0] - '0' : data[0] % 9;
  switch (table) {
    case 0:
      for (const L::LevelLayout& l : L::ParseLevels(text, &errors))
        FuzzSupport::Check(!l.humans.empty() && l.humans.size() <= 6, "a level with humans");
      break;
    case 1:
      L::ParseTurnTables(text, &errors);
      break;
    case 2:
      L::ParseHands(text, &errors);
      break;
    case 3:
      L::ParsePriceLists(text, &errors);
      break;
    case 4:
      Quillmoor::Ads::ParseAdsSettings(text);
      break;
    case 5:
      Quillmoor::Analytics::ParseAnalyticsSettings(text);
      break;
    case 6:
      FuzzSupport::Check(Content::Game::Screens::ParseDailyRewards(text).size() == 7,
                         "seven reward days");
      break;
    case 7: {
      // Entries are assets of a world; each input's go with its world.
      Engine::World world;
      Quillmoor::RemoteConfig::LoadConfigs(text);
      break;
    }
    default: {
      Content::Humans::ClipList list;
      std::string error;
      if (!Content::Humans::ParseClipList(text, &list, &error))
        FuzzSupport::Check(!error.empty(), "a clip list refused says why");
      break;
    }
  }
  return 0;
}
