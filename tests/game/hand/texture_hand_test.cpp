// How the level hand and the home hand show a saved slot: a stencil, a cleared slot, saved paint
// per renderer, and entries that are missing, empty or broken.
#include "game/hand/texture_hand.hpp"

#include <gtest/gtest.h>

#include "engine/core/base64.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"
#include "game/hand/hand.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

const Color kOwn(0.9f, 0.3f, 0.1f);

class LoadPaintIdTest : public TestSupport::WorldTest {
 protected:
  // A model with two renderers in paint order, each with a texture of its own before.
  template <class Model>
  Model* Make() {
    GameObject* root = GameObject::Create("Model");
    auto* model = root->AddComponent<Model>();
    for (int k = 0; k < 2; ++k) {
      GameObject* part = GameObject::Create("Part", root->GetTransform());
      auto* r = part->AddComponent<MeshRenderer>();
      auto material = Material::Create("Paint", kOwn);
      material->SetMainTexture(old_);
      r->SetSharedMaterial(material);
      model->renderers.emplace_back(r);
    }
    return model;
  }
  static Material& MaterialOf(const Ref<MeshRenderer>& r) { return *r->GetSharedMaterial(); }
  static std::string Png(Color32 c) { return Base64::Encode(Texture2D(4, 4, c).EncodePNG()); }

  std::shared_ptr<Texture2D> old_ = Texture2D::Create(2, 2);
};

TEST_F(LoadPaintIdTest, AStencilSlotPutsItsTextureOnEveryRendererOnAWhiteMaterial) {
  auto stencil = Texture2D::Create(8, 8);
  Prefs::SetString("Hand7_0_0", Png(Color32(255, 0, 0, 255)));  // Not read for a stencil.
  HandHome* home = Make<HandHome>();
  home->LoadPaintID(DataLocal::DataSlotHand{7, 0, true, true, true, 1, "", false}, stencil);
  for (const auto& r : home->renderers) {
    EXPECT_EQ(MaterialOf(r).GetMainTexture(), stencil);
    EXPECT_EQ(MaterialOf(r).GetColor(), Color::White());
  }
}

TEST_F(LoadPaintIdTest, EachRendererTakesItsOwnSavedPaintOrKeepsItsLook) {
  struct Case {
    const char* what;
    bool isClear;
    const char* stored;  // For renderer 1; renderer 0 always has a red image.
    bool expectImage;
    bool expectOld;  // Otherwise no texture.
    const char* warning;
  } cases[] = {
      {"saved", false, "green", true, false, nullptr},
      {"missing", false, nullptr, false, true, nullptr},
      {"missing, cleared", true, nullptr, false, false, nullptr},
      {"empty", false, "", false, true, nullptr},
      {"broken Base64", false, "%%%", false, true, "not valid Base64"},
      {"not an image", true, "aGVsbG8=", false, false, "not an image"},
  };
  for (const Case& c : cases) {
    Prefs::DeleteAll();
    Prefs::SetString("Hand3_2_0", Png(Color32(255, 0, 0, 255)));
    if (c.stored != nullptr)
      Prefs::SetString("Hand3_2_1",
                       std::string(c.stored) == "green" ? Png(Color32(0, 255, 0, 255)) : c.stored);
    Hand* hand = Make<Hand>();
    LogCapture log;
    hand->LoadPaintID(DataLocal::DataSlotHand{3, 2, c.isClear, true, false, 0, "", false},
                      Texture2D::Create(8, 8));
    ASSERT_NE(MaterialOf(hand->renderers[0]).GetMainTexture(), nullptr) << c.what;
    EXPECT_EQ(MaterialOf(hand->renderers[0]).GetMainTexture()->GetPixel(1, 1),
              Color32(255, 0, 0, 255));
    EXPECT_EQ(MaterialOf(hand->renderers[0]).GetColor(), Color::White())
        << "the image holds the whole look";
    const Material& second = MaterialOf(hand->renderers[1]);
    if (c.expectImage) {
      ASSERT_NE(second.GetMainTexture(), nullptr) << c.what;
      EXPECT_EQ(second.GetMainTexture()->GetPixel(1, 1), Color32(0, 255, 0, 255)) << c.what;
    } else {
      EXPECT_EQ(second.GetMainTexture(), c.expectOld ? old_ : nullptr) << c.what;
      EXPECT_EQ(second.GetColor(), kOwn) << c.what << ": the material is unchanged";
    }
    if (c.warning != nullptr) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.what;
    }
    Object::Destroy(hand->GetGameObject());
  }
}

TEST_F(LoadPaintIdTest, ModelsSharingAMaterialAreNotRepaintedThroughIt) {
  Prefs::SetString("Hand1_0_0", Png(Color32(0, 0, 255, 255)));
  HandHome* painted = Make<HandHome>();
  auto shared = painted->renderers[0]->GetSharedMaterial();
  GameObject* other = GameObject::Create("Other");
  auto* r = other->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(shared);
  painted->LoadPaintID(DataLocal::DataSlotHand{1, 0, false, true, false, 0, "", false}, nullptr);
  EXPECT_EQ(r->GetSharedMaterial()->GetMainTexture(), old_);
  EXPECT_EQ(r->GetSharedMaterial()->GetColor(), kOwn);
}

}  // namespace
