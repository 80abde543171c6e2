// Rectangle transforms under canvases that fit the screen, and layout groups and fitters.
#include <gtest/gtest.h>

#include <array>

#include "engine/text/font.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

using namespace Engine;
using UiTestSupport::ExpectCorners;

namespace {

using RectLayoutTest = UiTestSupport::UiTest;

struct Placement {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
  float x0, y0, x1, y1;  // Expected screen corners on a 1080 x 1920 screen.
};

const Placement kPlacements[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, 490, 910, 590, 1010},
    {"top right", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100}, 860, 1790, 1060, 1890},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-10, -10},
     {-40, -60},
     10,
     20,
     1050,
     1880},
    {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 80}, 50, 50, 1030, 130},
};

TEST_F(RectLayoutTest, AnchorsPivotAndSizePlaceElementsOnTheScreen) {
  Canvas* canvas = MakeCanvas("Canvas");
  for (const Placement& p : kPlacements) {
    SCOPED_TRACE(p.what);
    auto* rt = static_cast<RectTransform*>(
        GameObject::CreateWith<RectTransform>("E", canvas->GetTransform())->GetTransform());
    rt->SetAnchors(p.anchorMin, p.anchorMax);
    rt->SetPivot(p.pivot);
    rt->SetSizeDelta(p.sizeDelta);
    rt->SetAnchoredPosition(p.anchored);
    ExpectCorners(rt, p.x0, p.y0, p.x1, p.y1);
    EXPECT_TRUE(rt->ContainsWorldPoint({(p.x0 + p.x1) / 2, (p.y0 + p.y1) / 2}));
    EXPECT_FALSE(rt->ContainsWorldPoint({p.x1 + 1, p.y1 + 1}));
  }
}

TEST_F(RectLayoutTest, TheScalerFitsTheCanvasToOtherScreensAndElementsFollow) {
  Canvas* canvas = MakeCanvas("Canvas");
  auto* corner = Box("Corner", canvas, 0, 0, 200, 100);
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetPivot({1, 1});
  corner->SetAnchoredPosition({-20, -30});
  auto* fill = Box("Fill", canvas, 0, 0, 0, 0);
  fill->Stretch();

  Screen::SetSize(540, 960);  // Half the reference: everything halves.
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(canvas->GetScaleFactor(), 0.5f, 1e-5f);
  ExpectCorners(corner, 430, 895, 530, 945);
  ExpectCorners(fill, 0, 0, 540, 960);

  Screen::SetSize(1080, 2340);  // A taller phone, matched on width: the canvas grows taller.
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(canvas->GetScaleFactor(), 1.0f, 1e-5f);
  EXPECT_NEAR(canvas->GetRectTransform()->GetSize().y, 2340, 1e-3f);
  ExpectCorners(corner, 860, 2210, 1060, 2310);

  canvas->GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(1);
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(canvas->GetScaleFactor(), 2340.0f / 1920.0f, 1e-4f);
  EXPECT_NEAR(canvas->GetRectTransform()->GetSize().y, 1920, 1e-2f);
  ExpectCorners(fill, 0, 0, 1080, 2340, 1e-2f);

  // Expand: the whole reference fits, the canvas growing past it along the longer side.
  canvas->GetComponent<CanvasScaler>()->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
  for (auto [w, h, cw, ch] :
       {std::array<float, 4>{540, 1170, 1080, 2340}, std::array<float, 4>{768, 1024, 1440, 1920}}) {
    Screen::SetSize(static_cast<int>(w), static_cast<int>(h));
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas->GetRectTransform()->GetSize().x, cw, 1e-2f);
    EXPECT_NEAR(canvas->GetRectTransform()->GetSize().y, ch, 1e-2f);
  }
  Screen::SetSize(1080, 2340);
  canvas->GetComponent<CanvasScaler>()->SetScreenMatchMode(
      CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);

  // A canvas made under a moved plain object still covers the screen.
  GameObject* holder = GameObject::Create("Holder");
  holder->GetTransform()->SetPosition({300, -200, 5});
  holder->GetTransform()->SetLocalScale({3, 3, 3});
  GameObject* inner = GameObject::CreateWith<RectTransform>("Inner", holder->GetTransform());
  inner->AddComponent<Canvas>();
  auto* innerFill = Box("InnerFill", inner->GetComponent<Canvas>(), 0, 0, 0, 0);
  innerFill->Stretch();
  Frames(1);
  ExpectCorners(innerFill, 0, 0, 1080, 2340, 1e-2f);
  holder->GetTransform()->SetPosition({-50, 0, 0});
  Frames(1);
  ExpectCorners(innerFill, 0, 0, 1080, 2340, 1e-2f);
}

TEST_F(RectLayoutTest, MovingTheTransformMovesTheAnchoredPositionAndReparentingKeepsTheWorldPlace) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* panel = Box("Panel", canvas, 100, 200, 400, 400);
  RectTransform* e = Box("E", canvas, 10, 10, 50, 50);
  // The canvas's origin is the screen's centre; this is what a position tween does.
  e->SetLocalPosition({40 - 540, 60 - 960, 0});
  EXPECT_EQ(e->GetAnchoredPosition(), Vector2(40, 60));
  e->SetPosition({300, 300, 0});
  EXPECT_EQ(e->GetAnchoredPosition(), Vector2(300, 300));
  e->SetParent(panel);
  ExpectCorners(e, 300, 300, 350, 350);
  EXPECT_EQ(e->GetAnchoredPosition(), Vector2(200, 100));
  // The parent growing keeps the child's offset from its anchor (bottom left here).
  panel->SetSizeDelta({800, 800});
  ExpectCorners(e, 300, 300, 350, 350);
  e->SetAnchors({1, 1}, {1, 1});
  EXPECT_NEAR(e->GetAnchoredPosition().x, 200, 1e-3f);
  ExpectCorners(e, 1100, 1100, 1150, 1150);
  panel->SetSizeDelta({400, 400});
  ExpectCorners(e, 700, 700, 750, 750);
  // Offsets move edges.
  e->SetOffsetMax(e->GetOffsetMax() + Vector2(10, 0));
  ExpectCorners(e, 700, 700, 760, 750);
}

TEST_F(RectLayoutTest, AVerticalGroupStacksActiveChildrenInSiblingOrder) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* panel = Box("Panel", canvas, 0, 0, 400, 600);
  auto* group = panel->GetGameObject()->AddComponent<VerticalLayoutGroup>();
  group->SetPadding({10, 10, 20, 20});
  group->SetSpacing(5);
  group->SetChildForceExpandWidth(false);
  group->SetChildForceExpandHeight(false);
  RectTransform* a = Box("A", panel, 0, 0, 100, 50);
  RectTransform* b = Box("B", panel, 0, 0, 120, 50);
  RectTransform* c = Box("C", panel, 0, 0, 100, 40);
  Frames(1);
  ExpectCorners(a, 10, 530, 110, 580);
  ExpectCorners(b, 10, 475, 130, 525);
  ExpectCorners(c, 10, 430, 110, 470);

  b->GetGameObject()->SetActive(false);
  Frames(1);
  ExpectCorners(c, 10, 485, 110, 525);
  c->SetSiblingIndex(0);
  Frames(1);
  ExpectCorners(c, 10, 540, 110, 580);
  ExpectCorners(a, 10, 485, 110, 535);
  // Centred children, and a child that ignores the layout.
  group->SetChildAlignment(TextAnchor::UpperCenter);
  b->GetGameObject()->SetActive(true);
  b->GetGameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  Frames(1);
  ExpectCorners(c, 150, 540, 250, 580);
  ExpectCorners(b, 10, 475, 130, 525);  // Left where the group last put it.
}

TEST_F(RectLayoutTest, ControlledChildrenShareTheRowAndGridsFillCellsByConstraint) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* row = Box("Row", canvas, 0, 0, 400, 100);
  auto* h = row->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
  h->SetSpacing(10);
  h->SetChildControlWidth(true);
  h->SetChildControlHeight(true);
  RectTransform* cells[3];
  for (int i = 0; i < 3; ++i)
    cells[i] = Box("Cell", row, 0, 0, 10, 10);
  cells[2]->GetGameObject()->AddComponent<LayoutElement>()->flexibleWidth = 2;
  Frames(1);
  // 380 pixels shared 1 : 1 : 2, each as tall as the row.
  ExpectCorners(cells[0], 0, 0, 95, 100);
  ExpectCorners(cells[1], 105, 0, 200, 100);
  ExpectCorners(cells[2], 210, 0, 400, 100);

  RectTransform* gridPanel = Box("Grid", canvas, 0, 500, 400, 600);
  auto* grid = gridPanel->GetGameObject()->AddComponent<GridLayoutGroup>();
  grid->SetCellSize({100, 100});
  grid->SetSpacing({10, 10});
  grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
  grid->SetConstraintCount(2);
  RectTransform* items[5];
  for (int i = 0; i < 5; ++i)
    items[i] = Box("Item", gridPanel, 0, 0, 30, 30);
  Frames(1);
  ExpectCorners(items[0], 0, 1000, 100, 1100);
  ExpectCorners(items[1], 110, 1000, 210, 1100);
  ExpectCorners(items[4], 0, 780, 100, 880);
  grid->SetStartCorner(GridLayoutGroup::Corner::UpperRight);
  Frames(1);
  ExpectCorners(items[0], 110, 1000, 210, 1100);
  ExpectCorners(items[4], 110, 780, 210, 880);
}

TEST_F(RectLayoutTest, FittersSizeListsToTheirItemsAndTextsToTheirWords) {
  auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* content = Box("Content", canvas, 0, 0, 300, 10);
  content->SetPivot({0, 1});
  content->SetAnchoredPosition({0, 1000});
  auto* list = content->GetGameObject()->AddComponent<VerticalLayoutGroup>();
  list->SetPadding({0, 0, 5, 5});
  list->SetSpacing(10);
  list->SetChildControlHeight(true);
  list->SetChildControlWidth(true);
  list->SetChildForceExpandHeight(false);
  content->GetGameObject()->AddComponent<ContentSizeFitter>()->SetVerticalFit(
      ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 3; ++i)
    Box("Row", content, 0, 0, 10, 10)
        ->GetGameObject()
        ->AddComponent<LayoutElement>()
        ->preferredHeight = 50;
  // A wrapped text in the list: its height follows the width the list gives it.
  Text* text = Box("Label", content, 0, 0, 10, 10)->GetGameObject()->AddComponent<Text>();
  text->SetFontSize(30);
  text->SetText("Grab the humans and drop them into the cage before the turns run out");
  Frames(1);
  float lines = static_cast<float>(font->WrapLines(text->GetText(), 30, 300).size());
  ASSERT_GT(lines, 1.0f);
  EXPECT_NEAR(text->GetRectTransform()->GetSize().x, 300, 1e-3f);
  EXPECT_NEAR(text->GetRectTransform()->GetSize().y, lines * text->GetLineHeight(), 1e-2f);
  EXPECT_NEAR(content->GetSize().y, 5 + 3 * 50 + 3 * 10 + lines * text->GetLineHeight() + 5, 1e-2f);

  // A label that fits its width to its word.
  Text* label = Box("Word", canvas, 0, 0, 10, 10)->GetGameObject()->AddComponent<Text>();
  label->SetText("Coins");
  label->SetFontSize(40);
  auto* fitter = label->GetGameObject()->AddComponent<ContentSizeFitter>();
  fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
  fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  Frames(1);
  EXPECT_NEAR(label->GetRectTransform()->GetSize().x, font->MeasureWidth("Coins", 40), 1e-3f);
  EXPECT_NEAR(label->GetRectTransform()->GetSize().y, font->LineHeight(40), 1e-3f);
  label->SetText("Coins: 1200");
  Frames(1);
  EXPECT_NEAR(label->GetRectTransform()->GetSize().x, font->MeasureWidth("Coins: 1200", 40), 1e-3f);
}

}  // namespace
