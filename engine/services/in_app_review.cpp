// The in-app review service and its local stand-in.
#include "engine/services/in_app_review.hpp"

#include <utility>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"

namespace Engine::Services {

namespace {

std::shared_ptr<IInAppReview>& Current() {
  static std::shared_ptr<IInAppReview> service;
  return service;
}

// The local review sheet: a dimmed screen with a thank-you card that goes away by itself.
class ReviewThanks : public Behaviour {
 public:
  std::shared_ptr<ReviewOperation> operation;
  float seconds = 1.5f;

  void Update() override {
    elapsed_ += Time::UnscaledDeltaTime();
    if (elapsed_ >= seconds) Object::Destroy(GetGameObject());
  }
  // Also when the sheet goes early (the world ends): the flow is over either way.
  void OnDestroy() override {
    if (operation) operation->Complete(ReviewErrorCode::NoError);
  }

 private:
  float elapsed_ = 0.0f;
};

GameObject* Element(const char* name, Transform* parent) {
  return GameObject::CreateWith<RectTransform>(name, parent);
}

void BuildThanks(const std::shared_ptr<ReviewOperation>& operation, float seconds) {
  GameObject* root = Element("InAppReviewThanks", nullptr);
  root->DontDestroyOnLoad();
  auto* canvas = root->AddComponent<Canvas>();
  canvas->SetSortingOrder(30000);  // Over everything the game draws, as a system sheet is.
  root->AddComponent<CanvasScaler>()->SetMatchWidthOrHeight(0.5f);

  GameObject* dim = Element("Backdrop", root->GetTransform());
  static_cast<RectTransform*>(dim->GetTransform())->Stretch();
  dim->AddComponent<Image>()->SetColor({0, 0, 0, 0.55f});  // Takes every tap while it shows.

  GameObject* card = Element("Card", root->GetTransform());
  auto* cardRect = static_cast<RectTransform*>(card->GetTransform());
  cardRect->SetSizeDelta({820, 300});
  card->AddComponent<Image>()->SetColor(Color::FromHex(0xf7f7fb));

  GameObject* title = Element("Title", card->GetTransform());
  auto* titleRect = static_cast<RectTransform*>(title->GetTransform());
  titleRect->SetSizeDelta({760, 90});
  titleRect->SetAnchoredPosition({0, 50});
  auto* titleText = title->AddComponent<Text>();
  titleText->SetText("Thanks for your rating!");
  titleText->SetFontSize(56);
  titleText->SetFontStyle(Text::Style::Bold);
  titleText->SetAlignment(TextAnchor::MiddleCenter);
  titleText->SetColor(Color::FromHex(0x14123a));

  GameObject* note = Element("Note", card->GetTransform());
  auto* noteRect = static_cast<RectTransform*>(note->GetTransform());
  noteRect->SetSizeDelta({760, 70});
  noteRect->SetAnchoredPosition({0, -60});
  auto* noteText = note->AddComponent<Text>();
  noteText->SetText("Your review helps us a lot.");
  noteText->SetFontSize(38);
  noteText->SetAlignment(TextAnchor::MiddleCenter);
  noteText->SetColor(Color::FromHex(0x55597a));

  auto* thanks = root->AddComponent<ReviewThanks>();
  thanks->operation = operation;
  thanks->seconds = seconds;
}

}  // namespace

const char* ReviewErrorName(ReviewErrorCode error) {
  switch (error) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow:
      return "ErrorRequestingFlow";
    case ReviewErrorCode::InvalidRequest:
      return "InvalidRequest";
    case ReviewErrorCode::ErrorLaunchingFlow:
      return "ErrorLaunchingFlow";
  }
  return "Unknown";
}

void ReviewOperation::Complete(ReviewErrorCode error, std::shared_ptr<ReviewInfo> result) {
  if (done_) return;
  done_ = true;
  error_ = error;
  result_ = std::move(result);
}

std::shared_ptr<ReviewOperation> LocalInAppReview::RequestReviewFlow() {
  auto operation = std::make_shared<ReviewOperation>();
  auto info = std::make_shared<ReviewInfo>();
  info->id = nextId_++;
  MainThreadQueue::Post([operation, info] { operation->Complete(ReviewErrorCode::NoError, info); });
  return operation;
}

std::shared_ptr<ReviewOperation> LocalInAppReview::LaunchReviewFlow(
    const std::shared_ptr<ReviewInfo>& info) {
  auto operation = std::make_shared<ReviewOperation>();
  if (!info || info->used) {
    Log::Warning("In-app review: a launch needs the information of a new successful request");
    operation->Complete(ReviewErrorCode::InvalidRequest);
    return operation;
  }
  info->used = true;
  Log::Info("In-app review (local): thank-you shown");
  BuildThanks(operation, settings_.thanksSeconds);
  return operation;
}

std::shared_ptr<IInAppReview> InAppReview() {
  if (!Current()) Current() = std::make_shared<LocalInAppReview>();
  return Current();
}

void SetInAppReview(std::shared_ptr<IInAppReview> service) {
  Current() = std::move(service);
}

}  // namespace Engine::Services
