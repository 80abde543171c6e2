// Changes between screens as the game authors them: a popup's dim fades in behind it, the HUD
// steps out while a result covers the level and back once it goes, a loading screen fades in
// over the scene it leaves (still taking every tap) and its sky fades off the scene it brings.
#include "game/screens/transitions.hpp"

#include <gtest/gtest.h>

#include "content/game/screens/screen_kit.hpp"
#include "game/screens/game_ui.hpp"
#include "game/screens/result_popups.hpp"
#include "tests/game/screens/controller_rig.hpp"

using Engine::GameObject;

namespace {

class TransitionsTest : public ScreensTest::ControllerRig {
 protected:
  void SetUp() override {
    ControllerRig::SetUp();
    Build();
    Engine::SceneManager::LoadScene("Home Scene");
    Frames(2);
  }
  static float AlphaOf(GameObject* go) {
    auto* group = go->GetComponent<Engine::CanvasGroup>();
    return group != nullptr ? group->GetAlpha() : -1.0f;
  }
};

TEST_F(TransitionsTest, APopupsDimFadesInFromClearToItsOwnShade) {
  ui_->OpenPopUpSetting();
  Frames(1);
  GameObject* backdrop = GameObject::Find("Backdrop");
  ASSERT_NE(backdrop, nullptr);
  auto* dim = backdrop->GetComponent<Engine::Image>();
  EXPECT_LT(dim->GetColor().a, 0.3f) << "still fading in";
  Seconds(0.4f);
  EXPECT_NEAR(dim->GetColor().a, Content::Game::Screens::Colors::Dim.a, 1e-4f);
}

TEST_F(TransitionsTest, TheHudStepsOutUnderAResultAndBackOnceItGoes) {
  GameObject* hud = GameObject::FindObjectOfType<GameUI>(true)->GetGameObject();
  hud->SetActive(true);
  Seconds(0.3f);
  ASSERT_FLOAT_EQ(AlphaOf(hud), 1.0f);
  ui_->OpenPopUpReward(false, 0);
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(AlphaOf(hud), 0.0f);
  EXPECT_FALSE(hud->GetComponent<Engine::CanvasGroup>()->GetBlocksRaycasts())
      << "the result's buttons take the taps";
  Engine::Object::Destroy(GameObject::FindObjectOfType<PopUpReward>()->GetGameObject());
  Seconds(0.4f);
  EXPECT_FLOAT_EQ(AlphaOf(hud), 1.0f);
  EXPECT_TRUE(hud->GetComponent<Engine::CanvasGroup>()->GetBlocksRaycasts());
}

TEST_F(TransitionsTest, ALoadingScreenFadesInOverTheOldSceneAndItsSkyFadesOffTheNewOne) {
  auto* veil = GameObject::FindObjectOfType<ScreenVeil>();
  ASSERT_NE(veil, nullptr);
  Seconds(1.0f);
  ASSERT_FLOAT_EQ(veil->Opacity(), 0.0f) << "the first scene's veil has faded";
  GameObject* panel = ui_->LoadingSceneUI();
  ASSERT_NE(panel, nullptr);
  Frames(1);
  const float first = AlphaOf(panel);
  EXPECT_GT(first, 0.0f) << "taps are stopped from the first frame";
  EXPECT_LT(first, 0.5f);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(AlphaOf(panel), 1.0f);
  EXPECT_FLOAT_EQ(veil->Opacity(), 0.0f) << "nothing over the panel while it shows";
  // Once the panel goes (its scene in), the veil stands in for it and fades.
  Engine::Object::Destroy(panel);
  Frames(2);
  EXPECT_GT(veil->Opacity(), 0.8f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(veil->Opacity(), 0.0f);
}

// A real load: the panel goes by itself once the scene is in, and the veil follows it.
TEST_F(TransitionsTest, AfterASceneLoadTheVeilCoversAndFades) {
  auto* veil = GameObject::FindObjectOfType<ScreenVeil>();
  Seconds(1.0f);
  ui_->LoadingScene("Home Scene");
  for (int i = 0; i < 600 && GameObject::FindObjectOfType<LoadingSceneUI>() != nullptr; ++i)
    Frames(1);
  ASSERT_EQ(GameObject::FindObjectOfType<LoadingSceneUI>(), nullptr);
  Frames(1);
  EXPECT_GT(veil->Opacity(), 0.8f);
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(veil->Opacity(), 0.0f);
}

}  // namespace
