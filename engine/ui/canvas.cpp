// Canvases and the UI module: root canvases fitted to the screen, the layout passes, and the
// element list in drawing order that hit testing and the renderer read.
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/event_system.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/graphics.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_internal.hpp"

namespace Engine {

namespace detail {

namespace {

// Effective canvas-group and mask state while walking a canvas.
struct WalkState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocks = true;
  bool clipped = false;
  Rect clip;
};

template <class T>
T* Enabled(const GameObject* go) {
  for (const auto& c : go->Components())
    if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && t->IsEnabled() && !t->IsDestroyed())
      return t;
  return nullptr;
}

Rect ScreenBox(const Vector3 c[4]) {
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void ApplyGroup(const CanvasGroup* g, WalkState& s) {
  if (g->GetIgnoreParentGroups()) {
    s.alpha = g->GetAlpha();
    s.interactable = g->GetInteractable();
    s.blocks = g->GetBlocksRaycasts();
  } else {
    s.alpha *= g->GetAlpha();
    s.interactable = s.interactable && g->GetInteractable();
    s.blocks = s.blocks && g->GetBlocksRaycasts();
  }
}

void ApplyMask(const GameObject* go, WalkState& s) {
  if (MarkedComponent<RectMask2D>(go, &UiModule::Marks::masks) == nullptr) return;
  auto* rt = dynamic_cast<RectTransform*>(go->GetTransform());
  if (rt == nullptr) return;
  Vector3 c[4];
  rt->GetWorldCorners(c);
  Rect box = ScreenBox(c);
  s.clip = s.clipped ? Intersect(s.clip, box) : box;
  s.clipped = true;
}

// The state the objects above `go` put on it.
WalkState StateAbove(const GameObject* go) {
  std::vector<const GameObject*> chain;
  for (Transform* t = go->GetTransform()->GetParent(); t != nullptr; t = t->GetParent())
    chain.push_back(t->GetGameObject());
  WalkState s;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (const CanvasGroup* g = MarkedComponent<CanvasGroup>(*it, &UiModule::Marks::groups))
      ApplyGroup(g, s);
    ApplyMask(*it, s);
  }
  return s;
}

// Scene order, then sibling indices from the root: the hierarchy order of an object.
std::vector<int> HierarchyPath(const GameObject* go) {
  std::vector<int> path;
  for (const Transform* t = go->GetTransform(); t != nullptr; t = t->GetParent())
    path.push_back(t->GetSiblingIndex());
  int scene = SceneManager::SceneCount();  // The scene kept across loads comes last.
  for (int i = 0; i < SceneManager::SceneCount(); ++i)
    if (SceneManager::GetSceneAt(i) == go->GetScene()) scene = i;
  path.push_back(scene);
  std::reverse(path.begin(), path.end());
  return path;
}

bool SortsOnItsOwn(const Canvas* c) {
  return c->IsRootCanvas() || c->GetOverrideSorting();
}

int Depth(const GameObject* go) {
  int d = 0;
  for (const Transform* t = go->GetTransform()->GetParent(); t != nullptr; t = t->GetParent())
    ++d;
  return d;
}

}  // namespace

UiModule& UiState() {
  return World::Get().GetModule<UiModule>();
}

UiModule* FindUiModule() {
  World* w = World::TryGet();
  return w != nullptr ? w->FindModule<UiModule>() : nullptr;
}

void MarkUiDirty() {
  if (UiModule* m = FindUiModule()) m->dirty = true;
}

void MarkGroupsChanged() {
  if (UiModule* m = FindUiModule()) m->dirty = m->groupsChanged = true;
}

bool QuadContains(const Vector3 c[4], Vector2 p) {
  float area = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const Vector3& a = c[i];
    const Vector3& b = c[(i + 1) % 4];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::fabs(area) < 1e-9f) return false;
  bool positive = area > 0.0f;
  for (int i = 0; i < 4; ++i) {
    const Vector3& a = c[i];
    const Vector3& b = c[(i + 1) % 4];
    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (positive ? cross < 0.0f : cross > 0.0f) return false;
  }
  return true;
}

UiModule::UiModule() {
  World& w = World::Get();
  EventSystem::SetUiRaycaster([this](Vector2 p) { return Raycast(p); });
  pointerSystem = w.AddSystem(
      FramePhase::Pointer, [this] { Update(true); }, -100);
  renderSystem = w.AddSystem(
      FramePhase::Render, [this] { Update(true); }, -100);
}

UiModule::~UiModule() {
  if (World* w = World::TryGet()) {
    w->RemoveSystem(pointerSystem);
    w->RemoveSystem(renderSystem);
    EventSystem::SetUiRaycaster(nullptr);
  }
}

void UiModule::SyncRootCanvas(Canvas* canvas) {
  RectTransform* rt = canvas->GetRectTransform();
  if (rt == nullptr) return;
  float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  float s = 1.0f;
  if (auto* scaler = Enabled<CanvasScaler>(canvas->GetGameObject()))
    s = scaler->ComputeScaleFactor(w, h);
  // (One lookup per root canvas and layout pass.)
  if (!(s > 0.0f) || !std::isfinite(s)) s = 1.0f;
  if (rt->GetPivot() != Vector2(0.5f, 0.5f)) rt->SetPivot({0.5f, 0.5f});
  if (rt->GetAnchorMin() != Vector2(0.5f, 0.5f) || rt->GetAnchorMax() != Vector2(0.5f, 0.5f))
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  Vector2 size{w / s, h / s};
  if (rt->GetSizeDelta() != size) rt->SetSizeDelta(size);
  Transform* parent = rt->GetParent();
  Vector3 scale{s, s, s};
  if (parent != nullptr) {
    Vector3 ps = parent->GetLossyScale();
    scale = {ps.x != 0 ? s / ps.x : s, ps.y != 0 ? s / ps.y : s, ps.z != 0 ? s / ps.z : s};
  }
  if (rt->GetLocalScale() != scale) rt->SetLocalScale(scale);
  if (rt->GetRotation() != Quaternion::Identity()) rt->SetRotation(Quaternion::Identity());
  Vector3 centre{w * 0.5f, h * 0.5f, 0.0f};
  if (rt->GetPosition() != centre) rt->SetPosition(centre);
}

void UiModule::Update(bool checkOrder) {
  if (updating) return;
  if (checkOrder && !dirty && SortedCanvases() != lastOrder) dirty = true;
  if (Screen::Width() != screenWidth || Screen::Height() != screenHeight) dirty = true;
  // A root canvas under a plain transform that moved must be put back on the screen. (A canvas
  // that went away took itself off this list.)
  if (!dirty)
    for (const auto& [t, version] : rootVersions)
      if (t->Version() != version) dirty = true;
  if (!dirty) return;
  updating = true;
  screenWidth = Screen::Width();
  screenHeight = Screen::Height();
  Layout();
  if (groupsChanged) {
    groupsChanged = false;
    for (Selectable* s : std::vector<Selectable*>(selectables))
      s->RefreshState();
  }
  Rebuild();
  rootVersions.clear();
  for (Canvas* c : canvases)
    if (c->IsRootCanvas())
      rootVersions.emplace_back(c->GetTransform(), c->GetTransform()->Version());
  dirty = false;
  updating = false;
}

void UiModule::Layout() {
  for (Canvas* c : std::vector<Canvas*>(canvases))
    if (c->IsActiveAndEnabled() && c->IsRootCanvas()) SyncRootCanvas(c);

  struct Step {
    int depth;
    GameObject* go;
    ContentSizeFitter* fitter;
    LayoutGroup* group;
  };
  std::vector<Step> steps;
  for (LayoutGroup* g : groups)
    if (g->IsActiveAndEnabled())
      steps.push_back({Depth(g->GetGameObject()), g->GetGameObject(), nullptr, g});
  for (ContentSizeFitter* f : fitters)
    if (f->IsActiveAndEnabled())
      steps.push_back({Depth(f->GetGameObject()), f->GetGameObject(), f, nullptr});
  if (steps.empty()) return;
  // Top down; on one object the fitter sizes it before its group places the children.
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    return a.fitter != nullptr && b.fitter == nullptr;
  });
  std::vector<Ref<Behaviour>> alive;
  for (const Step& s : steps)
    alive.emplace_back(s.group != nullptr ? static_cast<Behaviour*>(s.group) : s.fitter);
  for (int axis = 0; axis < 2; ++axis) {
    for (size_t i = steps.size(); i-- > 0;)
      if (steps[i].group != nullptr && alive[i]) steps[i].group->CalculateLayout(axis);
    for (size_t i = 0; i < steps.size(); ++i) {
      if (!alive[i]) continue;
      if (steps[i].fitter != nullptr) steps[i].fitter->SetLayout(axis);
      if (steps[i].group != nullptr) steps[i].group->SetLayout(axis);
    }
  }
}

std::vector<Canvas*> UiModule::SortedCanvases() const {
  struct Keyed {
    Canvas* canvas;
    int order;
    std::vector<int> path;
  };
  std::vector<Keyed> keyed;
  for (Canvas* c : canvases)
    if (c->IsActiveAndEnabled() && c->GetRectTransform() != nullptr && SortsOnItsOwn(c))
      keyed.push_back({c, c->GetSortingOrder(), HierarchyPath(c->GetGameObject())});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.path < b.path;
  });
  std::vector<Canvas*> out;
  for (const Keyed& k : keyed)
    out.push_back(k.canvas);
  return out;
}

void UiModule::Mark(const GameObject* go, int Marks::*kind, int delta) {
  Marks& m = marks[go];
  m.*kind += delta;
  if (m.canvases <= 0 && m.groups <= 0 && m.masks <= 0 && m.graphics <= 0) marks.erase(go);
  if (kind == &Marks::groups) groupsChanged = true;
  dirty = true;
}

void UiModule::Rebuild() {
  static const std::vector<std::unique_ptr<Component>> kNone;
  items.clear();
  drawList.clear();
  lastOrder = SortedCanvases();
  for (Canvas* batch : lastOrder) {
    GameObject* root = batch->GetGameObject();
    int order = batch->GetSortingOrder();
    // Depth-first in hierarchy order; nested canvases that sort on their own are their own batch.
    struct Frame {
      GameObject* go;
      WalkState state;
    };
    std::vector<Frame> stack{{root, StateAbove(root)}};
    while (!stack.empty()) {
      Frame f = stack.back();
      stack.pop_back();
      GameObject* go = f.go;
      if (!go->ActiveInHierarchy() || go->IsDestroyed()) continue;
      // One look at the marks tells whether this object has anything to read.
      auto mark = marks.find(go);
      const Marks* mk = mark != marks.end() ? &mark->second : nullptr;
      if (go != root && mk != nullptr && mk->canvases > 0)
        if (Canvas* nested = Enabled<Canvas>(go); nested != nullptr && nested->GetOverrideSorting())
          continue;
      WalkState s = f.state;
      if (mk != nullptr && mk->groups > 0)
        if (const CanvasGroup* g = Enabled<CanvasGroup>(go)) ApplyGroup(g, s);
      const auto& components = mk != nullptr && mk->graphics > 0 ? go->Components() : kNone;
      for (const auto& c : components) {
        auto* graphic = dynamic_cast<Graphic*>(c.get());
        if (graphic == nullptr || !graphic->IsEnabled() || graphic->IsDestroyed()) continue;
        RectTransform* rt = graphic->GetRectTransform();
        if (rt == nullptr) continue;
        Item item{graphic, batch, order, {}, s.clipped, s.clip, s.alpha, s.interactable, s.blocks};
        rt->GetWorldCorners(item.corners);
        items.push_back(item);
        Color color = graphic->GetColor() * graphic->GetTint();
        color.a *= s.alpha;
        if (color.a <= 0.0f) continue;
        UiDrawItem d;
        d.graphic = graphic;
        d.canvas = batch;
        d.sortingOrder = order;
        for (int k = 0; k < 4; ++k)
          d.corners[k] = item.corners[k];
        d.localToScreen = rt->LocalToWorldMatrix();
        d.rect = rt->GetRect();
        d.color = color;
        d.clipped = s.clipped;
        d.clipRect = s.clip;
        drawList.push_back(d);
      }
      WalkState below = s;
      if (mk != nullptr && mk->masks > 0) ApplyMask(go, below);
      const auto& kids = go->GetTransform()->Children();
      for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        stack.push_back({(*it)->GetGameObject(), below});
    }
  }
}

bool UiModule::Takes(const Item& item, Vector2 p) {
  // A group that is not interactable still blocks: a popup animating in must not let a tap
  // through to the screen below; its own controls ignore the press.
  if (!item.graphic->GetRaycastTarget() || !item.blocks || item.groupAlpha <= 0.0f) return false;
  if (item.clipped && !(p.x >= item.clip.x && p.x <= item.clip.XMax() && p.y >= item.clip.y &&
                        p.y <= item.clip.YMax()))
    return false;
  return QuadContains(item.corners, p);
}

GameObject* UiModule::Raycast(Vector2 p) {
  Update();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (Takes(*it, p)) return it->graphic->GetGameObject();
  return nullptr;
}

}  // namespace detail

using detail::UiState;
using Marks = detail::UiModule::Marks;

// ---------------------------------------------------------------------------------------------
// Canvas.

void Canvas::SetSortingOrder(int order) {
  sortingOrder_ = order;
  detail::MarkUiDirty();
}

void Canvas::SetOverrideSorting(bool override) {
  overrideSorting_ = override;
  detail::MarkUiDirty();
}

bool Canvas::IsRootCanvas() const {
  for (Transform* t = GetTransform()->GetParent(); t != nullptr; t = t->GetParent())
    if (detail::MarkedComponent<Canvas>(t->GetGameObject(), &Marks::canvases) != nullptr)
      return false;
  return true;
}

Canvas* Canvas::GetRootCanvas() {
  Canvas* root = this;
  for (Transform* t = GetTransform()->GetParent(); t != nullptr; t = t->GetParent())
    if (Canvas* c = detail::MarkedComponent<Canvas>(t->GetGameObject(), &Marks::canvases)) root = c;
  return root;
}

int Canvas::GetEffectiveSortingOrder() const {
  if (overrideSorting_) return sortingOrder_;
  for (Transform* t = GetTransform()->GetParent(); t != nullptr; t = t->GetParent())
    if (Canvas* c = detail::MarkedComponent<Canvas>(t->GetGameObject(), &Marks::canvases))
      return c->GetEffectiveSortingOrder();
  return sortingOrder_;
}

float Canvas::GetScaleFactor() const {
  const Canvas* root = const_cast<Canvas*>(this)->GetRootCanvas();
  Vector3 s = root->GetTransform()->GetLossyScale();
  return s.x;
}

RectTransform* Canvas::GetRectTransform() const {
  return dynamic_cast<RectTransform*>(GetTransform());
}

void Canvas::ForceUpdateCanvases() {
  if (detail::UiModule* m = detail::FindUiModule()) m->Update();
}

void Canvas::OnEnable() {
  detail::UiModule& m = UiState();
  if (GetRectTransform() == nullptr) {
    Log::Error("Canvas on '" + GetName() +
               "' needs a RectTransform (create the object with CreateWith<RectTransform>)");
    return;
  }
  detail::AddOnce(m.canvases, this);
  m.Mark(GetGameObject(), &Marks::canvases, 1);
  // Fitted at once, so elements built under it next are placed on the real screen.
  if (IsRootCanvas()) m.SyncRootCanvas(this);
  m.dirty = true;
}

void Canvas::OnDisable() {
  detail::UiModule* m = detail::FindUiModule();
  if (m == nullptr) return;
  size_t before = m->canvases.size();
  detail::RemoveFrom(m->canvases, this);
  auto& roots = m->rootVersions;
  roots.erase(std::remove_if(roots.begin(), roots.end(),
                             [this](const auto& r) { return r.first == GetTransform(); }),
              roots.end());
  if (m->canvases.size() != before) m->Mark(GetGameObject(), &Marks::canvases, -1);
}

// ---------------------------------------------------------------------------------------------
// Scaler, group, mask.

void CanvasScaler::SetScaleMode(ScaleMode mode) {
  mode_ = mode;
  detail::MarkUiDirty();
}

void CanvasScaler::SetReferenceResolution(const Vector2& size) {
  reference_ = size;
  detail::MarkUiDirty();
}

void CanvasScaler::SetMatchWidthOrHeight(float match) {
  match_ = Mathf::Clamp01(match);
  detail::MarkUiDirty();
}

void CanvasScaler::SetScaleFactor(float factor) {
  constantFactor_ = factor;
  detail::MarkUiDirty();
}

float CanvasScaler::ComputeScaleFactor(float w, float h) const {
  if (mode_ == ScaleMode::ConstantPixelSize) return constantFactor_ > 0.0f ? constantFactor_ : 1.0f;
  if (reference_.x <= 0.0f || reference_.y <= 0.0f || w <= 0.0f || h <= 0.0f) return 1.0f;
  if (matchMode_ == ScreenMatchMode::Expand) return std::min(w / reference_.x, h / reference_.y);
  float logW = std::log2(w / reference_.x);
  float logH = std::log2(h / reference_.y);
  return std::exp2(logW + (logH - logW) * match_);
}

void CanvasScaler::SetScreenMatchMode(ScreenMatchMode mode) {
  matchMode_ = mode;
  detail::MarkUiDirty();
}

void CanvasScaler::OnEnable() {
  detail::MarkUiDirty();
}
void CanvasScaler::OnDisable() {
  detail::MarkUiDirty();
}

void CanvasGroup::SetAlpha(float alpha) {
  alpha_ = Mathf::Clamp01(alpha);
  detail::MarkUiDirty();  // Fades run every frame; the alpha does not change interactability.
}

void CanvasGroup::SetInteractable(bool interactable) {
  interactable_ = interactable;
  detail::MarkGroupsChanged();
}

void CanvasGroup::SetBlocksRaycasts(bool blocks) {
  blocksRaycasts_ = blocks;
  detail::MarkGroupsChanged();
}

void CanvasGroup::SetIgnoreParentGroups(bool ignore) {
  ignoreParentGroups_ = ignore;
  detail::MarkGroupsChanged();
}

void CanvasGroup::OnEnable() {
  UiState().Mark(GetGameObject(), &Marks::groups, 1);
}
void CanvasGroup::OnDisable() {
  if (detail::UiModule* m = detail::FindUiModule()) m->Mark(GetGameObject(), &Marks::groups, -1);
}
void RectMask2D::OnEnable() {
  UiState().Mark(GetGameObject(), &Marks::masks, 1);
}
void RectMask2D::OnDisable() {
  if (detail::UiModule* m = detail::FindUiModule()) m->Mark(GetGameObject(), &Marks::masks, -1);
}

// ---------------------------------------------------------------------------------------------
// Queries.

const std::vector<UiDrawItem>& UI::GetDrawList() {
  detail::UiModule& m = UiState();
  m.Update();
  return m.drawList;
}

GameObject* UI::Raycast(Vector2 screenPoint) {
  return UiState().Raycast(screenPoint);
}

std::vector<GameObject*> UI::RaycastAll(Vector2 p) {
  detail::UiModule& m = UiState();
  m.Update();
  std::vector<GameObject*> out;
  for (auto it = m.items.rbegin(); it != m.items.rend(); ++it)
    if (detail::UiModule::Takes(*it, p)) out.push_back(it->graphic->GetGameObject());
  return out;
}

std::vector<Canvas*> UI::GetSortedCanvases() {
  detail::UiModule& m = UiState();
  m.Update();
  return m.SortedCanvases();
}

}  // namespace Engine
