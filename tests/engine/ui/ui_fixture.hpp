// A world with a 1080 x 1920 screen and helpers to build canvases and elements and to press.
#pragma once

#include <string>

#include "engine/input/input.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/world_fixture.hpp"

namespace UiTestSupport {

using namespace Engine;

class UiTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(1080, 1920);
    Screen::SetMultiTouchEnabled(true);
  }
  void TearDown() override {
    Screen::SetSize(1080, 1920);
    WorldTest::TearDown();
  }

  // A root canvas with a scaler at the 1080 x 1920 reference.
  Canvas* MakeCanvas(const std::string& name, int order = 0) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    go->AddComponent<CanvasScaler>();
    Canvas* c = go->AddComponent<Canvas>();
    c->SetSortingOrder(order);
    return c;
  }
  // An element anchored at its parent's bottom-left corner: `x`, `y` is its bottom-left corner.
  RectTransform* Box(const std::string& name, Component* parent, float x, float y, float w,
                     float h) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent->GetTransform());
    auto* rt = static_cast<RectTransform*>(go->GetTransform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt;
  }
  Image* ImageBox(const std::string& name, Component* parent, float x, float y, float w, float h) {
    return Box(name, parent, x, y, w, h)->GetGameObject()->AddComponent<Image>();
  }
  Button* ButtonBox(const std::string& name, Component* parent, float x, float y, float w, float h,
                    int* clicks = nullptr) {
    RectTransform* rt = Box(name, parent, x, y, w, h);
    rt->GetGameObject()->AddComponent<Image>();
    Button* b = rt->GetGameObject()->AddComponent<Button>();
    if (clicks != nullptr) b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
  // A press (one frame), optional moves (a frame each), and a release (one frame).
  void Press(Vector2 at, int id = 0) {
    Input::InjectTouch(id, TouchPhase::Began, at);
    Frames(1);
  }
  void Move(Vector2 to, int id = 0) {
    Input::InjectTouch(id, TouchPhase::Moved, to);
    Frames(1);
  }
  void Release(Vector2 at, int id = 0) {
    Input::InjectTouch(id, TouchPhase::Ended, at);
    Frames(1);
  }
  void Tap(Vector2 at) {
    Press(at);
    Release(at);
  }
};

inline void ExpectCorners(RectTransform* rt, float x0, float y0, float x1, float y1,
                          float eps = 1e-3f) {
  Vector3 c[4];
  rt->GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, x0, eps);
  EXPECT_NEAR(c[0].y, y0, eps);
  EXPECT_NEAR(c[2].x, x1, eps);
  EXPECT_NEAR(c[2].y, y1, eps);
}

}  // namespace UiTestSupport
