// The autoplay bot in the workshop: it reads each stage from the screen (the panel that is up,
// the dirt marks still to wipe, the connectors not yet in, the tool in hand) and does what a
// player would, through the same injected finger.
#include <algorithm>
#include <cstdio>

#include "app/autoplay.hpp"
#include "app/script.hpp"
#include "engine/camera/camera.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/inventory.hpp"
#include "game/workshop/choose_maker_ui.hpp"
#include "game/workshop/clear.hpp"
#include "game/workshop/connect_hand.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/enter_name_ui.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/paint_ui.hpp"
#include "game/workshop/stencil.hpp"
#include "game/workshop/sticker_ui.hpp"

namespace App {

using namespace Engine;

namespace {

template <class T>
T* Up() {
  return GameObject::FindObjectOfType<T>(false);
}

bool Active(const GameObject* go) {
  return go != nullptr && go->ActiveInHierarchy();
}
bool Active(const Component* c) {
  return c != nullptr && Active(c->GetGameObject());
}

Vector2 ScreenOf(const Vector3& world) {
  const Vector3 p = Camera::GetMain()->WorldToScreenPoint(world);
  return {p.x, p.y};
}

// The buttons of a panel that cost nothing (no price badge shows), in hierarchy order.
std::vector<ButtonSticker*> FreeItems(GameObject* panel) {
  std::vector<ButtonSticker*> out;
  if (panel == nullptr) return out;
  for (ButtonSticker* b : panel->GetComponentsInChildren<ButtonSticker>(false))
    if (!Active(b->m_Coin.Get()) && !Active(b->m_Ads.Get())) out.push_back(b);
  return out;
}

// Where the paint of a tool raised `offset` pixels above the finger lands on piece k of the
// hand: the finger goes that far below the piece.
Vector2 BelowPiece(const HandPaint* hand, size_t k, float offset) {
  const auto& pieces = hand->paintableTextures;
  const PaintableTexture* p = pieces[std::min(k, pieces.size() - 1)].Get();
  return ScreenOf(p->GetWorldBounds().center) - Vector2(0.0f, offset);
}

}  // namespace

std::shared_ptr<DataLocal::DataSlotHand> Autoplay::SlotToEdit() const {
  const auto* d = DataLocal::GameData::Data.get();
  if (inWorkshop_ || workshopVisits_ >= settings_.skill.workshop || d == nullptr) return nullptr;
  for (const auto& slot : d->SlotHands)
    if (slot && slot->IsFreeEdit && slot->Id != InventoryUI::kUneditableHand) return slot;
  return nullptr;
}

void Autoplay::OnWorkshopLeft() {
  inWorkshop_ = false;
  ++workshopVisits_;
  const std::string named = visit_.name.empty() ? "its name kept" : "named \"" + visit_.name + "\"";
  const std::string route = visit_.stencil
                                ? "stencil " + std::to_string(visit_.stencilId)
                                : std::to_string(visit_.sprays) + " colours sprayed and " +
                                      std::to_string(visit_.stickers) + " stickers stuck";
  char line[320];
  std::snprintf(line, sizeof line,
                "Workshop %d: wiped %d of %d dirt marks, %d connectors plugged in, %s, %s, "
                "%.1f s",
                workshopVisits_, visit_.wiped, visit_.marks, visit_.connectors, route.c_str(),
                named.c_str(), Time::UnscaledTime() - visit_.startedAt);
  Print(line);
  // The next level's time starts when home is back.
  segmentStart_ = Time::UnscaledTime();
}

void Autoplay::StartPath(std::vector<Vector2> points, double holdSeconds, double moveSeconds) {
  if (points.empty()) return;
  const double fps = Time::UnscaledDeltaTime() > 0.0f ? 1.0 / Time::UnscaledDeltaTime() : 60.0;
  path_ = std::move(points);
  pathHoldFrames_ = std::max(1, static_cast<int>(holdSeconds * fps));
  pathMoveFrames_ = std::max(1, static_cast<int>(moveSeconds * fps));
  gesture_ = Gesture::Path;
  gestureFrame_ = 0;
}

bool Autoplay::HandleWorkshop() {
  Scene* scene = SceneManager::GetActiveScene();
  if (scene == nullptr || scene->GetName() != "Paint" || Camera::GetMain() == nullptr) return false;
  segmentStart_ = std::max(segmentStart_, visit_.startedAt);
  // The name entry lies over the panel that opened it.
  if (NameHand() || ChooseStencil() || StickStickers() || Spray()) return true;
  if (auto* choice = Up<ChooseMakerUI>()) {
    GameObject* go = choice->GetGameObject();
    GameObject* route = nullptr;
    for (Button* b : go->GetComponentsInChildren<Button>(false))
      if (b->GetName() == (visit_.stencil ? "OnClickBtnStencil" : "OnClickBtnSticker"))
        route = b->GetGameObject();
    return Press(route);
  }
  if (Assemble() || WipeDirt()) return true;
  // Between two stages (a finish's two seconds): nothing to do.
  readingId_ = 0;
  return true;
}

bool Autoplay::WipeDirt() {
  auto* panel = Up<ClearUI>();
  if (panel == nullptr) return false;
  auto* wiper = Up<ClearHand>();
  auto* hand = Up<HandPaint>();
  if (hand == nullptr) return true;
  std::vector<DirtMark*> left;
  int marks = 0;
  for (DirtMark* m : hand->GetComponentsInChildren<DirtMark>(true)) {
    ++marks;
    if (!m->IsWiped()) left.push_back(m);
  }
  visit_.marks = marks;
  visit_.wiped = marks - static_cast<int>(left.size());
  // Done (or finishing after Next): the wiper is put away.
  if (left.empty() || wiper == nullptr || !wiper->m_Paint) return true;
  // A mark missed twice over: most are off, so Next.
  if (visit_.sweeps >= 2 && Active(panel->btn_Next.Get()))
    return Press(panel->btn_Next->GetGameObject());
  ++visit_.sweeps;
  // The spray goes straight ahead from the nozzle: the bottle's parent, which follows the
  // finger at its own depth, goes where the nozzle lines up with each mark.
  Transform* rig = wiper->GetTransform()->GetParent();
  const Vector3 nozzle = wiper->m_Paint->GetTransform()->GetPosition() - rig->GetPosition();
  std::vector<Vector2> path{ScreenOf(wiper->GetTransform()->GetPosition())};
  Vector3 from = rig->GetPosition();
  while (!left.empty()) {
    auto next = std::min_element(left.begin(), left.end(), [&](DirtMark* a, DirtMark* b) {
      return Vector3::Distance(a->GetTransform()->GetPosition(), from) <
             Vector3::Distance(b->GetTransform()->GetPosition(), from);
    });
    const Vector3 mark = (*next)->GetTransform()->GetPosition();
    path.push_back(ScreenOf({mark.x - nozzle.x, mark.y - nozzle.y, rig->GetPosition().z}));
    from = mark;
    left.erase(next);
  }
  StartPath(path, 0.4, 0.3 * static_cast<double>(path.size()));
  return true;
}

bool Autoplay::Assemble() {
  auto* panel = Up<ConnectHandUI>();
  auto* stage = Up<ConnectHandManager>();
  if (panel == nullptr) return false;
  if (stage != nullptr) visit_.connectors = stage->CurrentFinish();
  if (Active(panel->btn_Next.Get())) return Press(panel->btn_Next->GetGameObject());
  if (stage == nullptr) return true;
  auto* cover = stage->GetComponentInChildren<OpenConnectHand>(false);
  if (cover != nullptr && !cover->isOpen) return Press(cover->GetGameObject());
  for (const Ref<ClickConnectHand>& ref : stage->clickConnectHands) {
    ClickConnectHand* c = ref.Get();
    if (c == nullptr || c->isFinish) continue;
    // Its socket: the one object of its tag, as the player matches the colours.
    for (Collider* socket : stage->GetComponentsInChildren<Collider>(false)) {
      if (!socket->GetGameObject()->CompareTag(c->tagObject)) continue;
      StartPath({ScreenOf(c->GetTransform()->GetPosition()),
                 ScreenOf(socket->GetTransform()->GetPosition())},
                0.15, 0.6);
      return true;
    }
    FailLevel("the workshop's connector '" + c->GetName() + "' has no socket tagged '" +
              c->tagObject + "'");
    return true;
  }
  return true;
}

bool Autoplay::Spray() {
  auto* panel = Up<PaintUI>();
  auto* hand = Up<HandPaint>();
  if (panel == nullptr || hand == nullptr || hand->paintableTextures.empty()) return false;
  if (visit_.sprays >= 2) return Press(ScriptDriver::FindTarget("OnClickBtnNext"));
  // Each colour from another free paint: chosen first, then held and swept over the hand.
  const auto free = FreeItems(panel->GetGameObject());
  if (free.size() <= static_cast<size_t>(visit_.sprays)) {
    FailLevel("the workshop offers no free paint to spray");
    return true;
  }
  ButtonSticker* paint = free[static_cast<size_t>(visit_.sprays)];
  if (!Active(paint->m_Target.Get())) return Press(paint->GetGameObject());
  auto* can = paint->m_Target->GetComponent<PaintPot>();
  auto* painter = can != nullptr ? can->GetComponentInChildren<PaintTool>(true) : nullptr;
  if (painter == nullptr) return true;
  const float offset = painter->pointerOffset;
  const size_t pieces = hand->paintableTextures.size();
  std::vector<Vector2> path{ScreenOf(can->GetTransform()->GetPosition())};
  // The first colour goes over the fingers, the second over the palm and its collar.
  if (visit_.sprays == 0)
    for (size_t k = 2; k < pieces; ++k)
      path.push_back(BelowPiece(hand, k, offset));
  else
    for (size_t k : {size_t{0}, size_t{1}, size_t{0}})
      path.push_back(BelowPiece(hand, k, offset));
  ++visit_.sprays;
  StartPath(path, 1.2, 0.35 * static_cast<double>(path.size()));
  return true;
}

bool Autoplay::StickStickers() {
  auto* panel = Up<StickerUI>();
  auto* hand = Up<HandPaint>();
  if (panel == nullptr || hand == nullptr || hand->paintableTextures.empty()) return false;
  if (!Active(panel->btn_Finish.Get())) return true;  // Finishing.
  if (visit_.stickers >= 2) return Press(panel->btn_Finish->GetGameObject());
  const auto free = FreeItems(panel->chooseStickerUI.Get());
  if (free.size() <= static_cast<size_t>(visit_.stickers)) {
    FailLevel("the workshop offers no free sticker to stick");
    return true;
  }
  ButtonSticker* sticker = free[static_cast<size_t>(visit_.stickers)];
  if (!Active(sticker->m_Target.Get())) return Press(sticker->GetGameObject());
  auto* tool = sticker->m_Target->GetComponent<StickerTool>();
  if (tool == nullptr || !tool->m_Painter) return true;
  // The first on the palm, the second on a finger.
  const Vector3 at = tool->GetTransform()->GetPosition();
  const float offset = tool->m_Painter->pointerOffset;
  StartPath(
      {{at.x, at.y},
       BelowPiece(hand, visit_.stickers == 0 ? 0 : hand->paintableTextures.size() - 2, offset)},
      0.15, 0.7);
  ++visit_.stickers;
  return true;
}

bool Autoplay::ChooseStencil() {
  auto* panel = Up<StencilUI>();
  if (panel == nullptr) return false;
  if (!Active(panel->btn_Finish.Get()) || panel->isSelect) return true;  // Spraying, finishing.
  if (visit_.stencilId == 0) {
    // The second free texture, so the first is not merely the one it starts with.
    const auto free = FreeItems(panel->chooseStencilUI.Get());
    if (free.empty()) {
      FailLevel("the workshop offers no free stencil");
      return true;
    }
    ButtonSticker* choice = free[std::min<size_t>(1, free.size() - 1)];
    const int64_t before = lastTapId_;
    Press(choice->GetGameObject());
    if (lastTapId_ != before) visit_.stencilId = choice->Id;
    return true;
  }
  return Press(panel->btn_Finish->GetGameObject());
}

bool Autoplay::NameHand() {
  auto* entry = Up<EnterNameUI>();
  if (entry == nullptr) return false;
  auto* field = entry->GetComponentInChildren<InputField>(false);
  if (visit_.nameStep == 0 && field != nullptr) {
    const int64_t before = lastTapId_;
    Press(field->GetGameObject());
    if (lastTapId_ != before) visit_.nameStep = 1;
    return true;
  }
  if (visit_.nameStep == 1) {
    visit_.name = "Bot " + std::to_string(workshopVisits_ + 1);
    Input::InjectText(visit_.name);
    visit_.nameStep = 2;
    Wait(0.3);
    return true;
  }
  return Press(entry->btn_Submit ? entry->btn_Submit->GetGameObject() : nullptr);
}

}  // namespace App
