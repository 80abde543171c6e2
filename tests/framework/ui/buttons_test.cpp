// Press feedback: the squash-then-act button, the ripple button, the toggle and the grey-out.
#include "framework/ui/buttons.hpp"

#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/ticker.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::UI::Buttons;
using Engine::GameObject;

namespace {

class ButtonsTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Engine::Assets::Create<Quillmoor::Core::Ticker>("Ticker")->Validate();
    click_ = Engine::Assets::Create<Quillmoor::Events::Event>("buttonClickEvent");
    click_->AddListener(&clicks_);
  }
  GameObject* Element(const char* name) {
    GameObject* canvas = GameObject::CreateWith<Engine::RectTransform>("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    GameObject* go = GameObject::CreateWith<Engine::RectTransform>(name, canvas->GetTransform());
    go->AddComponent<Engine::Image>();
    return go;
  }
  ScaleButton* Scaled() {
    GameObject* go = Element("Play");
    go->SetActive(false);
    go->AddComponent<Engine::Button>();
    auto* b = go->AddComponent<ScaleButton>();
    b->buttonClickEvent = click_;
    b->m_OnClick.AddPersistentListener(b, [this] { ++actions_; });
    go->SetActive(true);
    return b;
  }
  Quillmoor::Events::Event* click_ = nullptr;
  struct : Quillmoor::Events::IEventListener<void> {
    int raises = 0;
    void OnEventRaised() override { ++raises; }
  } clicks_;
  int actions_ = 0;
};

TEST_F(ButtonsTest, AScaleButtonTappedThreeTimesWithinItsSquashActsOnceAfterIt) {
  ScaleButton* b = Scaled();
  auto* button = b->GetComponent<Engine::Button>();
  button->Press();
  Seconds(0.1f);
  EXPECT_LT(b->GetTransform()->GetLocalScale().x, 1.0f) << "squashed";
  button->Press();
  button->Press();
  EXPECT_EQ(actions_, 0) << "the action waits for the squash";
  Seconds(0.2f);
  EXPECT_EQ(actions_, 1);
  EXPECT_EQ(clicks_.raises, 1);
  EXPECT_NEAR(b->GetTransform()->GetLocalScale().x, 1.0f, 1e-4f);
  button->Press();
  Seconds(0.3f);
  EXPECT_EQ(actions_, 2) << "it answers again once done";
}

TEST_F(ButtonsTest, AScaleButtonCutShortByItsObjectHidingAnswersAgainWhenShown) {
  ScaleButton* b = Scaled();
  b->GetComponent<Engine::Button>()->Press();
  Seconds(0.1f);
  b->GetGameObject()->SetActive(false);
  b->GetGameObject()->SetActive(true);
  EXPECT_EQ(b->GetTransform()->GetLocalScale().x, 1.0f);
  b->GetComponent<Engine::Button>()->Press();
  Seconds(0.3f);
  EXPECT_EQ(actions_, 1) << "only the second tap's action ran";
}

TEST_F(ButtonsTest, ARippleButtonWithHoldFiresEveryHeldFrameAndNotOnRelease) {
  GameObject* go = Element("Repeat");
  auto* r = go->AddComponent<RippleButton>();
  r->hold = true;
  r->buttonClickEvent = click_;
  r->m_OnClick.AddListener([this] { ++actions_; });
  Engine::PointerEventData data;
  r->OnPointerDown(data);
  EXPECT_EQ(clicks_.raises, 1) << "the click channel is raised on the press";
  Frames(3);
  EXPECT_EQ(actions_, 3);
  r->OnPointerUp(data);
  EXPECT_EQ(actions_, 3);
  EXPECT_EQ(go->GetTransform()->GetLocalScale().x, 1.0f);
  Frames(2);
  EXPECT_EQ(actions_, 3);
  r->hold = false;
  r->OnPointerDown(data);
  r->OnPointerUp(data);
  EXPECT_EQ(actions_, 4) << "without hold it fires on release";
}

TEST_F(ButtonsTest, ACustomToggleActsThenFlipsAndShowsTheMatchingObject) {
  GameObject* go = Element("Toggle");
  go->SetActive(false);
  auto* button = go->AddComponent<Engine::Button>();
  auto* t = go->AddComponent<CustomToggle>();
  t->goOn = GameObject::Create("On", go->GetTransform());
  t->goOff = GameObject::Create("Off", go->GetTransform());
  bool seenBeforeFlip = false;
  t->m_OnClick.AddListener([&] { seenBeforeFlip = t->IsOn; });
  go->SetActive(true);
  Frames(1);
  EXPECT_FALSE(t->goOff->ActiveSelf());
  button->Press();
  EXPECT_TRUE(seenBeforeFlip);
  EXPECT_FALSE(t->IsOn);
  EXPECT_TRUE(t->goOff->ActiveSelf());
  EXPECT_FALSE(t->goOn->ActiveSelf());
}

TEST_F(ButtonsTest, AGreyScaleButtonSwapsEveryMaterialBelowItAndRestoresThem) {
  GameObject* go = Element("Locked");
  auto own = Engine::Material::Create("Own", Engine::Color::White(), false);
  go->GetComponent<Engine::Image>()->SetMaterial(own);
  GameObject* label = GameObject::CreateWith<Engine::RectTransform>("Label", go->GetTransform());
  auto* text = label->AddComponent<Engine::Text>();
  label->SetActive(false);
  auto grey = Engine::Material::Create("Grey", Engine::Color::White(), false);
  auto* g = go->AddComponent<GrayScaleButton>();
  g->SetEnabled(false);
  g->grayScaleMat = grey;
  g->SetEnabled(true);
  EXPECT_EQ(go->GetComponent<Engine::Image>()->GetMaterial(), grey);
  EXPECT_EQ(text->GetMaterial(), grey) << "inactive texts too";
  g->SetEnabled(false);
  EXPECT_EQ(go->GetComponent<Engine::Image>()->GetMaterial(), own);
  EXPECT_EQ(text->GetMaterial(), nullptr);
}

}  // namespace
