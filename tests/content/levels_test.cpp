// The level content: the tables read cleanly and hold what the game needs, malformed entries are
// reported, every human of every level can be aimed at within the level's limits, and every
// level is won with its humans' count of turns, leaving the table's slack unused.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "content/data_files.hpp"
#include "content/game/level_data.hpp"
#include "content/game/levels.hpp"
#include "content/humans/human_models.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/ticker.hpp"
#include "game/level/crowd.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/human.hpp"
#include "game/level/human_motion.hpp"
#include "game/level/input_scope.hpp"
#include "game/level/loader.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/result_popups.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;
namespace L = Content::Level;

// Two passes over the same data: the cached accessors are checked for shape and values, then the
// built-in JSON is parsed afresh with an error list, because the accessors take no such list.
TEST(LevelTables, TheShippedTablesReadWithoutErrorsAndHoldEveryMapsTurns) {
  std::vector<std::string> errors;
  const auto levels = L::Levels();
  ASSERT_GE(levels.size(), 12u);
  std::set<int> kinds;
  for (size_t i = 0; i < levels.size(); ++i) {
    // Maps are numbered from 1 with no gaps and stored in order, so index 0 is map 1 and
    // `levels[i]` lines up with `turns.base[i]` below.
    EXPECT_EQ(levels[i].map, static_cast<int>(i) + 1);
    EXPECT_GE(levels[i].humans.size(), 1u);
    EXPECT_LE(levels[i].humans.size(), 6u);
    for (const auto& h : levels[i].humans)
      kinds.insert(h.kind);
  }
  EXPECT_EQ(kinds.size(), 5u) << "every kind of human appears";
  const L::TurnTables& turns = L::Turns();
  // One entry past the last map: the map rule plays a map only while it is below the count.
  ASSERT_EQ(turns.base.size(), levels.size() + 1);
  ASSERT_EQ(turns.unlimited.size(), levels.size() + 1);
  ASSERT_EQ(turns.bonus.size(), 15u);
  // The base table is indexed from zero while maps count from 1. A map with 3 humans needs a base
  // of at least 4, since one turn is spent on each human.
  for (size_t i = 0; i < levels.size(); ++i)
    EXPECT_GT(turns.base[i], static_cast<int>(levels[i].humans.size()))
        << "map " << i + 1 << " leaves a turn of slack even without a bonus";
  const auto& hands = L::Hands();
  ASSERT_GE(hands.size(), 6u);
  // The hands keep an order of their own, not one sorted by Id: Id 7 comes first and Id 1 second.
  EXPECT_EQ(hands[0].Id, 7);
  EXPECT_EQ(hands[1].Id, 1);
  for (const auto& h : hands) {
    EXPECT_FALSE(h.NameHand.empty());
    EXPECT_FALSE(h.stencils.empty());
  }
  // The readers report nothing on the shipped files.
  for (const char* name : {"levels.json", "turn_tables.json", "hands.json", "price_lists.json"})
    ASSERT_TRUE(Content::Data::BuiltIn(name)) << name;
  // One list collects the messages of all four readers, so the single check at the end covers
  // every file. The asserts above must come first, because each result is dereferenced here.
  L::ParseLevels(*Content::Data::BuiltIn("levels.json"), &errors);
  L::ParseTurnTables(*Content::Data::BuiltIn("turn_tables.json"), &errors);
  L::ParseHands(*Content::Data::BuiltIn("hands.json"), &errors);
  L::ParsePriceLists(*Content::Data::BuiltIn("price_lists.json"), &errors);
  // gtest evaluates the streamed message only when the check fails, so `front()` is not called on
  // an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// Each case feeds the reader one small table and checks both how many levels survive and why the
// others were dropped.
TEST(LevelTables, AMalformedLevelIsSkippedWithTheReason) {
  // This valid entry serves twice: alone it must pass without errors, and listed twice it must
  // leave one level plus a message, so a repeated map costs only the repeat.
  const std::string good =
      R"({"map": 1, "humans": [{"kind": "Willy", "position": [0, 0, 10]}], "cage": {"position": [5, 0, 10]}})";
  // `levels` is just the JSON array; the loop wraps it in the outer object. `reason` is a fragment
  // of the expected message and `kept` the number of levels that must remain.
  struct Case {
    std::string levels;
    const char* reason;
    size_t kept;
  } cases[] = {
      {"[" + good + "]", "", 1},
      {R"([{"map": 1, "humans": [{"kind": "Bob", "position": [0, 0, 10]}], "cage": {"position": [5, 0, 10]}}])",
       "needs a \"kind\"", 0},
      {R"([{"map": 1, "humans": [], "cage": {"position": [5, 0, 10]}}])", "1 to 6 humans", 0},
      {R"([{"map": 1, "humans": [{"kind": "Willy", "position": [0, 0, 10]}]}])", "needs a \"cage\"",
       0},
      {R"([{"map": 1, "humans": [{"kind": "Willy", "position": [0, 0]}], "cage": {"position": [5, 0, 10]}}])",
       "must be [x, y, z]", 0},
      {"[" + good + ", " + good + "]", "repeats map 1", 1},
      {R"([{"map": 2, "humans": [{"kind": "Willy", "position": [0, 0, 10]}], "cage": {"position": [5, 0, 10]}}])",
       "map 1 is missing", 0},
      {R"([{"map": 1, "sky": "blue", "humans": [{"kind": "Willy", "position": [0, 0, 10]}], "cage": {"position": [5, 0, 10]}}])",
       "\"sky\" must be a colour", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    auto levels = L::ParseLevels("{\"levels\": " + c.levels + "}", &errors);
    EXPECT_EQ(levels.size(), c.kept) << c.levels;
    if (*c.reason == '\0') {
      EXPECT_TRUE(errors.empty()) << errors.front();
      continue;
    }
    // A fragment found in any of the messages is enough, so the reader may add context around it
    // or report further problems.
    bool found = false;
    for (const auto& e : errors)
      found = found || e.find(c.reason) != std::string::npos;
    EXPECT_TRUE(found) << c.reason << " in " << (errors.empty() ? "(nothing)" : errors.front());
  }
  std::vector<std::string> errors;
  // Only the number of messages counts here: the reader has to go on after its first complaint,
  // since one message would not satisfy the check.
  L::ParseTurnTables(
      R"({"m_ConfigLevel": [3, 0], "m_ConfigLevelUnlimited": [9], "m_ConfigLevelBonus": [1]})",
      &errors);
  EXPECT_GE(errors.size(), 2u);
  // A digit outside 0-9 and a-f makes the colour unreadable, while upper and lower case may be
  // mixed: "#FFa000" equals 0xffa000.
  EXPECT_FALSE(L::ParseColor("#12345g"));
  EXPECT_TRUE(L::ParseColor("#FFa000") == Color::FromHex(0xffa000));
}

// Replacement files are written to a temporary override directory and the tables reloaded. The
// fallback is recognised by the table sizes noted before any override, together with the logged
// error.
TEST(LevelTables, AReplacementThatGivesNothingToPlayWithFallsBackToTheBuiltInTable) {
  const size_t builtIn = L::Levels().size();
  const size_t builtInHands = L::Hands().size();
  TestSupport::TempDir dir;
  const struct {
    const char* what;
    const char* levels;
    const char* hands;
    const char* error;
  } cases[] = {
      {"not JSON", "{\"levels\": [", "[]", "' (it is not JSON); the built-in one is used"},
      {"no level that reads", R"({"levels": [{"map": 1}]})", R"({"hands": []})",
       "' gives nothing to play with; the built-in one is used"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
    // closed before the reload reads it. The second case overwrites the files of the first.
    std::ofstream(dir.File("levels.json")) << c.levels;
    std::ofstream(dir.File("hands.json")) << c.hands;
    Content::Data::SetOverrideDirectory(dir.Path());
    LogCapture log;
    L::ReloadTables();
    EXPECT_EQ(L::Levels().size(), builtIn);
    EXPECT_EQ(L::Hands().size(), builtInHands);
    EXPECT_TRUE(log.Contains(LogLevel::Error, dir.File("levels.json") + c.error));
    // Only the file name is required for the hands. In the first case their text, "[]", is itself
    // valid JSON, so the message expected for the levels need not fit them.
    EXPECT_TRUE(log.Contains(LogLevel::Error, dir.File("hands.json")));
  }
  // The tables are shared with the other tests in the process, so they are reloaded without the
  // temporary directory before `dir` goes out of scope.
  Content::Data::SetOverrideDirectory("");
  L::ReloadTables();
}

// Plays real levels in a simulated world. `SetUp` prepares the saved data and the game manager,
// `Open` loads a map, and tests then aim by setting the camera's local angles from
// `LocalAngles(Chest(h))` and fire with `OnClickAttack`.
class LevelPlayTest : public TestSupport::WorldTest {
 protected:
  // The order matters: the base world comes first, the saved data exists before the manager is
  // instantiated, and the levels are registered before `Open` loads one by scene name.
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(1080, 1920);
    DataLocal::GameData::Data =
        std::make_unique<DataLocal::GameDataLocal>(DataLocal::GameData::GetGameData());
    auto& d = *DataLocal::GameData::Data;
    d.IsFinishTutorial = true;
    d.IsTutorialInGame = true;
    d.DateTimeLogin = DataLocal::DateTime::UtcNow();
    Assets::Create<Quillmoor::Core::Ticker>("Ticker")->Validate();
    Content::Game::RegisterLevels();
    Content::Game::GameManagerTemplate()->Instantiate();
    Frames(1);
  }
  // Undone in reverse: the saved data is released while the world still exists.
  void TearDown() override {
    DataLocal::GameData::Data.reset();
    WorldTest::TearDown();
  }
  // The saved level numbers are set before the scene loads, so both already name the requested
  // map. The frames run here because callers inspect the device and the humans straight away.
  void Open(int map) {
    DataLocal::GameData::Data->CurrentLevel = map;
    DataLocal::GameData::Data->CurrentLevelMap = map;
    SceneManager::LoadScene(Content::Game::LevelSceneName(map));
    Frames(2);
  }
  static Velora::GameManager* Gm() { return Velora::GameManager::instance.Get(); }
  static HoldHuman* Device() { return Gm()->Device(); }
  // Turns the camera to `point` as the aiming input would leave it: local pitch and yaw only.
  static Vector3 LocalAngles(const Vector3& point) {
    // The direction is taken into the device's space, not the camera's, so the result does not
    // depend on where the camera currently looks. One human after another can be aimed at without
    // resetting it.
    Transform* device = Device()->GetTransform();
    const Vector3 eye = Device()->cameraMain->GetTransform()->GetPosition();
    const Vector3 local = device->InverseTransformDirection(point - eye);
    const Vector3 e = Quaternion::LookRotation(local).EulerAngles();
    // Callers compare the absolute angle with a limit, so a slight turn the other way must come
    // out as a small negative number and not as one near 360. Roll is left at zero.
    return {InputScope::RoundAngle(e.x), InputScope::RoundAngle(e.y), 0};
  }
  // The offset is along the world's up axis, so the point is 0.3 above the human's position
  // whichever way it faces.
  static Vector3 Chest(const Velora::Human* h) {
    return h->GetTransform()->GetPosition() + Vector3(0, 0.3f, 0);
  }
};

TEST_F(LevelPlayTest, EveryHumanOfEveryLevelCanBeAimedAtWithinTheLevelsLimits) {
  for (const L::LevelLayout& layout : L::Levels()) {
    // The capture starts before the level opens, so errors logged while loading count too.
    LogCapture log;
    Open(layout.map);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "map " << layout.map;
    ASSERT_EQ(Gm()->GetCurrentHuman(), static_cast<int>(layout.humans.size()));
    ASSERT_TRUE(Device()->m_Cage) << "map " << layout.map;
    ASSERT_TRUE(Device()->m_Hand);
    InputScope* aiming = Device()->GetComponentInChildren<InputScope>(true);
    for (const auto& ref : Gm()->m_Humans) {
      Velora::Human* h = ref.Get();
      const Vector3 a = LocalAngles(Chest(h));
      EXPECT_LE(std::fabs(a.x), aiming->limitAnglesX)
          << "map " << layout.map << " " << h->GetName();
      EXPECT_LE(std::fabs(a.y), aiming->limitAnglesY)
          << "map " << layout.map << " " << h->GetName();
      Transform* eye = Device()->cameraMain->GetTransform();
      eye->SetLocalEulerAngles(a);
      RaycastHit hit;
      // The ray tests every layer and stops at the first collider, so scenery or the cage in front
      // of a human fails the test. The collider may sit on a child object, hence the search
      // through its parents.
      ASSERT_TRUE(
          Physics::Raycast(eye->GetPosition(), eye->Forward(), hit, 100.0f, Physics::kAllLayers));
      EXPECT_EQ(hit.collider->GetComponentInParent<Velora::Human>(), h)
          << "map " << layout.map << ": " << hit.collider->GetName() << " is in the way of "
          << h->GetName();
    }
  }
}

TEST_F(LevelPlayTest, NoHumanStartsHiddenBehindTheClaw) {
  for (const L::LevelLayout& layout : L::Levels()) {
    Open(layout.map);
    Camera* camera = Device()->cameraMain.Get();
    ASSERT_NE(camera, nullptr);
    // The part of the screen the claw covers as the level opens, from its meshes' boxes.
    Vector2 lo{1, 1}, hi{0, 0};
    // The rectangle starts inside out, low corner at 1 and high corner at 0, and each projected
    // corner widens it. Corners at x 0.4 and 0.6 give 0.4 to 0.6; with no mesh at all it stays
    // inverted and the assert below fails.
    for (MeshFilter* f : Device()->m_Hand->GetComponentsInChildren<MeshFilter>()) {
      if (!f->GetMesh()) continue;
      const Bounds b = f->GetMesh()->GetBounds();
      // The three bits of `corner` choose the maximum or minimum on x, y and z. Corner 5 is binary
      // 101, which gives maximum x, minimum y, maximum z.
      for (int corner = 0; corner < 8; ++corner) {
        const Vector3 local{corner & 1 ? b.Max().x : b.Min().x, corner & 2 ? b.Max().y : b.Min().y,
                            corner & 4 ? b.Max().z : b.Min().z};
        const Vector3 v = camera->WorldToViewportPoint(f->GetTransform()->TransformPoint(local));
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
      }
    }
    ASSERT_LT(lo.x, hi.x) << "map " << layout.map << ": the claw is drawn";
    for (const auto& ref : Gm()->m_Humans) {
      const Vector3 v = camera->WorldToViewportPoint(Chest(ref.Get()));
      if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) continue;  // Found by turning.
      // The rectangle encloses the boxes of all the claw's meshes, so it is larger than the
      // visible outline and the check is stricter than what a player would see.
      EXPECT_FALSE(v.x > lo.x && v.x < hi.x && v.y > lo.y && v.y < hi.y)
          << "map " << layout.map << ": " << ref->GetName() << " starts behind the claw";
    }
  }
}

TEST_F(LevelPlayTest, EveryLevelIsWonWithOneTurnPerHuman) {
  for (const L::LevelLayout& layout : L::Levels()) {
    LogCapture log(true);
    Open(layout.map);
    // `m_MaxTurn` counts down as turns are used. With 3 humans and 5 turns, `spare` is 2, and the
    // same 2 must be left at the end.
    const int spare = Device()->m_MaxTurn - static_cast<int>(layout.humans.size());
    ASSERT_GT(spare, 0) << "map " << layout.map;
    Transform* eye = Device()->cameraMain->GetTransform();
    for (size_t n = 0; n < layout.humans.size(); ++n) {
      // A shot is fired only once the claw has stopped moving. The aim is computed anew just
      // before each click, because the next human may be walking.
      ASSERT_TRUE(World().RunUntil([] { return !Device()->IsMoveHand(); }, 15.0f));
      Frames(15);
      Velora::Human* h = Gm()->GetHuman();
      ASSERT_NE(h, nullptr);
      eye->SetLocalEulerAngles(LocalAngles(Chest(h)));
      Device()->OnClickAttack();
    }
    // The win is observed through the log. For 3 humans the line must read "OpenPopUpReward(isWin
    // true, humanCage 3)", so a win with fewer caged would fail.
    ASSERT_TRUE(World().RunUntil([&] { return log.Contains("OpenPopUpReward"); }, 20.0f))
        << "map " << layout.map;
    EXPECT_TRUE(log.Contains("OpenPopUpReward(isWin true, humanCage " +
                             std::to_string(layout.humans.size()) + ")"))
        << "map " << layout.map;
    EXPECT_FALSE(log.Contains("OpenPopUpMoreChance")) << "map " << layout.map;
    EXPECT_EQ(Device()->m_MaxTurn, spare);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "map " << layout.map;
  }
}

// What a human's animation shows follows what it does: walking, standing, panicking while the
// claw is out, struggling in it, then rolling up and sitting in the cage.
TEST_F(LevelPlayTest, HumansWalkStandPanicStruggleAndSitAsTheLevelGoesOn) {
  using State = Velora::HumanMotion::State;
  Open(5);  // Willy walks; the others stand.
  Frames(5);
  auto motionOf = [](Velora::Human* h) { return h->GetComponent<Velora::HumanMotion>(); };
  auto clipOf = [&](Velora::Human* h) { return motionOf(h)->animator->currentClipData->Name(); };
  Velora::Human* walker = nullptr;
  Velora::Human* target = nullptr;
  for (const auto& ref : Gm()->m_Humans) {
    Velora::Human* h = ref.Get();
    ASSERT_NE(motionOf(h), nullptr);
    ASSERT_TRUE(motionOf(h)->animator->IsRunning()) << h->GetName();
    // A human with a `m_Target` is one that walks. The first without one becomes the target, which
    // keeps the walker free to show how the others react.
    if (h->m_Target) {
      walker = h;
      EXPECT_EQ(clipOf(h), "Walk");
    } else {
      if (target == nullptr) target = h;
      EXPECT_TRUE(clipOf(h) == "Idle" || clipOf(h) == "Wave") << clipOf(h);
    }
  }
  ASSERT_NE(walker, nullptr);
  ASSERT_NE(target, nullptr);
  // Now and then a standing human waves, and goes back to idling.
  bool waved = false;
  ASSERT_TRUE(World().RunUntil([&] { return waved = clipOf(target) == "Wave"; }, 20.0f));
  EXPECT_TRUE(World().RunUntil([&] { return clipOf(target) == "Idle"; }, 5.0f));

  Device()->cameraMain->GetTransform()->SetLocalEulerAngles(LocalAngles(Chest(target)));
  Device()->OnClickAttack();
  Frames(3);
  EXPECT_EQ(clipOf(walker), "Panic") << "while the claw is out";
  // The catch is noticed by the target no longer being live; the two frames after it let the
  // motion state and the clip follow.
  ASSERT_TRUE(World().RunUntil([&] { return !target->IsLive(); }, 3.0f));
  Frames(2);
  EXPECT_EQ(motionOf(target)->GetState(), State::Struggle);
  EXPECT_EQ(clipOf(target), "Struggle");
  ASSERT_TRUE(World().RunUntil([&] { return motionOf(target)->GetState() == State::Caged; }, 6.0f));
  EXPECT_EQ(clipOf(target), "Sit Up");
  // Being carried may tilt the human, so its up axis must be back within one degree of vertical
  // once caged.
  EXPECT_LT(Vector3::Angle(target->GetTransform()->Up(), Vector3::Up()), 1.0f) << "sat upright";
  ASSERT_TRUE(World().RunUntil([&] { return clipOf(target) == "Sit"; }, 2.0f));
  ASSERT_TRUE(World().RunUntil([] { return !Device()->IsMoveHand(); }, 10.0f));
  Frames(2);
  EXPECT_NE(clipOf(walker), "Panic") << "the claw is back";
  EXPECT_EQ(clipOf(target), "Sit") << "and the caged one stays seated";
}

TEST_F(LevelPlayTest, TheStadiumsThousandsOfSpectatorsDrawInAFewCallsAndCheerACage) {
  Open(12);
  Crowd* crowd = nullptr;
  for (Crowd* c : GameObject::FindObjectsOfType<Crowd>(false))
    crowd = c;
  ASSERT_NE(crowd, nullptr);
  // The lower bound keeps the draw call check meaningful: few calls prove nothing for a small
  // crowd.
  ASSERT_GE(crowd->spectators.size(), 2000u);
  for (const auto& ref : crowd->spectators)
    ASSERT_TRUE(ref->IsRunning());
  Frames(2);
  const RenderFrame& f = Renderer::LastFrame();
  // Spectators are recognised in the frame by the mesh they share with the first one. `runs`
  // counts instanced draws and `drawn` their instances: two runs of 400 give 2 and 800.
  const auto spectatorMesh = crowd->spectators.front()->bakedData->Mesh().get();
  size_t runs = 0, drawn = 0;
  for (const CameraPass& pass : f.passes)
    for (const InstancedDraw& run : pass.instanced)
      if (run.mesh->get() == spectatorMesh) {
        ++runs;
        drawn += run.count;
      }
  EXPECT_GE(drawn, 600u) << "the middle of the stands is in view; the rest as the view turns";
  EXPECT_LE(runs, Content::Humans::SpectatorPalettes().size()) << "a call per look";

  Velora::Human* h = Gm()->GetHuman();
  Device()->cameraMain->GetTransform()->SetLocalEulerAngles(LocalAngles(Chest(h)));
  Device()->OnClickAttack();
  // This relies on map 12 opening with six humans; with five, the wait would end before anything
  // was caught.
  ASSERT_TRUE(World().RunUntil([] { return Gm()->GetCurrentHuman() == 5; }, 3.0f));
  Seconds(1.5f);
  size_t cheering = 0;
  for (const auto& ref : crowd->spectators)
    cheering += ref->currentClipData->Name() == "Cheer";
  EXPECT_GT(cheering, crowd->spectators.size() / 2) << "the stands cheer the catch";
}

// No level is opened: `NextMap` is simply followed for twice as many wins as there are maps.
// Comparing sets ignores repeats, yet fails both on a map never reached and on one the table
// lacks.
TEST_F(LevelPlayTest, WinningOnFromMapOneVisitsEveryMap) {
  const int maxMap = Gm()->MaxMap();
  std::set<int> visited;
  int map = 1;
  for (int won = 0; won < 2 * maxMap; ++won) {
    visited.insert(map);
    map = PopUpReward::NextMap(map, maxMap);
  }
  std::set<int> maps;
  for (const L::LevelLayout& layout : L::Levels())
    maps.insert(layout.map);
  EXPECT_EQ(visited, maps);
}

TEST_F(LevelPlayTest, TheReticleShowsWhileAimingAndNotWhileTheCameraWatchesTheCage) {
  Open(2);
  Image* reticle = nullptr;
  for (Image* i : Gm()->GetComponentsInChildren<Image>(true))
    if (i->GetName() == "Reticle") reticle = i;
  ASSERT_NE(reticle, nullptr);
  Frames(2);
  EXPECT_TRUE(reticle->IsEnabled()) << "aiming";
  Transform* eye = Device()->cameraMain->GetTransform();
  eye->SetLocalEulerAngles(LocalAngles(Chest(Gm()->GetHuman())));
  Device()->OnClickAttack();  // The first of two humans: it is caged in full view.
  bool hiddenWhileAway = false;
  ASSERT_TRUE(World().RunUntil(
      [&] {
        // The camera counts as away once it is more than 1 unit from its parent's origin; (0, 0.6,
        // 0.9) has a squared length of 1.17 and qualifies. The wait ends at the first such frame
        // with the reticle off, and times out if there is none.
        if (eye->GetLocalPosition().SqrMagnitude() > 1.0f) hiddenWhileAway = !reticle->IsEnabled();
        return hiddenWhileAway;
      },
      10.0f));
  ASSERT_TRUE(World().RunUntil([] { return !Device()->IsMoveHand(); }, 15.0f));
  Frames(30);
  EXPECT_TRUE(reticle->IsEnabled()) << "back at the device";
}

}  // namespace
