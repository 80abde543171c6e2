// Remote configuration: default readings, the fetch cycle with a failing or a working server,
// and bad server input.
#include "framework/remote_config/remote_config.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/services.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::RemoteConfig;

namespace {

struct DefaultCase {
  const char* text;
  int64_t l;
  double d;
  bool b;
};

TEST(ConfigValueTest, ReadingsOfTheDefaultText) {
  const DefaultCase cases[] = {
      {"3", 3, 3.0, false},   {"true", 0, 0.0, true},  {"True", 0, 0.0, false},
      {"1.5", 0, 1.5, false}, {"", 0, 0.0, false},     {"abc", 0, 0.0, false},
      {" 7 ", 7, 7.0, false}, {"-2", -2, -2.0, false},
  };
  for (const auto& c : cases) {
    ConfigValue v(c.text);
    EXPECT_EQ(v.LongValue, c.l) << c.text;
    EXPECT_DOUBLE_EQ(v.DoubleValue, c.d) << c.text;
    EXPECT_EQ(v.BooleanValue, c.b) << c.text;
    EXPECT_EQ(v.StringValue, c.text);
  }
  ConfigValue v("4");
  v.LongValue = 9;
  v.ResetLong();
  EXPECT_EQ(v.LongValue, 4);
}

class Counter : public Quillmoor::Events::IEventListener<void> {
 public:
  int raised = 0;
  void OnEventRaised() override { ++raised; }
};

class RemoteConfigTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    fetched_ = Engine::Assets::Create<Quillmoor::Events::Event>("Fetched");
    fetched_->AddListener(&counter_);
  }
  void TearDown() override {
    Engine::Services::ResetAll();
    WorldTest::TearDown();
  }
  void UseServer(const std::string& file) {
    Engine::Services::LocalRemoteConfigService::Settings s;
    s.serverFile = file;
    s.storeFile = dir_.File("store.json");
    s.latencySeconds = 0.0;
    Engine::Services::SetRemoteConfig(
        std::make_shared<Engine::Services::LocalRemoteConfigService>(s));
  }
  Config* Entry(const std::string& key, const std::string& text) {
    return Engine::Assets::CreateAuthored<Config>(key, [&](Config& c) {
      c.key = key;
      c.defaultValue = text;
    });
  }
  RemoteConfig* Make(std::vector<Config*> configs) {
    auto* r = Engine::GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
    r->remoteConfigFetchedEvent = fetched_;
    for (Config* c : configs)
      r->configs.emplace_back(c);
    return r;
  }
  // Runs a fetch cycle to its end.
  void Cycle(RemoteConfig* r) {
    int before = counter_.raised;
    r->Fetch();
    ASSERT_TRUE(World().RunUntil([&] { return counter_.raised > before; }, 2.0f));
  }
  Quillmoor::Events::Event* fetched_ = nullptr;
  Counter counter_;
};

TEST_F(RemoteConfigTest, AnEntryReadBeforeAnyFetchGivesItsDefaults) {
  Config* c = Entry("hint_free", "2");
  EXPECT_EQ(c->value, nullptr);
  EXPECT_EQ(c->Value().LongValue, 2);
}

TEST_F(RemoteConfigTest, WithNoServerTheCycleStillReadsTheDefaultsAndRaisesTheChannel) {
  UseServer(dir_.File("offline.json"));
  Config* level = Entry("min_level", "2");
  RemoteConfig* r = Make({level});
  Engine::LogCapture capture;
  Cycle(r);
  EXPECT_EQ(counter_.raised, 1);
  EXPECT_EQ(level->Value().LongValue, 2);
  EXPECT_EQ(level->RemoteValue(), "2");
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Info, "Reset Config Test"));
  EXPECT_TRUE(
      capture.Contains(Engine::LogLevel::Info, "min_level, Default, 2, Remote, 2, Default"));
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "Remote config fetch failed"));
}

TEST_F(RemoteConfigTest, ActivatedValuesAreReadByTheNextCycleEachReadingFallingBackOnItsOwn) {
  std::ofstream(dir_.File("server.json")) << R"({"interval": "2.5", "flag": "true"})";
  UseServer(dir_.File("server.json"));
  Config* interval = Entry("interval", "5");
  Config* flag = Entry("flag", "false");
  RemoteConfig* r = Make({interval, flag});
  Cycle(r);
  EXPECT_EQ(interval->Value().StringValue, "5") << "fetched values need their activation first";
  Frames(2);
  Cycle(r);
  const ConfigValue& v = interval->Value();
  EXPECT_DOUBLE_EQ(v.DoubleValue, 2.5);
  EXPECT_EQ(v.LongValue, 5);
  EXPECT_EQ(v.StringValue, "2.5");
  EXPECT_FALSE(v.BooleanValue);
  EXPECT_EQ(interval->RemoteValue(), "2.5");
  EXPECT_TRUE(flag->Value().BooleanValue);
}

TEST_F(RemoteConfigTest, BadServerInputLeavesDefaultsAndTheGameGoesOn) {
  std::ofstream(dir_.File("server.json")) << R"({"n": "many", "": "1", "dup": "x", "big": 12})";
  UseServer(dir_.File("server.json"));
  Config* n = Entry("n", "5");
  Config* big = Entry("big", "7");
  Config* dup1 = Entry("dup", "a");
  Config* dup2 = Entry("dup", "b");
  RemoteConfig* r = Make({n, big, dup1, dup2});
  Engine::LogCapture capture;
  Cycle(r);
  Frames(2);
  Cycle(r);
  EXPECT_EQ(n->Value().StringValue, "many");
  EXPECT_EQ(n->Value().LongValue, 5);
  EXPECT_DOUBLE_EQ(n->Value().DoubleValue, 5.0);
  EXPECT_EQ(big->Value().LongValue, 7) << "a value that is not a text is ignored";
  EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error, "'dup' is listed more than once"));
  EXPECT_GE(capture.Count(Engine::LogLevel::Error), 3);

  std::ofstream(dir_.File("server.json")) << "not json";
  Cycle(r);
  EXPECT_EQ(counter_.raised, 3);
}

}  // namespace
