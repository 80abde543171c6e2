// The service templates and the assets behind them, authored from the data tables.
#include "content/game/services.hpp"

#include <string>

#include "content/data_files.hpp"
#include "content/game/screens/screen_kit.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "framework/ads/ads.hpp"
#include "framework/ads/ads_settings.hpp"
#include "framework/analytics/analytics.hpp"
#include "framework/analytics/analytics_settings.hpp"
#include "framework/common/random_image.hpp"
#include "framework/core/ticker.hpp"
#include "framework/debug/ads_mock_ui.hpp"
#include "framework/events/combined_listener.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "framework/utils/json_field.hpp"
#include "framework/utils/store_utils.hpp"
#include "game/save/game_data.hpp"

namespace Content::Game {

using Engine::GameObject;
using Engine::Ref;
using Engine::Template;
namespace Ev = Quillmoor::Events;

namespace {

constexpr int kMockUpSortingOrder = 1000;  // Advertisements cover everything.

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

std::string Table(const char* name) {
  if (auto text = Data::Text(name)) return *text;
  Engine::Log::Error(std::string("The data table '") + name + "' is missing; defaults are used");
  return "{}";
}

// The application's page on the app store, where a rating goes when the in-app review cannot.
void ConfigureStorePage(const std::string& text) {
  std::string identifier, page;
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    Quillmoor::Utils::ReadJsonField(j, "applicationIdentifier", identifier, "store.json");
    Quillmoor::Utils::ReadJsonField(j, "storePage", page, "store.json");
  } catch (const nlohmann::json::exception& e) {
    Engine::Log::Error(std::string("store.json cannot be read (") + e.what() +
                       "); the store page is not opened");
  }
  Quillmoor::Utils::StoreUtils::Configure(identifier, page);
}

Ev::Event* Plain(const char* name) {
  return Shared<Ev::Event>(name);
}

// A listener on `host` that calls `method` of `target` at each raise of `channel`.
template <class TListener, class TChannel, class C, class M>
TListener* Listen(GameObject* host, TChannel* channel, C* target, M method) {
  auto* l = host->AddComponent<TListener>();
  l->event = channel;
  l->response.Bind(target, method);
  return l;
}

// What a mock-up shows when its random picture cannot be had (offline, or the service fails):
// a soft diagonal hatch, as ad placeholders look, instead of a plain white sheet. Drawn at the
// picture's shape, so a downloaded picture replacing it needs no other texture coordinates.
std::shared_ptr<Engine::Texture2D> PlaceholderHatch(int width, int height) {
  const Engine::Color32 light(Engine::Color::FromHex(0xe4e2f2));
  const Engine::Color32 dark(Engine::Color::FromHex(0xcfcbe6));
  auto t = Engine::Texture2D::Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      t->SetPixel(x, y, ((x + y) / 6) % 2 == 0 ? light : dark);
  t->name = "Ad Placeholder";
  t->Apply();
  return t;
}

// Dresses a mock-up's picture as an advertisement placeholder: the hatch, an "Ad" badge and a
// title that read on the black of a loading picture as well as on the hatch or a downloaded
// one. The picture's own components are left as they are.
void DressMockUp(Quillmoor::Common::RandomImage* picture, std::shared_ptr<Engine::Texture2D> hatch,
                 const std::string& title, float titleSize, Engine::Vector2 titleAt,
                 Engine::Vector2 badgeAnchor, Engine::Vector2 badgeAt) {
  if (picture == nullptr) return;
  GameObject* go = picture->GetGameObject();
  if (auto* raw = go->GetComponent<Engine::RawImage>()) raw->SetTexture(std::move(hatch));
  Engine::Transform* t = go->GetTransform();
  // The badge keeps to its corner or edge of the picture, however wide the screen makes it.
  GameObject* badge = Ui::Placed("AdBadge", t, badgeAt, {110, 64});
  Ui::RectOf(badge)->SetAnchors(badgeAnchor, badgeAnchor);
  Ui::RectOf(badge)->SetAnchoredPosition(badgeAt);
  Ui::AddImage(badge, Screens::Colors::Gold, Screens::Rounded(18))->SetRaycastTarget(false);
  Ui::AddLabel(Ui::Stretched("Label", badge->GetTransform()), "Ad", 40, Screens::Colors::Ink, true)
      ->SetRaycastTarget(false);
  // Wide enough for the title at this size (bold glyphs run about 0.62 of the size).
  const float width = titleSize * (0.62f * static_cast<float>(title.size()) + 1.6f);
  GameObject* plate = Ui::Placed("AdTitle", t, titleAt, {width, titleSize * 1.7f});
  Ui::AddImage(plate, Engine::Color(0.08f, 0.06f, 0.22f, 0.72f), Screens::Rounded(30))
      ->SetRaycastTarget(false);
  Ui::AddLabel(Ui::Stretched("Label", plate->GetTransform()), title, titleSize,
               Engine::Color::White(), true)
      ->SetRaycastTarget(false);
  // The mock-up's buttons stay on top of the dressing.
  plate->GetTransform()->SetAsFirstSibling();
  badge->GetTransform()->SetAsFirstSibling();
}

void BuildAds(Ref<Quillmoor::Ads::AbstractMediation> mediation,
              const Quillmoor::Ads::AdsSettings& settings, GameObject* root) {
  using Quillmoor::Ads::Ads;
  using Quillmoor::RemoteConfig::Config;
  auto* ads = root->AddComponent<Ads>();
  Quillmoor::Ads::ApplySettings(settings, *ads);
  ads->ticker = Shared<Quillmoor::Core::Ticker>(kTickerAsset);
  ads->deviceMediation = mediation;
  ads->adsInitializedEvent = Plain(Channel::AdsInitialized);
  ads->rewardedShowedEvent = Plain(Channel::RewardedShowed);
  ads->rewardedClosedEvent = Plain(Channel::RewardedClosed);
  ads->rewardedChangedEvent = Plain(Channel::RewardedChanged);
  ads->rewardedRequestEvent = Plain(Channel::RewardedRequest);
  ads->interstitialShowedEvent = Plain(Channel::InterstitialShowed);
  ads->interstitialClosedEvent = Plain(Channel::InterstitialClosed);
  ads->interstitialRequestEvent = Plain(Channel::InterstitialRequest);
  ads->bannerBottomShowedEvent = Plain(Channel::BannerBottomShowed);
  ads->bannerBottomHidEvent = Plain(Channel::BannerBottomHid);
  ads->bannerTopShowedEvent = Plain(Channel::BannerTopShowed);
  ads->bannerTopHidEvent = Plain(Channel::BannerTopHid);
  ads->showInterval = Engine::Assets::Find<Config>("interstitial_show_interval");
  ads->minLevel = Engine::Assets::Find<Config>("interstitial_min_level");
  ads->interstitialLevelInterval = Engine::Assets::Find<Config>("interstitial_level_interval");
  ads->interstitialFirstLevel = Engine::Assets::Find<Config>("interstitial_first_level");
  ads->currentLevelMap = [] {
    return DataLocal::GameData::Data ? DataLocal::GameData::Data->CurrentLevelMap : 1;
  };

  Listen<Ev::EventListener>(root, Plain(Channel::ShowBannerBottom), ads, &Ads::ShowBannerBottom);
  Listen<Ev::EventListener>(root, Plain(Channel::ShowBannerTop), ads, &Ads::ShowBannerTop);
  Listen<Ev::EventListener>(root, Plain(Channel::HideBannerBottom), ads, &Ads::HideBannerBottom);
  Listen<Ev::EventListener>(root, Plain(Channel::HideBannerTop), ads, &Ads::HideBannerTop);
  // "Hide the banner" covers whichever of the two is up.
  Listen<Ev::EventListener>(root, Plain(Channel::HideBanner), ads, &Ads::HideBannerBottom)
      ->response.Bind(ads, &Ads::HideBannerTop);
  Listen<Ev::EventListener>(root, Plain(Channel::ShowInterstitial), ads, &Ads::ShowInterstitial);
  Listen<Ev::AdsShowRewardedEventListener>(
      root, Shared<Ev::AdsShowRewardedEvent>(Channel::ShowRewarded), ads, &Ads::ShowRewarded);

  if (auto* editor = dynamic_cast<Quillmoor::Ads::EditorMediation*>(mediation.Get())) {
    GameObject* canvas = Ui::CanvasRoot("AdsMockCanvas", kMockUpSortingOrder, root->GetTransform());
    // The mock-ups keep to the safe area, as real advertisements do (the banner above the home
    // indicator, the close buttons clear of the notch).
    Engine::RectTransform* area = Ui::RectOf(Ui::SafeArea(canvas)->GetGameObject());
    Quillmoor::DebugUtils::AdsMockChannels channels;
    channels.rewardedShowedEvent = ads->rewardedShowedEvent;
    channels.interstitialShowedEvent = ads->interstitialShowedEvent;
    channels.bannerBottomShowedEvent = ads->bannerBottomShowedEvent;
    channels.bannerBottomHidEvent = ads->bannerBottomHidEvent;
    const Quillmoor::DebugUtils::AdsMockRig rig =
        Quillmoor::DebugUtils::BuildAdsMockUps(editor, channels, area, settings.mockImageUrl);
    // The banner is a 150-unit strip along the bottom: badge at its left, title in the middle.
    DressMockUp(rig.banner->image.Get(), PlaceholderHatch(540, 75), "Advertisement", 44, {0, 0},
                {0, 0.5f}, {90, 0});
    auto sheet = PlaceholderHatch(270, 480);
    DressMockUp(rig.interstitial->image.Get(), sheet, "Advertisement", 72, {0, 300}, {0, 1},
                {120, -100});
    DressMockUp(rig.reward->image.Get(), sheet, "Rewarded video", 72, {0, 300}, {0, 1},
                {120, -100});
  }
}

void BuildAnalytics(
    const std::vector<Ref<Quillmoor::Analytics::AbstractAnalyticsProvider>>& providers,
    GameObject* root) {
  using Quillmoor::Analytics::Analytics;
  auto* analytics = root->AddComponent<Analytics>();
  analytics->providers = providers;
  analytics->analyticsInitializedEvent = Plain(Channel::AnalyticsInitialized);
  Listen<Ev::StringEventListener>(root, Shared<Ev::StringEvent>(Channel::LogEvent), analytics,
                                  &Analytics::LogEventName);
  Listen<Ev::DictionaryEventListener>(root, Shared<Ev::DictionaryEvent>(Channel::LevelStart),
                                      analytics, &Analytics::OnLevelStart);
  Listen<Ev::DictionaryEventListener>(root, Shared<Ev::DictionaryEvent>(Channel::LevelCompleted),
                                      analytics, &Analytics::OnLevelCompleted);
  Listen<Ev::DictionaryEventListener>(root, Shared<Ev::DictionaryEvent>(Channel::LevelFailed),
                                      analytics, &Analytics::OnLevelFailed);
  Listen<Ev::DictionaryEventListener>(root, Shared<Ev::DictionaryEvent>(Channel::LevelRestart),
                                      analytics, &Analytics::OnLevelRestart);
  Listen<Ev::DictionaryEventListener>(root, Shared<Ev::DictionaryEvent>(Channel::AdPaid), analytics,
                                      &Analytics::OnAdPaid);
  Listen<Ev::EventListener>(root, Plain(Channel::RewardedRequest), analytics,
                            &Analytics::OnRequestRewardedAds);
  Listen<Ev::EventListener>(root, Plain(Channel::RewardedShowed), analytics,
                            &Analytics::OnWatchRewardedAds);
  Listen<Ev::EventListener>(root, Plain(Channel::InterstitialRequest), analytics,
                            &Analytics::OnRequestInterstitialAds);
  Listen<Ev::EventListener>(root, Plain(Channel::InterstitialShowed), analytics,
                            &Analytics::OnWatchInterstitialAds);
  // Either banner showing is one analytics event.
  auto* banners = root->AddComponent<Ev::CombinedEventListener>();
  banners->events = {Plain(Channel::BannerBottomShowed), Plain(Channel::BannerTopShowed)};
  banners->response.Bind(analytics, &Analytics::OnBannerShow);
}

void BuildRemoteConfig(const std::vector<Ref<Quillmoor::RemoteConfig::Config>>& configs,
                       GameObject* root) {
  using Quillmoor::RemoteConfig::RemoteConfig;
  auto* remote = root->AddComponent<RemoteConfig>();
  remote->configs = configs;
  remote->remoteConfigFetchedEvent = Plain(Channel::RemoteConfigFetched);
  // The fetch needs the analytics SDK, which is ready when analytics says so.
  Listen<Ev::EventListener>(root, Plain(Channel::AnalyticsInitialized), remote,
                            &RemoteConfig::Fetch);
}

}  // namespace

void RegisterServices() {
  namespace Ads = Quillmoor::Ads;
  namespace Analytics = Quillmoor::Analytics;
  namespace Remote = Quillmoor::RemoteConfig;

  // The local device services take their settings before anything uses them.
  const Analytics::AnalyticsSettings analyticsSettings =
      Analytics::ParseAnalyticsSettings(Table("analytics.json"));
  Analytics::ConfigureLocalServices(analyticsSettings);
  const Ads::AdsSettings adsSettings = Ads::ParseAdsSettings(Table("ads.json"));
  ConfigureStorePage(Table("store.json"));

  std::vector<Ref<Remote::Config>> configs;
  for (Remote::Config* c : Remote::LoadConfigs(Table("remote_config_defaults.json")))
    configs.emplace_back(c);
  std::vector<Ref<Analytics::AbstractAnalyticsProvider>> providers;
  for (auto* p : Analytics::CreateProviders(analyticsSettings, kDebugBuild))
    providers.emplace_back(p);
  Ref<Ads::AbstractMediation> mediation = Ads::CreateMediation(
      adsSettings, Shared<Quillmoor::Events::DictionaryEvent>(Channel::AdPaid));

  Template::Register(kAdsTemplate, [mediation, adsSettings](Engine::Transform* parent) {
    GameObject* root = GameObject::Create(kAdsTemplate, parent);
    BuildAds(mediation, adsSettings, root);
    return root;
  });
  Template::Register(kAnalyticsTemplate, [providers](Engine::Transform* parent) {
    GameObject* root = GameObject::Create(kAnalyticsTemplate, parent);
    BuildAnalytics(providers, root);
    return root;
  });
  Template::Register(kRemoteConfigTemplate, [configs](Engine::Transform* parent) {
    GameObject* root = GameObject::Create(kRemoteConfigTemplate, parent);
    BuildRemoteConfig(configs, root);
    return root;
  });

  // The tick runner: the ticker makes it from this template on the first subscription.
  auto* ticker = Shared<Quillmoor::Core::Ticker>(kTickerAsset);
  ticker->tickerMonoTemplate = Template::Register(kTickerTemplate, [](Engine::Transform* parent) {
    GameObject* go = GameObject::Create(kTickerTemplate, parent);
    go->AddComponent<Quillmoor::Core::TickerMono>();
    return go;
  });
}

std::vector<Template*> ServiceTemplates() {
  return {Template::Find(kAdsTemplate), Template::Find(kAnalyticsTemplate),
          Template::Find(kRemoteConfigTemplate)};
}

}  // namespace Content::Game
