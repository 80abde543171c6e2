// The advertisement mock-ups.
#include "framework/debug/ads_mock_ui.hpp"

#include "engine/core/asset.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/graphics.hpp"

namespace Quillmoor::DebugUtils {

namespace {

void Show(const Engine::Ref<Common::RandomImage>& image, bool shown) {
  if (Common::RandomImage* i = image.Get()) i->GetGameObject()->SetActive(shown);
}

void Raise(const Engine::Ref<Events::Event>& channel) {
  if (Events::Event* e = channel.Get()) e->Raise();
}

}  // namespace

void BannerMockUI::OnEnable() {
  Show(image, false);
}
void BannerMockUI::OnShow() {
  Show(image, true);
}
void BannerMockUI::OnHide() {
  Show(image, false);
}

void InterstitialMockUI::OnEnable() {
  Show(image, false);
}
void InterstitialMockUI::OnShow() {
  Show(image, true);
}
void InterstitialMockUI::OnClose() {
  Show(image, false);
  Raise(adsCloseInterstitialMockEvent);
}

void RewardMockUI::OnEnable() {
  Show(image, false);
}
void RewardMockUI::OnShow() {
  Show(image, true);
}
void RewardMockUI::OnComplete() {
  Show(image, false);
  Raise(adsCompleteRewardMockEvent);
  Raise(adsCloseRewardMockEvent);
}
void RewardMockUI::OnCancel() {
  Show(image, false);
  Raise(adsCloseRewardMockEvent);
}

namespace {

Engine::RectTransform* Rect(Engine::GameObject* go) {
  return static_cast<Engine::RectTransform*>(go->GetTransform());
}

Engine::GameObject* Child(const char* name, Engine::Transform* parent) {
  return Engine::GameObject::CreateWith<Engine::RectTransform>(name, parent);
}

// A picture filling `parent` (or a strip of it), hidden by its mock-up until shown.
Common::RandomImage* Picture(Engine::Transform* parent, const std::string& url, float stripHeight) {
  Engine::GameObject* go = Child("Image", parent);
  Engine::RectTransform* rt = Rect(go);
  if (stripHeight > 0.0f) {
    // Along the bottom edge, the full width.
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rt->SetPivot({0.5f, 0.0f});
    rt->SetSizeDelta({0.0f, stripHeight});
    rt->SetAnchoredPosition({0.0f, 0.0f});
  } else {
    rt->Stretch();
  }
  go->AddComponent<Engine::RawImage>();
  auto* image = go->AddComponent<Common::RandomImage>();
  image->Url = url;
  return image;
}

Engine::Button* LabelledButton(const char* name, const char* label, Engine::Transform* parent,
                               Engine::Vector2 anchor) {
  Engine::GameObject* go = Child(name, parent);
  Engine::RectTransform* rt = Rect(go);
  rt->SetAnchors(anchor, anchor);
  rt->SetSizeDelta({360.0f, 144.0f});  // 48 points on a 360-point phone.
  auto* background = go->AddComponent<Engine::Image>();
  background->SetColor(Engine::Color(0.1f, 0.1f, 0.1f, 0.85f));
  auto* button = go->AddComponent<Engine::Button>();
  Engine::GameObject* text = Child("Text", go->GetTransform());
  Rect(text)->Stretch();
  auto* t = text->AddComponent<Engine::Text>();
  t->SetText(label);
  t->SetFontSize(48.0f);
  t->SetAlignment(Engine::TextAnchor::MiddleCenter);
  t->SetRaycastTarget(false);
  return button;
}

// A listener on `host` calling `call` whenever `channel` is raised.
template <class F>
void OnRaise(Engine::GameObject* host, const Engine::Ref<Events::Event>& channel,
             Engine::Object* target, F call) {
  if (!channel) return;
  auto* l = host->AddComponent<Events::EventListener>();
  l->event = channel;
  l->response.Bind(target, std::move(call));
}

Events::Event* Channel(const char* name) {
  return Engine::Assets::Create<Events::Event>(name);
}

}  // namespace

AdsMockRig BuildAdsMockUps(Ads::EditorMediation* mediation, const AdsMockChannels& channels,
                           Engine::RectTransform* canvas, const std::string& imageUrl) {
  AdsMockRig rig;
  Engine::BuildScope scope;  // Everything wakes together, so each mock-up hides its picture.
  Engine::GameObject* root = Child("AdsMockUps", canvas);
  Rect(root)->Stretch();
  rig.editorAds = root->AddComponent<Ads::EditorAds>();
  rig.editorAds->mediation = mediation;

  Events::Event* closeInterstitial = Channel("adsCloseInterstitialMockEvent");
  Events::Event* completeReward = Channel("adsCompleteRewardMockEvent");
  Events::Event* closeReward = Channel("adsCloseRewardMockEvent");
  Ads::EditorAds* editor = rig.editorAds;
  OnRaise(root, completeReward, editor, [editor] { editor->OnCompleteReward(); });
  OnRaise(root, closeReward, editor, [editor] { editor->OnCloseReward(); });
  OnRaise(root, closeInterstitial, editor, [editor] { editor->OnCloseInterstitial(); });

  Engine::GameObject* bannerObject = Child("BannerMockUI", root->GetTransform());
  Rect(bannerObject)->Stretch();
  rig.banner = bannerObject->AddComponent<BannerMockUI>();
  rig.banner->image = Picture(bannerObject->GetTransform(), imageUrl, 150.0f);
  BannerMockUI* banner = rig.banner;
  OnRaise(bannerObject, channels.bannerBottomShowedEvent, banner, [banner] { banner->OnShow(); });
  OnRaise(bannerObject, channels.bannerBottomHidEvent, banner, [banner] { banner->OnHide(); });

  Engine::GameObject* interObject = Child("InterstitialMockUI", root->GetTransform());
  Rect(interObject)->Stretch();
  rig.interstitial = interObject->AddComponent<InterstitialMockUI>();
  rig.interstitial->adsCloseInterstitialMockEvent = closeInterstitial;
  Common::RandomImage* interImage = Picture(interObject->GetTransform(), imageUrl, 0.0f);
  rig.interstitial->image = interImage;
  InterstitialMockUI* inter = rig.interstitial;
  OnRaise(interObject, channels.interstitialShowedEvent, inter, [inter] { inter->OnShow(); });
  rig.closeInterstitialButton =
      LabelledButton("OnClickBtnClose", "Close", interImage->GetTransform(), {0.5f, 0.15f});
  rig.closeInterstitialButton->onClick.AddListener(inter, [inter] { inter->OnClose(); });

  Engine::GameObject* rewardObject = Child("RewardMockUI", root->GetTransform());
  Rect(rewardObject)->Stretch();
  rig.reward = rewardObject->AddComponent<RewardMockUI>();
  rig.reward->adsCompleteRewardMockEvent = completeReward;
  rig.reward->adsCloseRewardMockEvent = closeReward;
  Common::RandomImage* rewardImage = Picture(rewardObject->GetTransform(), imageUrl, 0.0f);
  rig.reward->image = rewardImage;
  RewardMockUI* reward = rig.reward;
  OnRaise(rewardObject, channels.rewardedShowedEvent, reward, [reward] { reward->OnShow(); });
  rig.completeButton =
      LabelledButton("OnClickBtnComplete", "Complete", rewardImage->GetTransform(), {0.5f, 0.22f});
  rig.completeButton->onClick.AddListener(reward, [reward] { reward->OnComplete(); });
  rig.cancelButton =
      LabelledButton("OnClickBtnCancel", "Cancel", rewardImage->GetTransform(), {0.5f, 0.1f});
  rig.cancelButton->onClick.AddListener(reward, [reward] { reward->OnCancel(); });
  return rig;
}

}  // namespace Quillmoor::DebugUtils
