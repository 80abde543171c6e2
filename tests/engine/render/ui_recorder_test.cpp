// Canvases in the recorded frame: drawing order across canvases, batches by texture, the canvas
// groups' alpha, grey materials, masks and texts.
#include <gtest/gtest.h>

#include "engine/render/renderer.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

class UIRecorderTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(1080, 1920);
  }
  Canvas* MakeCanvas(const char* name, int order) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name);
    go->AddComponent<CanvasScaler>();
    auto* c = go->AddComponent<Canvas>();
    c->SetSortingOrder(order);
    return c;
  }
  template <class T>
  T* Element(const char* name, Component* parent, float x, float y, float w = 100, float h = 100) {
    GameObject* go = GameObject::CreateWith<RectTransform>(name, parent->GetTransform());
    auto* rt = static_cast<RectTransform*>(go->GetTransform());
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return go->AddComponent<T>();
  }
  // The vertices of batch `b`.
  std::vector<UIVertex> VerticesOf(const RenderFrame& f, size_t b) {
    std::vector<UIVertex> out;
    for (uint32_t i = 0; i < f.uiBatches[b].indexCount; ++i)
      out.push_back(f.uiVertices[f.uiIndices[f.uiBatches[b].firstIndex + i]]);
    return out;
  }
};

TEST_F(UIRecorderTest, ElementsThatDoNotOverlapAreGroupedByTextureWithinTheirCanvas) {
  Canvas* back = MakeCanvas("Back", 0);
  Canvas* front = MakeCanvas("Front", 5);
  auto frontSprite = Sprite::Create(Texture2D::Create(4, 4));
  Element<Image>("Panel", front, 0, 0)->SetSprite(frontSprite);
  auto icons = Sprite::Create(Texture2D::Create(8, 8));
  // Plain cells, texts and icons interleaved in a row, none overlapping another.
  for (int i = 0; i < 30; ++i) {
    if (i % 3 == 2) {
      auto* label =
          Element<Text>("Label", back, 110.0f * (i % 9), 300.0f + 120.0f * (i / 9), 100, 100);
      label->SetText("x" + std::to_string(i));
      label->SetFontSize(40);
    } else {
      auto* cell = Element<Image>("Cell", back, 110.0f * (i % 9), 300.0f + 120.0f * (i / 9));
      if (i % 3 == 1) cell->SetSprite(icons);
    }
  }
  const RenderFrame& f = Renderer::Record();
  EXPECT_EQ(f.uiElements, 31);
  ASSERT_EQ(f.uiBatches.size(), 3u)
      << "plain cells and texts share the atlas; icons; the front panel";
  EXPECT_EQ(f.uiBatches[2].texture->get(), frontSprite->texture.get())
      << "the front canvas still draws last";
  EXPECT_NE(f.uiBatches[0].texture->get(), f.uiBatches[1].texture->get());
}

TEST_F(UIRecorderTest, OverlappingElementsKeepTheirOrder) {
  Canvas* canvas = MakeCanvas("Canvas", 0);
  auto icons = Sprite::Create(Texture2D::Create(8, 8));
  Element<Image>("Under", canvas, 0, 0)->SetColor(Color::Red());
  Element<Image>("Icon", canvas, 50, 50)->SetSprite(icons);
  Element<Image>("Over", canvas, 100, 100)->SetColor(Color::Blue());
  Element<Image>("Apart", canvas, 900, 900)->SetColor(Color::Green());
  const RenderFrame& f = Renderer::Record();
  ASSERT_EQ(f.uiBatches.size(), 3u);
  std::vector<UIVertex> first = VerticesOf(f, 0), last = VerticesOf(f, 2);
  EXPECT_EQ(first[0].color, Color32(Color::Red()));
  EXPECT_EQ(f.uiBatches[1].texture->get(), icons->texture.get());
  EXPECT_EQ(last[0].color, Color32(Color::Blue())) << "over the icon, as in the hierarchy";
  EXPECT_EQ(first.size(), 12u) << "the element apart joined the first batch";
}

TEST_F(UIRecorderTest, GroupsFadeGreyMaterialsAndMasksCut) {
  Canvas* canvas = MakeCanvas("Canvas", 0);
  GameObject* groupObject = GameObject::CreateWith<RectTransform>("Group", canvas->GetTransform());
  static_cast<RectTransform*>(groupObject->GetTransform())->Stretch();
  auto* group = groupObject->AddComponent<CanvasGroup>();
  group->SetAlpha(0.5f);
  Element<Image>("Faded", group, 0, 0)->SetColor(Color(1, 0, 0, 1));
  auto grey = std::make_shared<Material>("Grey", false);
  grey->SetFloat(kGrayscaleProperty, 1.0f);
  Element<Image>("Disabled", canvas, 200, 0)->SetMaterial(grey);
  Element<RectMask2D>("Mask", canvas, 400, 0, 50, 100);
  Element<Image>("Clipped", GameObject::Find("Mask")->GetComponent<RectMask2D>(), 0, 0, 100, 100);
  Element<Image>("Invisible", canvas, 600, 0)->SetColor(Color(1, 1, 1, 0));

  const RenderFrame& f = Renderer::Record();
  EXPECT_EQ(f.uiElements, 3) << "a fully transparent element adds nothing";
  float fadedAlpha = -1, greyValue = -1, clippedMaxX = 0;
  for (const UIVertex& v : f.uiVertices) {
    if (v.x < 150) fadedAlpha = v.color.a / 255.0f;
    if (v.x >= 200 && v.x <= 300) greyValue = v.grey;
    if (v.x >= 400) clippedMaxX = std::max(clippedMaxX, v.x);
  }
  EXPECT_NEAR(fadedAlpha, 0.5f, 0.01f);
  EXPECT_FLOAT_EQ(greyValue, 1.0f);
  EXPECT_FLOAT_EQ(clippedMaxX, 450.0f) << "cut to the mask's 50 pixels";
}

}  // namespace
