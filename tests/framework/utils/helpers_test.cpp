// Delays, transform helpers, time stamps, money texts, camera fitting and small containers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/ui/ui.hpp"
#include "framework/utils/camera_extra.hpp"
#include "framework/utils/extensions.hpp"
#include "framework/utils/game_utils.hpp"
#include "framework/utils/input_utils.hpp"
#include "framework/utils/mono_singleton.hpp"
#include "framework/utils/multi_key_dictionary.hpp"
#include "framework/utils/simple_math.hpp"
#include "framework/utils/time_utils.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Utils;
using Engine::GameObject;
using Root::Scripts::Pattern::GameUtils;

namespace {

class Host : public Engine::Behaviour {};

class HelpersTest : public TestSupport::WorldTest {
 protected:
  Host* MakeHost() { return GameObject::Create("Host")->AddComponent<Host>(); }
};

TEST_F(HelpersTest, ARealTimeDelayCompletesWhileGameTimeIsStopped) {
  Host* h = MakeHost();
  int real = 0, game = 0;
  MonoBehaviorExtension::Delay(h, 0.5f, true, [&] { ++real; });
  MonoBehaviorExtension::Delay(h, 0.5f, false, [&] { ++game; });
  Engine::Time::SetTimeScale(0.0f);
  Seconds(0.4f);
  EXPECT_EQ(real, 0);
  Seconds(0.2f);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 0);
  Engine::Time::SetTimeScale(1.0f);
  Seconds(0.6f);
  EXPECT_EQ(game, 1);
}

TEST_F(HelpersTest, FrameDelaysWaitTheirFramesAndZeroCallsAtOnce) {
  Host* h = MakeHost();
  std::vector<std::string> calls;
  MonoBehaviorExtension::Delay(h, 0, [&] { calls.push_back("zero"); });
  MonoBehaviorExtension::Delay(h, -3, [&] { calls.push_back("negative"); });
  EXPECT_EQ(calls, (std::vector<std::string>{"zero", "negative"}));
  MonoBehaviorExtension::Delay(h, 2, [&] { calls.push_back("two"); });
  Frames(1);
  EXPECT_EQ(calls.size(), 2u);
  Frames(1);
  EXPECT_EQ(calls.back(), "two");
}

TEST_F(HelpersTest, WaitUntilChecksEveryFrameAndRoutinesStopWithTheirBehaviour) {
  Host* h = MakeHost();
  bool ready = false;
  int done = 0, orphaned = 0;
  MonoBehaviorExtension::WaitUntil(
      h, [&] { return ready; }, [&] { ++done; });
  Frames(3);
  EXPECT_EQ(done, 0);
  ready = true;
  Frames(1);
  EXPECT_EQ(done, 1);
  Host* gone = MakeHost();
  MonoBehaviorExtension::Delay(gone, 0.1f, false, [&] { ++orphaned; });
  Engine::Object::Destroy(gone->GetGameObject());
  Seconds(0.5f);
  EXPECT_EQ(orphaned, 0);
}

TEST_F(HelpersTest, ResetLocalKeepsTheScaleAndClearDestroysTheChildren) {
  GameObject* parent = GameObject::Create("Parent");
  Engine::Transform* t = GameObject::Create("T", parent->GetTransform())->GetTransform();
  t->SetLocalPosition({1, 2, 3});
  t->SetLocalEulerAngles({10, 20, 30});
  t->SetLocalScale({2, 2, 2});
  TransformExtensions::ResetLocal(t);
  EXPECT_EQ(t->GetLocalPosition(), Engine::Vector3::Zero());
  EXPECT_NEAR(Engine::Quaternion::Angle(t->GetLocalRotation(), Engine::Quaternion()), 0.0f, 1e-3f);
  EXPECT_EQ(t->GetLocalScale(), Engine::Vector3(2, 2, 2));
  GameObject::Create("Second", parent->GetTransform());
  Extensions::Clear(parent->GetTransform());
  EXPECT_EQ(parent->GetTransform()->ChildCount(), 2) << "removed at the end of the frame";
  Frames(1);
  EXPECT_EQ(parent->GetTransform()->ChildCount(), 0);
}

TEST_F(HelpersTest, APointIsOverTheUserInterfaceOnlyWhereAnElementTakesThePointer) {
  GameObject* canvas = GameObject::CreateWith<Engine::RectTransform>("Canvas");
  canvas->AddComponent<Engine::Canvas>();
  GameObject* panel =
      GameObject::CreateWith<Engine::RectTransform>("Panel", canvas->GetTransform());
  auto* rt = static_cast<Engine::RectTransform*>(panel->GetTransform());
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 0});
  rt->SetSizeDelta({100, 100});
  rt->SetAnchoredPosition({0, 0});
  panel->AddComponent<Engine::Image>();
  EXPECT_TRUE(InputUtils::IsPointerOverUI({10.0f, 10.0f}));
  EXPECT_FALSE(InputUtils::IsPointerOverUI({500.0f, 500.0f}));
}

TEST_F(HelpersTest, CurrentTicksUtcCountsTenMillionTicksASecondFromTheEpoch) {
  Engine::UtcClock::SetStart(1.0);
  EXPECT_EQ(TimeUtils::CurrentTicksUtc(), 10'000'000);
  Engine::UtcClock::SetStart(1.7e9);
  EXPECT_EQ(TimeUtils::CurrentTicksUtc(), 17'000'000'000'000'000);
  EXPECT_DOUBLE_EQ(TimeUtils::CurrentSecondsUtc(), 1.7e9);
  Engine::UtcClock::UseSystemClock();
}

TEST(TimeUtilsTest, ConversionsAndCalendar) {
  EXPECT_EQ(TimeUtils::SecondsToTicks(1.5), 15'000'000);
  EXPECT_DOUBLE_EQ(TimeUtils::TicksToSeconds(15'000'000), 1.5);
  EXPECT_DOUBLE_EQ(TimeUtils::TimespanHours(36'000'000'000, 0), 1.0);
  DateTime d = TimeUtils::TicksToDateTime(DateTime::FromCivil(2024, 2, 29, 13, 5, 9).Ticks());
  EXPECT_EQ(d.ToString(), "2024-02-29 13:05:09");
  EXPECT_EQ(d.DayOfWeek(), 4);  // A Thursday.
  EXPECT_EQ(TimeUtils::FormatTimeSpan(27 * 3600 + 3 * 60 + 9), "27:03:09");
  EXPECT_EQ(TimeUtils::FormatTimeSpanExcludeSecond(3725), "01:02");
  EXPECT_EQ(TimeUtils::FormatTimeSpan(-5), "00:00:00");
}

TEST(GameUtilsTest, DaysAndWeekdays) {
  EXPECT_EQ(GameUtils::DayOfTime(86400 * 3 + 5), 3);
  EXPECT_EQ(GameUtils::SecondToTick(2.0), 20'000'000);
  GameUtils::TimeNow = 0;  // 1970-01-01, a Thursday.
  EXPECT_EQ(GameUtils::CurrentDayOfWeek(), 4);
  GameUtils::TimeNow = 3 * 86400;  // Sunday.
  EXPECT_EQ(GameUtils::CurrentDayOfWeek(), 7);
  GameUtils::TimeNow = 0;
  EXPECT_DOUBLE_EQ(GameUtils::StartTimeOfDayUtc(86400.0 * 2 + 7200), 86400.0 * 2);
  EXPECT_DOUBLE_EQ(GameUtils::StartTimeOfDayUtc(GameUtils::ConvertUnixTimeToDateTimeUtc(90000)),
                   86400.0);
}

struct MoneyCase {
  double value;
  int dot;
  const char* text;
};

TEST(GameUtilsTest, FormatMoneyKRoundsTiesToEven) {
  const MoneyCase cases[] = {
      {1500, 0, "2K"},    {2500, 0, "2K"},     {1500, 1, "1.5K"}, {999, 0, "999"},
      {0.5, 0, "0"},      {1.5, 0, "2"},       {1e6, 0, "1M"},    {1234567, 2, "1.23M"},
      {2.5e9, 0, "2B"},   {3.25e9, 1, "3.2B"}, {1000, 0, "1K"},   {12.375, 2, "12.38"},
      {0.125, 2, "0.12"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GameUtils::FormatMoneyK(c.value, c.dot), c.text) << c.value << "," << c.dot;
}

struct FitCase {
  bool orthographic;
  bool minimum;
  float aspect;
  float expected;  // Field of view, or orthographic size.
};

TEST_F(HelpersTest, CameraExtraFitsNarrowerScreensOnlyInMinimumModeAndWiderOnesInMaximum) {
  const float tall = 9.0f / 19.5f, tablet = 3.0f / 4.0f, ref = 9.0f / 16.0f;
  const float widened = 2.0f * std::atan(std::tan(30.0f * Engine::Mathf::Deg2Rad) * ref / tall) *
                        Engine::Mathf::Rad2Deg;
  const float narrowed = 2.0f * std::atan(std::tan(30.0f * Engine::Mathf::Deg2Rad) * ref / tablet) *
                         Engine::Mathf::Rad2Deg;
  const FitCase cases[] = {
      {false, true, tall, widened},          {false, true, tablet, 60.0f},
      {false, false, tablet, narrowed},      {false, false, tall, 60.0f},
      {true, true, tall, 5.0f * ref / tall}, {true, true, tablet, 5.0f},
  };
  auto* size = Engine::Assets::Create<Quillmoor::Variables::FloatVariable>("OrthoSize");
  for (const auto& c : cases) {
    GameObject* go = GameObject::Create("Camera");
    go->SetActive(false);
    auto* cam = go->AddComponent<Engine::Camera>();
    cam->SetAspect(c.aspect);
    cam->SetFieldOfView(60.0f);
    cam->SetOrthographic(c.orthographic);
    cam->SetOrthographicSize(5.0f);
    auto* fit = go->AddComponent<CameraExtra>();
    fit->keepMinHorizontalFov = c.minimum;
    fit->keepMaxHorizontalFov = !c.minimum;
    fit->cameraOrthoSize = size;
    size->SetValue(-1.0f);
    go->SetActive(true);
    float got = c.orthographic ? cam->GetOrthographicSize() : cam->GetFieldOfView();
    EXPECT_NEAR(got, c.expected, 1e-3f) << "aspect " << c.aspect << (c.minimum ? " min" : " max");
    if (c.orthographic && c.expected != 5.0f) {
      EXPECT_NEAR(size->Value(), c.expected, 1e-4f);
    }
  }
  EXPECT_GT(widened, 70.0f);
}

TEST(ContainersTest, DictionaryTextCloneAndMultiKeyDictionary) {
  auto d = std::make_shared<Dictionary>(
      Dictionary{{"index", 3}, {"name", std::string("x")}, {"v", 0.5}});
  EXPECT_EQ(DictionaryExtension::ToString(d), "[index, 3], [name, x], [v, 0.5]");
  EXPECT_EQ(DictionaryExtension::ToString(nullptr), "");
  auto copy = DictionaryExtension::Clone(d.get());
  copy->Set("index", 4);
  EXPECT_EQ(d->GetInteger("index"), 3);
  EXPECT_EQ(DictionaryExtension::Clone(nullptr), nullptr);

  MultiKeyDictionary<int, std::string, int> m;
  EXPECT_FALSE(m.ContainsKey(1, "a"));
  EXPECT_TRUE(m[1].empty());
  EXPECT_TRUE(m.ContainsKey(1)) << "reading a first key stores it";
  m[1]["a"] = 5;
  EXPECT_TRUE(m.ContainsKey(1, "a"));
}

enum class Flags : uint8_t { None = 0, A = 1, B = 2, AB = 3, High = 128 };

TEST(ContainersTest, FlagEnumerationsAndLayerMasks) {
  using E = EnumerationExtensions;
  EXPECT_TRUE(E::Has(Flags::AB, Flags::B));
  EXPECT_FALSE(E::Has(Flags::A, Flags::AB));
  EXPECT_EQ(E::Add(Flags::A, Flags::High), static_cast<Flags>(129));
  EXPECT_EQ(E::Remove(Flags::AB, Flags::A), Flags::B);
  EXPECT_TRUE(E::Is(Flags::B, Flags::B));
  EXPECT_EQ(LayerMaskExtension::ToLayer(1 << 8), 8);
  EXPECT_EQ(LayerMaskExtension::ToLayer(static_cast<int>(1u << 31)), 31);
  EXPECT_EQ(LayerMaskExtension::ToLayer(0), -1);
}

TEST(SimpleMathTest, LinesPlanesAndSegments) {
  Engine::Vector3 hit;
  ASSERT_TRUE(SimpleMath::LinePlaneIntersection(hit, {0, 5, 0}, {0, -1, 0}, {0, 1, 0}, {0, 1, 0}));
  EXPECT_EQ(hit, Engine::Vector3(0, 1, 0));
  EXPECT_FALSE(SimpleMath::LinePlaneIntersection(hit, {0, 5, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}));
  EXPECT_TRUE(SimpleMath::AreLineSegmentsCrossing({-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}));
  EXPECT_FALSE(SimpleMath::AreLineSegmentsCrossing({-1, 0, 0}, {1, 0, 0}, {0, 1, -1}, {0, 1, 1}))
      << "skew";
  EXPECT_FALSE(SimpleMath::AreLineSegmentsCrossing({-1, 0, 0}, {1, 0, 0}, {3, 0, -1}, {3, 0, 1}))
      << "beyond an end";
  EXPECT_EQ(SimpleMath::PointOnWhichSideOfLineSegment({0, 0, 0}, {1, 0, 0}, {-1, 0, 0}), 1);
  EXPECT_EQ(SimpleMath::PointOnWhichSideOfLineSegment({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 2);
  EXPECT_EQ(SimpleMath::GetNearestIndex({{5, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {0, 0, 0}), 1);
  EXPECT_EQ(SimpleMath::GetNearestIndex({}, {0, 0, 0}), -1);
  EXPECT_TRUE(SimpleMath::InRange2D({0, 100, 0}, {3, -50, 4}, 5.0f));
  EXPECT_FALSE(SimpleMath::InRange({0, 100, 0}, {3, -50, 4}, 5.0f));
  EXPECT_EQ(SimpleMath::DirectionFromAngle(90.0f), Engine::Vector3(1, 0, 0));
  EXPECT_EQ(SimpleMath::GetCirclePoint({0, 0, 0}, 1.0f).size(), 63u);
  std::string guid = SimpleMath::NewGuid();
  EXPECT_EQ(guid.size(), 36u);
  EXPECT_EQ(guid[14], '4');
}

TEST(SimpleMathTest, IntegratingAnAngularVelocityTurnsByItsAngle) {
  Engine::Quaternion q;
  const Engine::Vector3 w(0, Engine::Mathf::PI / 2, 0);  // A quarter turn a second about y.
  for (int i = 0; i < 1000; ++i)
    q = SimpleMath::IntegrateRotation(q, w, 0.001f);
  EXPECT_NEAR(Engine::Quaternion::Angle(q, Engine::Quaternion::Euler(0, 90, 0)), 0.0f, 0.5f);
  Engine::Vector4 d = SimpleMath::AngVelToDeriv(q, w);
  Engine::Vector3 back = SimpleMath::DerivToAngVel(q, d);
  EXPECT_NEAR(back.y, w.y, 1e-4f);
}

}  // namespace

namespace SingletonTest {
class Manager : public Root::Scripts::Pattern::MonoSingleton<Manager> {};
}  // namespace SingletonTest

namespace {

using SingletonTest::Manager;

TEST_F(HelpersTest, ASingletonIsFoundOrMadeOnceAndNotRemadeDuringShutdown) {
  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetGameObject()->GetName(), "Temp Instance of SingletonTest.Manager");
  EXPECT_EQ(Manager::Instance(), m);
  GameObject* extra = GameObject::Create("Extra");
  Engine::Ref<GameObject> extraRef = extra;
  extra->AddComponent<Manager>();
  Frames(1);
  EXPECT_FALSE(extraRef);
  World().SendApplicationQuit();
  EXPECT_EQ(Manager::Instance(), nullptr);
}

}  // namespace
