// What the renderer reads: the element list in drawing order with colours and corners, image
// fill settings and text lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/texture.hpp"
#include "engine/text/font.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

using namespace Engine;

namespace {

using DrawTest = UiTestSupport::UiTest;

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const UiDrawItem& d : UI::GetDrawList())
    out.push_back(d.graphic->GetName());
  return out;
}

TEST_F(DrawTest, ElementsDrawByCanvasOrderThenHierarchyWithGroupAlphaAndTint) {
  Canvas* top = MakeCanvas("Top", 2);
  Canvas* bottom = MakeCanvas("Bottom", 1);
  Image* panel = ImageBox("Panel", top, 0, 0, 500, 500);
  Image* icon = ImageBox("Icon", panel, 10, 10, 50, 50);
  ImageBox("Backdrop", bottom, 0, 0, 1080, 1920);
  Image* late = ImageBox("Late", top, 600, 0, 100, 100);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Backdrop", "Panel", "Icon", "Late"}));

  const UiDrawItem& d = UI::GetDrawList()[2];
  EXPECT_EQ(d.canvas, top);
  EXPECT_EQ(d.sortingOrder, 2);
  EXPECT_NEAR(d.corners[0].x, 10, 1e-3f);
  EXPECT_NEAR(d.corners[2].y, 60, 1e-3f);
  EXPECT_EQ(d.localToScreen.MultiplyPoint3x4({d.rect.XMax(), d.rect.YMax(), 0}), d.corners[2]);

  icon->SetColor({1, 0.5f, 0.5f, 0.8f});
  panel->GetGameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Button* button = panel->GetGameObject()->AddComponent<Button>();
  button->SetInteractable(false);  // The panel shows the disabled tint.
  const auto& list = UI::GetDrawList();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[2].color, Color(1, 0.5f, 0.5f, 0.4f));
  Color disabled = button->GetColors().disabledColor;
  EXPECT_EQ(list[1].color, Color(disabled.r, disabled.g, disabled.b, disabled.a * 0.5f));

  // Hidden in every way: transparent, disabled, inactive, or under a disabled canvas.
  late->SetColor(Color::Clear());
  EXPECT_EQ(Names(), (std::vector<std::string>{"Backdrop", "Panel", "Icon"}));
  icon->SetEnabled(false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Backdrop", "Panel"}));
  panel->GetGameObject()->SetActive(false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Backdrop"}));
  bottom->SetEnabled(false);
  EXPECT_TRUE(Names().empty());
  // Canvases destroyed between frames leave nothing behind for the next layout pass.
  Object::Destroy(top->GetGameObject());
  Object::Destroy(bottom->GetGameObject());
  Frames(2);
  EXPECT_TRUE(Names().empty());
  EXPECT_TRUE(UI::GetSortedCanvases().empty());
}

TEST_F(DrawTest, ImagesKeepFillSettingsWithinRangeAndSizeToTheirSprite) {
  Canvas* canvas = MakeCanvas("Canvas");
  Image* image = ImageBox("Bar", canvas, 0, 0, 10, 10);
  image->SetType(Image::Type::Filled);
  image->SetFillMethod(Image::FillMethod::Horizontal);
  for (auto [in, out] :
       std::vector<std::pair<float, float>>{{0.45f, 0.45f}, {1.5f, 1}, {-2, 0}, {NAN, 0}}) {
    image->SetFillAmount(in);
    EXPECT_EQ(image->GetFillAmount(), out);
  }
  image->SetFillOrigin(7);
  EXPECT_EQ(image->GetFillOrigin(), 3);
  auto sprite = Sprite::Create(Texture2D::Create(64, 32));
  image->SetSprite(sprite);
  image->SetNativeSize();
  EXPECT_EQ(image->GetRectTransform()->GetSize(), Vector2(64, 32));
  EXPECT_EQ(UI::GetDrawList()[0].graphic, image);
}

TEST_F(DrawTest, TextLinesAreWrappedAlignedAndTruncatedInTheirRectangle) {
  auto font = Font::Default();
  ASSERT_NE(font, nullptr);
  Canvas* canvas = MakeCanvas("Canvas");
  Text* text = Box("Label", canvas, 100, 100, 400, 200)->GetGameObject()->AddComponent<Text>();
  text->SetFontSize(40);
  text->SetText("Tap to grab\nthe human");
  text->SetAlignment(TextAnchor::MiddleCenter);
  auto lines = text->LayoutLines();
  ASSERT_EQ(lines.size(), 2u);
  float lh = text->GetLineHeight();
  const Rect& r = text->GetRectTransform()->GetRect();
  EXPECT_EQ(lines[0].text, "Tap to grab");
  EXPECT_NEAR(lines[0].x + lines[0].width / 2, r.x + r.width / 2, 1e-3f);
  EXPECT_NEAR(lines[0].baseline - lines[1].baseline, lh, 1e-3f);
  // The block of two lines is centred: its top is a line height above the middle.
  float top = r.y + r.height / 2 + lh;
  EXPECT_LT(lines[0].baseline, top);
  EXPECT_GT(lines[0].baseline, top - lh);

  text->SetAlignment(TextAnchor::LowerRight);
  lines = text->LayoutLines();
  EXPECT_NEAR(lines[1].x + lines[1].width, r.XMax(), 1e-3f);
  EXPECT_GT(lines[1].baseline, r.y);

  // Too tall for the rectangle: whole lines that do not fit are left out, unless it overflows.
  text->SetText(
      "one two three four five six seven eight nine ten eleven twelve thirteen fourteen "
      "fifteen sixteen seventeen eighteen nineteen twenty");
  size_t wrapped = font->WrapLines(text->GetText(), 40, 400).size();
  ASSERT_GT(static_cast<float>(wrapped) * lh, 200.0f);
  EXPECT_EQ(text->LayoutLines().size(), static_cast<size_t>(std::floor(200 / lh)));
  text->SetVerticalOverflow(Text::VerticalOverflow::Overflow);
  EXPECT_EQ(text->LayoutLines().size(), wrapped);
  text->SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
  EXPECT_EQ(text->LayoutLines().size(), 1u);
  EXPECT_NEAR(text->GetPreferredWidth(), font->MeasureWidth(text->GetText(), 40), 1e-3f);

  // Laid out again when its rectangle changes, not only its settings.
  text->SetHorizontalOverflow(Text::HorizontalOverflow::Wrap);
  text->GetRectTransform()->SetSizeDelta({200, 2000});
  EXPECT_EQ(text->LayoutLines().size(), font->WrapLines(text->GetText(), 40, 200).size());
  EXPECT_GT(text->LayoutLines().size(), wrapped);
}

}  // namespace
