// The advertisement, analytics and remote-configuration settings as content ships them, and
// settings files that are broken.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/services/services.hpp"
#include "framework/ads/ads_settings.hpp"
#include "framework/analytics/analytics_settings.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "framework/utils/json_field.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// The repository's content/data directory, found from this file's place in tests/framework/ads.
std::string DataFile(const std::string& name) {
  std::string here = __FILE__;
  std::string root = here.substr(0, here.rfind("/tests/framework/ads/"));
  std::ifstream in(root + "/content/data/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class SettingsTest : public TestSupport::WorldTest {
 protected:
  void TearDown() override {
    Engine::Services::ConfigureLocal({});
    Engine::Services::ResetAll();
    Quillmoor::Ads::BuildSettings::SetDeviceBuild(false);
    WorldTest::TearDown();
  }
};

TEST_F(SettingsTest, TheShippedGameRunsTheSimulatedMediationWithEveryAdKind) {
  auto s = Quillmoor::Ads::ParseAdsSettings(DataFile("ads.json"));
  EXPECT_EQ(s.mediation, "editor");
  EXPECT_TRUE(s.rewarded && s.interstitial && s.banner);
  EXPECT_FLOAT_EQ(s.maxRewardedDelayTime, 30.0f);
  EXPECT_EQ(s.bannerPos, Quillmoor::Ads::BannerPosition::Bottom);
  EXPECT_FLOAT_EQ(s.rewardedLoadSuccessProbability, 1.0f);
  EXPECT_FALSE(s.sdkKey.empty());
  EXPECT_DOUBLE_EQ(s.localSdk.revenuePerImpression, 0.0012);
  auto* mediation = Quillmoor::Ads::CreateMediation(s, nullptr);
  EXPECT_NE(dynamic_cast<Quillmoor::Ads::EditorMediation*>(mediation), nullptr);
  EXPECT_FALSE(Quillmoor::Ads::BuildSettings::IsDeviceBuild());

  s.mediation = "device";
  auto* device =
      dynamic_cast<Quillmoor::Ads::DeviceMediation*>(Quillmoor::Ads::CreateMediation(s, nullptr));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->androidRewardedUnitKey, "local-rewarded");
  EXPECT_TRUE(Quillmoor::Ads::BuildSettings::IsDeviceBuild());
  EXPECT_DOUBLE_EQ(Engine::Services::LocalSettings().adMediation.fillRate, 0.9);
}

TEST_F(SettingsTest, TheShippedGameReportsToTheServiceAndAttributionJournalsAndLogsInDebugBuilds) {
  auto s = Quillmoor::Analytics::ParseAnalyticsSettings(DataFile("analytics.json"));
  EXPECT_EQ(s.providers, (std::vector<std::string>{"CloudAnalytics", "AttributionAnalytics"}));
  EXPECT_TRUE(Engine::Services::LocalAttributionSdk::IsValidAppToken(s.appToken));
  auto release = Quillmoor::Analytics::CreateProviders(s, false);
  auto debug = Quillmoor::Analytics::CreateProviders(s, true);
  EXPECT_EQ(release.size(), 2u);
  ASSERT_EQ(debug.size(), 3u);
  EXPECT_NE(dynamic_cast<Quillmoor::Analytics::EditorAnalytics*>(debug[2]), nullptr);
}

struct Default {
  const char* key;
  const char* text;
};

TEST_F(SettingsTest, RemoteConfigurationDefaultsAreTheOnesChosenForPlay) {
  auto configs = Quillmoor::RemoteConfig::LoadConfigs(DataFile("remote_config_defaults.json"));
  const Default expected[] = {
      {"interstitial_min_level", "2"},
      {"interstitial_show_interval", "30"},
      {"unlimited_hands", "false"},
      {"level_unlock_first_hand", "3"},
      {"play_not_internet", "true"},
      {"rating_config", "5"},
      {"hint_free", "2"},
      {"unlock_free_diy", "false"},
  };
  for (const auto& e : expected) {
    auto* c = Engine::Assets::Find<Quillmoor::RemoteConfig::Config>(e.key);
    ASSERT_NE(c, nullptr) << e.key;
    EXPECT_EQ(c->DefaultValue(), e.text) << e.key;
  }
  EXPECT_EQ(configs.size(), 10u);
  // Interstitials from map 3 on.
  auto* minLevel = Engine::Assets::Find<Quillmoor::RemoteConfig::Config>("interstitial_min_level");
  EXPECT_LT(2 - 1, minLevel->Value().LongValue);
  EXPECT_GE(3 - 1, minLevel->Value().LongValue);
}

TEST_F(SettingsTest, BrokenSettingsAreLoggedAndTheDefaultsStand) {
  Engine::LogCapture capture;
  auto ads = Quillmoor::Ads::ParseAdsSettings(
      "{\"mediation\": \"nope\", \"rewarded\": \"yes\", \"bannerPos\": \"Side\"}");
  EXPECT_EQ(ads.mediation, "editor");
  EXPECT_TRUE(ads.rewarded);
  EXPECT_EQ(ads.bannerPos, Quillmoor::Ads::BannerPosition::Bottom);
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 3);
  Quillmoor::Ads::ParseAdsSettings("[1, 2");
  Quillmoor::Analytics::ParseAnalyticsSettings("not json");
  auto configs = Quillmoor::RemoteConfig::LoadConfigs(
      R"({"entries": [{"key": "a", "default": "1"}, {"key": "a", "default": "2"}, {"key": 3}, {"default": "x"}]})");
  EXPECT_EQ(configs.size(), 1u);
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 3 + 2 + 3);
  EXPECT_TRUE(
      Quillmoor::Analytics::CreateProviders({{"Unknown"}, {}, "", false, "", 0.3, ""}, false)
          .empty());
}

TEST_F(SettingsTest, ANumberOutOfItsFieldsRangeIsOfTheWrongKindAndTheDefaultStands) {
  Engine::LogCapture capture;
  auto ads = Quillmoor::Ads::ParseAdsSettings(
      R"({"maxRewardedDelayTime": 1e300, "maxBannerDelayTime": 12,)"
      R"( "device": {"localSdk": {"seed": -1, "fillRate": 0.5}}})");
  EXPECT_EQ(ads.maxRewardedDelayTime, 30.0f);
  EXPECT_EQ(ads.maxBannerDelayTime, 12.0f);  // A whole number is a number of seconds too.
  EXPECT_EQ(ads.localSdk.seed, 1u);
  EXPECT_EQ(ads.localSdk.fillRate, 0.5);
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 2);
  EXPECT_EQ(Quillmoor::Utils::JsonNumber<int>(nlohmann::json::parse("1.06667e+26")), std::nullopt);
  EXPECT_EQ(Quillmoor::Utils::JsonNumber<int>(nlohmann::json::parse("4.0")), std::nullopt);
  EXPECT_EQ(Quillmoor::Utils::JsonNumber<int>(nlohmann::json::parse("-2147483648")), INT32_MIN);
  EXPECT_EQ(Quillmoor::Utils::JsonNumber<unsigned>(nlohmann::json::parse("4294967296")),
            std::nullopt);
}

TEST(ServiceArgumentsTest, TheRemoteConfigurationFileComesFromTheCommandLine) {
  TestSupport::TempDir dir;
  std::ofstream(dir.File("server.json")) << "{}";
  std::vector<std::string> args{"game", "--remote-config", dir.File("server.json"), "--headless"};
  EXPECT_TRUE(Engine::Services::ConsumeServiceArguments(args));
  EXPECT_EQ(args, (std::vector<std::string>{"game", "--headless"}));
  std::vector<std::string> missing{"game", "--remote-config"};
  std::string error;
  EXPECT_FALSE(Engine::Services::ConsumeServiceArguments(missing, &error));
  EXPECT_FALSE(error.empty());
  Engine::Services::ResetAll();  // The chosen file would serve the later tests' services.
}

}  // namespace
