// UI internals shared by the UI source files: the per-world module that keeps layout and the
// element list up to date, and small geometry helpers.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/math/math.hpp"
#include "engine/ui/canvas.hpp"

namespace Engine {

class ContentSizeFitter;
class LayoutGroup;
class Selectable;
class Transform;

namespace detail {

struct UiModule : WorldModule {
  // One element as the pointer sees it, in drawing order.
  struct Item {
    Graphic* graphic;
    Canvas* canvas;
    int order;
    Vector3 corners[4];
    bool clipped;
    Rect clip;
    float groupAlpha;
    bool interactable;
    bool blocks;
  };

  // How many enabled UI components of each kind an object has, so walks skip the rest without
  // looking at their components.
  struct Marks {
    int canvases = 0, groups = 0, masks = 0, graphics = 0;
  };

  UiModule();
  ~UiModule() override;

  void Mark(const GameObject* go, int Marks::*kind, int delta);
  bool Has(const GameObject* go, int Marks::*kind) const {
    auto it = marks.find(go);
    return it != marks.end() && it->second.*kind > 0;
  }

  // Runs the layout and rebuilds the element list when anything changed. `checkOrder` also
  // notices canvases reordered in the hierarchy (done once a frame, not on every query).
  void Update(bool checkOrder = false);
  void Layout();
  void Rebuild();
  void SyncRootCanvas(Canvas* canvas);
  GameObject* Raycast(Vector2 point);
  // Whether an element takes the pointer at a point (it is a target, its groups let it, it
  // is not clipped there, and the point is on it).
  static bool Takes(const Item& item, Vector2 point);
  std::vector<Canvas*> SortedCanvases() const;

  bool dirty = true;
  bool groupsChanged = true;  // Controls' interactable state may differ: refresh their tints.
  bool updating = false;
  int screenWidth = -1, screenHeight = -1;
  std::vector<Canvas*> canvases;
  std::vector<CanvasScaler*> scalers;
  std::vector<LayoutGroup*> groups;
  std::vector<ContentSizeFitter*> fitters;
  std::vector<Selectable*> selectables;
  std::vector<std::pair<const Transform*, uint64_t>> rootVersions;
  std::vector<Canvas*> lastOrder;  // The sorted canvases the element list was built with.
  std::unordered_map<const GameObject*, Marks> marks;
  std::vector<Item> items;
  std::vector<UiDrawItem> drawList;
  int pointerSystem = 0;
  int renderSystem = 0;
};

UiModule& UiState();
UiModule* FindUiModule();
// Something the layout or the element list depends on changed.
void MarkUiDirty();
// Canvas groups, or where objects sit under them, changed.
void MarkGroupsChanged();
// The first enabled component of type T on `go`, looked for only when the module's marks say
// the object has one of that kind.
template <class T>
T* MarkedComponent(const GameObject* go, int UiModule::Marks::*kind);

template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  for (T* x : list)
    if (x == item) return;
  list.push_back(item);
}
template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == item) {
      list.erase(list.begin() + static_cast<long>(i));
      return;
    }
}

// Whether a point lies in a convex quad (corners in order, either winding); never for a quad
// without area.
bool QuadContains(const Vector3 corners[4], Vector2 p);

}  // namespace detail
}  // namespace Engine

#include "engine/core/game_object.hpp"

namespace Engine::detail {

template <class T>
T* MarkedComponent(const GameObject* go, int UiModule::Marks::*kind) {
  UiModule* m = FindUiModule();
  if (m != nullptr && !m->Has(go, kind)) return nullptr;
  for (const auto& c : go->Components())
    if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && t->IsEnabled() && !t->IsDestroyed())
      return t;
  return nullptr;
}

}  // namespace Engine::detail
