// The daily reward popup as authored: the calendar marks the day the next claim pays; a table
// that cannot be read pays the days their default.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/game/screens/screens.hpp"
#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/save/game_data.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;

class DailyRewardContentTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    DataLocal::GameData::Data =
        std::make_unique<DataLocal::GameDataLocal>(DataLocal::GameData::GetGameData());
    // The popup's coin effect listens on the game dispatcher, which lives on a host object.
    host_ = GameObject::Create("GameManager");
    host_->DontDestroyOnLoad();
    Ref<GameObject> host = host_;
    EventDispatcher::SetHost([host] { return host.Get(); });
    Content::Game::Screens::RegisterTemplates();
  }
  void TearDown() override {
    world_.reset();
    EventDispatcher::SetHost(nullptr);
    DataLocal::GameData::Data.reset();
    WorldTest::TearDown();
  }
  // Which days (1-based) show the "today" ring in a popup opened with `claimed` days claimed.
  std::vector<int> RingedDays(int claimed) {
    DataLocal::GameData::Data->DayReward = claimed;
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* popup =
        Template::Find(Content::Game::Screens::kDailyRewardUI)->Instantiate(canvas->GetTransform());
    Frames(1);
    std::vector<int> ringed;
    int day = 0;
    for (Transform* child : popup->GetTransform()->Find("Card")->Children()) {
      if (child->GetName() != "Today") continue;
      ++day;
      if (Transform* art = child->Find("Ring"); art && art->GetGameObject()->ActiveSelf())
        ringed.push_back(day);
    }
    Object::Destroy(canvas);
    Frames(1);
    return ringed;
  }
  GameObject* host_ = nullptr;
};

TEST_F(DailyRewardContentTest, TheDayTheNextClaimPaysIsRingedAndNoOtherOne) {
  EXPECT_EQ(RingedDays(0), std::vector<int>{1});
  EXPECT_EQ(RingedDays(3), std::vector<int>{4});
  EXPECT_EQ(RingedDays(6), std::vector<int>{7});
  EXPECT_TRUE(RingedDays(7).empty()) << "every day claimed: nothing left to ring";
}

TEST(DailyRewardTable, ADayThatCannotBeReadLeavesEveryDayItsDefault) {
  for (const char* table : {R"({"days": [{"coinReward": 106666666666666666666666660}]})",
                            R"({"days": [{"coinReward": 50, "indexHand": 1.5}]})",
                            R"({"days": [5]})", R"({"days": [{"coinReward": -10}]})"}) {
    LogCapture log;
    const auto days = Content::Game::Screens::ParseDailyRewards(table);
    ASSERT_EQ(days.size(), 7u) << table;
    EXPECT_EQ(days[0].coinReward, 100) << table;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "daily_rewards.json cannot be read")) << table;
  }
  const auto days = Content::Game::Screens::ParseDailyRewards(
      R"({"days": [{"coinReward": 250, "indexSticker": 4}]})");
  EXPECT_EQ(days[0].coinReward, 250);
  EXPECT_EQ(days[0].indexSticker, 4);
  EXPECT_EQ(days[0].indexHand, -1);
  EXPECT_EQ(days[1].coinReward, 100);
}

}  // namespace
