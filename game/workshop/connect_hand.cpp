// The assembly stage.
#include "game/workshop/connect_hand.hpp"

#include <algorithm>

#include "engine/camera/camera.hpp"
#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "game/level/event_sound.hpp"
#include "game/screens/screen_common.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/workshop_common.hpp"

using Engine::Ref;

namespace {

// Looked up anew by each caller, with null as a possible answer, so the connectors and the panel
// need no wiring to the controller.
DIYManager* Controller() {
  return Engine::GameObject::FindObjectOfType<DIYManager>();
}

// Finds the stage by walking up the parents, so the assembly model has to be made under the stage
// root for its cover and connectors to reach it.
ConnectHandManager* StageOf(const Engine::Component* c) {
  return c->GetComponentInParent<ConnectHandManager>(true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ConnectHandManager

void ConnectHandManager::Start() {
  const float w = static_cast<float>(Engine::Screen::Width());
  const float h = static_cast<float>(Engine::Screen::Height());
  if (h <= 0.0f) return;
  const float aspect = w / h;
  constexpr float kWide = 16.0f / 9.0f;
  // At 4:3 this gives (1.778 - 1.333) / 3, about 0.148, half the setback of the cleaning stage.
  // The authored x and y are replaced by 0.
  if (aspect < kWide) GetTransform()->SetLocalPosition({0, 0, (kWide - aspect) / 3.0f});
}

// Must run after the model has been made under the root. Before that it would gather nothing, and
// IsFinish() is true for an empty list.
void ConnectHandManager::Initialized() {
  clickConnectHands.clear();
  for (ClickConnectHand* c : GetComponentsInChildren<ClickConnectHand>(true))
    clickConnectHands.emplace_back(c);
  animator = GetComponentInChildren<Engine::Animator>(true);
}

int ConnectHandManager::CurrentFinish() const {
  return static_cast<int>(
      std::count_if(clickConnectHands.begin(), clickConnectHands.end(),
                    [](const Ref<ClickConnectHand>& c) { return c && c->isFinish; }));
}

// A connector whose reference has gone empty does not hold the stage up.
bool ConnectHandManager::IsFinish() const {
  return std::all_of(clickConnectHands.begin(), clickConnectHands.end(),
                     [](const Ref<ClickConnectHand>& c) { return !c || c->isFinish; });
}

void ConnectHandManager::PlayAnimStart() {
  if (Engine::Animator* a = animator.Get()) a->SetTrigger("Open");
}

void ConnectHandManager::PlayAnimFinish() {
  if (Engine::Animator* a = animator.Get()) a->SetTrigger("Close");
  if (DIYManager* diy = Controller()) diy->SetTutorialConnectNext();
}

// ---------------------------------------------------------------------------------------------
// OpenConnectHand

void OpenConnectHand::OnColliderPress(const Engine::PointerEventData&) {
  ConnectHandManager* stage = StageOf(this);
  // The IsFinish test keeps a late tap from sending "Open" after the last connection has closed
  // the cover.
  if (isOpen || (stage != nullptr && stage->IsFinish())) return;
  if (stage != nullptr) stage->PlayAnimStart();
  isOpen = true;
  HandConnect* model = GetComponentInParent<HandConnect>(true);
  if (DIYManager* diy = Controller(); diy != nullptr && model != nullptr)
    diy->SetTutorialConnect(model->TargetStartConnect(), model->TargetEndConnect());
}

// ---------------------------------------------------------------------------------------------
// ClickConnectHand

void ClickConnectHand::OnColliderDrag(const Engine::PointerEventData& data) {
  Engine::Transform* moving = end.Get();
  Engine::Camera* camera = Engine::Camera::GetMain();
  // A seated connector ignores further drags, so it cannot be pulled out or counted again.
  if (isFinish || moving == nullptr || camera == nullptr) return;
  const Engine::Ray ray = camera->ScreenPointToRay(Engine::Vector3(data.position));
  // The connector's own colliders ride with the finger: the ray looks past them.
  const Engine::RaycastHit* hit = nullptr;
  // `hit` points into this list, so the list has to live until the end of the method. The first
  // entry that does not belong to the moving end is taken, which makes the order of the list
  // matter.
  const auto hits = Engine::Physics::RaycastAll(ray);
  for (const Engine::RaycastHit& h : hits) {
    const Engine::GameObject* go = h.GetGameObject();
    if (go != nullptr && !go->GetTransform()->IsChildOf(moving)) {
      hit = &h;
      break;
    }
  }
  // Where the ray meets nothing else, the end stays at its last place.
  if (hit == nullptr) return;
  moving->SetPosition(hit->point);
  Engine::GameObject* socket = hit->GetGameObject();
  // An empty tagObject means the end follows the finger but never snaps by dragging.
  if (tagObject.empty() || !socket->CompareTag(tagObject)) return;
  moving->SetPosition(socket->GetTransform()->GetPosition());
  // Set before the progress is read, so this connection is included: the second of three reports 2
  // of 3, and the third makes IsFinish() true below.
  isFinish = true;
  DIYManager* diy = Controller();
  if (diy != nullptr) diy->SetActiveTutorialConnectHand(false);
  ConnectHandManager* stage = StageOf(this);
  if (ConnectHandUI* panel = Engine::GameObject::FindObjectOfType<ConnectHandUI>();
      panel != nullptr && stage != nullptr)
    panel->SetProcess(stage->CurrentFinish(), stage->valueFinish());
  if (stage != nullptr && stage->IsFinish()) {
    // The pointer was hidden a moment ago for this connection. It is shown again before
    // PlayAnimFinish, which moves it to Next, or hides it once more when guidance is off.
    if (diy != nullptr) diy->SetActiveTutorialConnectHand(true);
    stage->PlayAnimFinish();
    EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, EventSound::ConnectHand);
  }
}

void ClickConnectHand::OnColliderRelease(const Engine::PointerEventData&) {
  if (isFinish) return;
  // Let go outside a socket, the end returns to its rest point; without a rest point it stays
  // where it was dropped.
  if (Engine::Transform* moving = end.Get(); moving != nullptr && start)
    moving->SetPosition(start->GetPosition());
}

void ClickConnectHand::Touch(Engine::Collider& other) {
  Engine::GameObject* go = other.GetGameObject();
  if (go == nullptr || !go->CompareTag(GetGameObject()->GetTag())) return;
  isFinish = true;
  // Moves the connector's own object here, not its draggable end. The flag set above makes later
  // drags return at once.
  GetTransform()->SetPosition(go->GetTransform()->GetPosition());
}

void ClickConnectHand::OnTriggerEnter(Engine::Collider& other) {
  Touch(other);
}

void ClickConnectHand::OnCollisionEnter(const Engine::Collision& collision) {
  if (collision.collider != nullptr) Touch(*collision.collider);
}

// ---------------------------------------------------------------------------------------------
// ConnectHandUI

void ConnectHandUI::SetProcess(int currentValue, int maxValue) {
  // The maxValue test avoids dividing by zero; 2 of 3 fills the bar to about 0.667.
  if (Engine::Image* bar = m_Process.Get(); bar != nullptr && maxValue > 0)
    bar->SetFillAmount(static_cast<float>(currentValue) / static_cast<float>(maxValue));
  if (currentValue == maxValue) Workshop::SetShown(btn_Next.Get(), true);
}

Engine::Transform* ConnectHandUI::BtnNext() const {
  Engine::Button* next = btn_Next.Get();
  return next != nullptr ? next->GetTransform() : nullptr;
}

void ConnectHandUI::OnClickBtnNext() {
  // A click before the assembly is complete, or with no stage in the scene, falls through to the
  // sound alone.
  ConnectHandManager* stage = Engine::GameObject::FindObjectOfType<ConnectHandManager>(true);
  if (stage != nullptr && stage->IsFinish()) {
    DIYManager* diy = Controller();
    const auto entry = Workshop::FindSlotEntry(diy != nullptr ? diy->GetSlotHand().get() : nullptr);
    Engine::Object::Destroy(stage->GetGameObject());
    if (diy != nullptr) {
      diy->ActiveChooseMaker();
      diy->SetActiveTutorialConnectHand(false);
    }
    // IsConnect is the flag by which ClearUI::Finish skips the assembly, so it is set here, where
    // the stage is known to be complete.
    if (entry) entry->IsConnect = true;
    Engine::Object::Destroy(GetGameObject());
  }
  Screens::PostClickSound();
}
