// The pointer on UI: which element takes a press across canvases and groups, clicks, and the
// controls that use presses, drags and typing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/input/event_system.hpp"
#include "engine/physics/physics.hpp"
#include "tests/engine/ui/ui_fixture.hpp"

using namespace Engine;

namespace {

using PointerTest = UiTestSupport::UiTest;

// Notes pointer-down and pointer-up as "<object> down" / "<object> up".
std::vector<std::string>* g_notes = nullptr;
class PressNotes : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  void OnPointerDown(PointerEventData&) override { g_notes->push_back(GetName() + " down"); }
  void OnPointerUp(PointerEventData&) override { g_notes->push_back(GetName() + " up"); }
};

class PointerNotesTest : public PointerTest {
 protected:
  void SetUp() override {
    PointerTest::SetUp();
    g_notes = &notes_;
  }
  void TearDown() override {
    g_notes = nullptr;
    PointerTest::TearDown();
  }
  // A full-screen element that notes its presses.
  GameObject* Sheet(const char* name, Component* parent) {
    Image* image = ImageBox(name, parent, 0, 0, 1080, 1920);
    image->GetGameObject()->AddComponent<PressNotes>();
    return image->GetGameObject();
  }
  std::vector<std::string> TapNotes(Vector2 at = {540, 960}) {
    notes_.clear();
    Tap(at);
    return notes_;
  }
  std::vector<std::string> notes_;
};

using Notes = std::vector<std::string>;

TEST_F(PointerNotesTest, TheTopmostCanvasBySortingOrderThenHierarchyTakesThePress) {
  Canvas* low = MakeCanvas("Low", 0);
  Canvas* high = MakeCanvas("High", 5);
  Sheet("OnLow", low);
  Sheet("OnHigh", high);
  EXPECT_EQ(TapNotes(), (Notes{"OnHigh down", "OnHigh up"}));
  high->SetSortingOrder(-1);
  EXPECT_EQ(TapNotes(), (Notes{"OnLow down", "OnLow up"}));
  high->SetSortingOrder(0);  // A tie: the later canvas in the hierarchy is on top.
  EXPECT_EQ(TapNotes(), (Notes{"OnHigh down", "OnHigh up"}));
  high->GetTransform()->SetAsFirstSibling();
  EXPECT_EQ(TapNotes(), (Notes{"OnLow down", "OnLow up"}));

  // A nested canvas that overrides sorting rises above both; one that does not stays with its
  // parent canvas.
  GameObject* nestedGo = GameObject::CreateWith<RectTransform>("Popup", high->GetTransform());
  static_cast<RectTransform*>(nestedGo->GetTransform())->Stretch();
  Canvas* nested = nestedGo->AddComponent<Canvas>();
  Sheet("OnPopup", nested);
  EXPECT_EQ(TapNotes(), (Notes{"OnLow down", "OnLow up"}));
  nested->SetOverrideSorting(true);
  nested->SetSortingOrder(10);
  EXPECT_EQ(TapNotes(), (Notes{"OnPopup down", "OnPopup up"}));
  auto sorted = UI::GetSortedCanvases();
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[2], nested);
  // Within one canvas, the later sibling is on top; a graphic that is no raycast target lets
  // the press through.
  GameObject* cover = Sheet("Cover", nested);
  EXPECT_EQ(TapNotes(), (Notes{"Cover down", "Cover up"}));
  cover->GetComponent<Image>()->SetRaycastTarget(false);
  EXPECT_EQ(TapNotes(), (Notes{"OnPopup down", "OnPopup up"}));
}

TEST_F(PointerNotesTest, GroupsThatAreTransparentOrNotBlockingLetPressesThrough) {
  Canvas* below = MakeCanvas("Below", 0);
  Canvas* above = MakeCanvas("Above", 1);
  GameObject* back = Sheet("Back", below);
  GameObject* front = Sheet("Front", above);
  auto* group = above->GetGameObject()->AddComponent<CanvasGroup>();
  EXPECT_EQ(TapNotes(), (Notes{"Front down", "Front up"}));
  // Not interactable (a popup animating in) still blocks what lies below.
  group->SetInteractable(false);
  EXPECT_EQ(TapNotes(), (Notes{"Front down", "Front up"}));
  EXPECT_EQ(UI::Raycast({540, 960}), front);
  group->SetInteractable(true);
  group->SetAlpha(0);
  EXPECT_EQ(UI::Raycast({540, 960}), back);
  EXPECT_EQ(TapNotes(), (Notes{"Back down", "Back up"}));
  group->SetAlpha(0.5f);
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(TapNotes(), (Notes{"Back down", "Back up"}));
  // A group lower down that ignores its parents decides for its own subtree.
  auto* inner = front->AddComponent<CanvasGroup>();
  inner->SetIgnoreParentGroups(true);
  EXPECT_EQ(TapNotes(), (Notes{"Front down", "Front up"}));
  EXPECT_EQ(UI::RaycastAll({540, 960}).size(), 2u);
}

TEST_F(PointerTest,
       AButtonUnderAPopupThatIsNotYetInteractableGetsNoClickAndNeitherDoesTheOneBelow) {
  Canvas* screen = MakeCanvas("Screen", 0);
  Canvas* popup = MakeCanvas("Popup", 1);
  int below = 0, onPopup = 0;
  ButtonBox("Level Button", screen, 100, 100, 300, 150, &below);
  ButtonBox("Popup Button", popup, 100, 100, 300, 150, &onPopup);
  auto* group = popup->GetGameObject()->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  group->SetAlpha(0.4f);
  Tap({200, 150});
  EXPECT_EQ(below, 0);
  EXPECT_EQ(onPopup, 0);
  group->SetInteractable(true);
  Tap({200, 150});
  EXPECT_EQ(onPopup, 1);
  EXPECT_EQ(below, 0);
}

TEST_F(PointerTest, AClickNeedsThePressAndTheReleaseOnTheSameButton) {
  Canvas* canvas = MakeCanvas("Canvas");
  int clicks = 0, otherClicks = 0;
  Button* button = ButtonBox("Button", canvas, 100, 100, 300, 150, &clicks);
  ButtonBox("Other", canvas, 600, 100, 300, 150, &otherClicks);
  Tap({200, 150});
  EXPECT_EQ(clicks, 1);

  // Pressed, then dragged off before the release: no click anywhere.
  Press({200, 150});
  EXPECT_TRUE(button->IsPressed());
  Move({700, 150});
  Release({700, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(otherClicks, 0);
  EXPECT_FALSE(button->IsPressed());
  // Losing focus mid-press cancels it: released, never clicked.
  Press({200, 150});
  Input::Reset();
  Frames(1);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(Input::GetFinger(0)->GetPhase(), TouchPhase::Canceled);
  Release({200, 150});
  EXPECT_EQ(clicks, 1);
  // Moving off and back on before the release still clicks.
  Press({200, 150});
  Move({50, 50});
  Move({210, 160});
  Release({210, 160});
  EXPECT_EQ(clicks, 2);

  // Not interactable: no click and the disabled tint.
  button->SetInteractable(false);
  Tap({200, 150});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(button->GetTargetGraphic()->GetTint(), button->GetColors().disabledColor);
  button->SetInteractable(true);
  auto* group = canvas->GetGameObject()->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  EXPECT_FALSE(button->IsInteractable());
  Frames(1);  // The tint follows the group on the next layout pass.
  EXPECT_EQ(button->GetTargetGraphic()->GetTint(), button->GetColors().disabledColor);
  group->SetInteractable(true);
  Frames(1);
  EXPECT_EQ(button->GetTargetGraphic()->GetTint(), button->GetColors().normalColor);

  // Listeners come and go.
  int extra = 0;
  int id = button->onClick.AddListener([&] { ++extra; });
  Tap({200, 150});
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(extra, 1);
  EXPECT_TRUE(button->onClick.RemoveListener(id));
  Tap({200, 150});
  EXPECT_EQ(extra, 1);
  button->onClick.RemoveAllListeners();
  Tap({200, 150});
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(button->onClick.GetListenerCount(), 0);
}

TEST_F(PointerTest, PressesOnTheUiNeverReachCollidersBehindIt) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>();
  struct Hits : Behaviour, IColliderPointerHandler {
    int presses = 0;
    void OnColliderPress(const PointerEventData&) override { ++presses; }
  };
  GameObject* target = GameObject::Create("Target");
  target->GetTransform()->SetPosition({0, 0, 10});
  target->AddComponent<BoxCollider>()->SetSize({50, 50, 1});
  Hits* hits = target->AddComponent<Hits>();
  Canvas* canvas = MakeCanvas("Canvas");
  ImageBox("Panel", canvas, 0, 900, 1080, 200);
  Press({540, 960});
  EXPECT_TRUE(Input::GetFinger(0)->startedOverUI);
  EXPECT_TRUE(EventSystem::IsPointerOverUI());
  Release({540, 960});
  EXPECT_EQ(hits->presses, 0);
  Press({540, 300});
  EXPECT_FALSE(Input::GetFinger(0)->startedOverUI);
  EXPECT_FALSE(EventSystem::IsPointerOverUI(0));
  Release({540, 300});
  EXPECT_EQ(hits->presses, 1);
}

TEST_F(PointerTest, TogglesFlipOnClickAndSlidersFollowTheFinger) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* toggleBox = Box("Toggle", canvas, 100, 1500, 100, 100);
  toggleBox->GetGameObject()->AddComponent<Image>();
  Toggle* toggle = toggleBox->GetGameObject()->AddComponent<Toggle>();
  Image* check = ImageBox("Check", toggleBox, 0, 0, 100, 100);
  check->SetRaycastTarget(false);
  toggle->SetGraphic(check);
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  Tap({150, 1550});
  EXPECT_FALSE(toggle->GetIsOn());
  EXPECT_FALSE(check->IsEnabled());
  Tap({150, 1550});
  EXPECT_TRUE(toggle->GetIsOn());
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));

  // A slider over x 100..900: pressing jumps to the finger, dragging follows it at once.
  RectTransform* track = Box("Slider", canvas, 100, 500, 800, 60);
  track->GetGameObject()->AddComponent<Image>();
  Slider* slider = track->GetGameObject()->AddComponent<Slider>();
  RectTransform* fill = Box("Fill", track, 0, 0, 0, 0);
  slider->SetFillRect(fill);
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  Press({700, 530});
  EXPECT_NEAR(slider->GetValue(), 0.75f, 1e-4f);
  Move({702, 530});  // Under the drag threshold, yet it follows.
  EXPECT_NEAR(slider->GetValue(), 0.7525f, 1e-4f);
  Move({0, 530});
  EXPECT_EQ(slider->GetValue(), 0.0f);
  Release({0, 530});
  ASSERT_EQ(values.size(), 3u);
  slider->SetValue(0.5f);
  Canvas::ForceUpdateCanvases();
  UiTestSupport::ExpectCorners(fill, 100, 500, 500, 560);
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetValue(3.6f);
  EXPECT_EQ(slider->GetValue(), 4.0f);
  slider->SetValue(99);
  EXPECT_EQ(slider->GetValue(), 10.0f);
}

TEST_F(PointerTest, ATextFieldTakesTypingWhileFocusedUpToItsLimit) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* fieldBox = Box("Name", canvas, 100, 800, 800, 120);
  fieldBox->GetGameObject()->AddComponent<Image>();
  InputField* field = fieldBox->GetGameObject()->AddComponent<InputField>();
  Text* label = Box("Text", fieldBox, 0, 0, 800, 120)->GetGameObject()->AddComponent<Text>();
  label->SetRaycastTarget(false);
  Text* hint = Box("Placeholder", fieldBox, 0, 0, 800, 120)->GetGameObject()->AddComponent<Text>();
  hint->SetText("Enter a name");
  hint->SetRaycastTarget(false);
  field->SetTextComponent(label);
  field->SetPlaceholder(hint);
  field->SetCharacterLimit(8);
  std::vector<std::string> values, ends;
  field->onValueChanged.AddListener([&](const std::string& v) { values.push_back(v); });
  field->onEndEdit.AddListener([&](const std::string& v) { ends.push_back(v); });

  Input::InjectText("ignored");  // Not focused yet.
  Frames(1);
  EXPECT_EQ(field->GetText(), "");
  EXPECT_TRUE(hint->IsEnabled());

  Tap({500, 860});
  EXPECT_TRUE(field->IsFocused());
  Input::InjectText("Grabbé");
  Frames(1);
  EXPECT_EQ(field->GetText(), "Grabbé");
  EXPECT_EQ(label->GetText(), "Grabbé");
  EXPECT_FALSE(hint->IsEnabled());
  Input::InjectKey(KeyCode::Backspace, true);  // Removes the whole two-byte letter.
  Input::InjectKey(KeyCode::Backspace, false);
  Frames(1);
  EXPECT_EQ(field->GetText(), "Grabb");
  Input::InjectText("er 2000");
  Frames(1);
  EXPECT_EQ(field->GetText(), "Grabber ");  // Eight characters at most.
  Input::InjectKey(KeyCode::Return, true);
  Frames(1);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"Grabber "});
  EXPECT_EQ(values, (std::vector<std::string>{"Grabbé", "Grabb", "Grabber "}));

  // Focus again, then press elsewhere: the edit ends there.
  Tap({500, 860});
  EXPECT_TRUE(field->IsFocused());
  Tap({500, 100});
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ends.size(), 2u);
  field->SetContentType(InputField::ContentType::IntegerNumber);
  field->SetText("-12a3.4");
  EXPECT_EQ(field->GetText(), "-1234");
  field->SetCharacterLimit(3);
  EXPECT_EQ(field->GetText(), "-12");
  // A character filter passes over what it refuses, and cuts what is there already.
  field->SetContentType(InputField::ContentType::Standard);
  field->SetCharacterLimit(0);
  field->SetText("Grabb\xC3\xA9 \xD0\x96!");  // "Grabbé Ж!"
  field->SetCharacterFilter([](uint32_t cp) { return cp < 0x180; });
  EXPECT_EQ(field->GetText(), "Grabb\xC3\xA9 !");
  field->SetText(
      "\xD0\x96"
      "a");
  EXPECT_EQ(field->GetText(), "a");
}

TEST_F(PointerTest, AScrollViewDragsItsContentClipsItAndKeepsDragsFromClicking) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* view = Box("Scroll", canvas, 100, 500, 600, 400);
  view->GetGameObject()->AddComponent<Image>();
  view->GetGameObject()->AddComponent<RectMask2D>();
  ScrollRect* scroll = view->GetGameObject()->AddComponent<ScrollRect>();
  scroll->SetHorizontal(false);
  scroll->SetMovementType(ScrollRect::MovementType::Clamped);
  scroll->SetInertia(false);
  RectTransform* content = Box("Content", view, 0, 0, 600, 1000);
  content->SetAnchors({0, 1}, {1, 1});
  content->SetPivot({0, 1});
  content->SetSizeDelta({0, 1000});
  content->SetAnchoredPosition({0, 0});
  scroll->SetContent(content);
  int clicks[10] = {};
  for (int i = 0; i < 10; ++i) {
    Button* b = ButtonBox("Row" + std::to_string(i), content, 0, 0, 600, 100, &clicks[i]);
    auto* rt = static_cast<RectTransform*>(b->GetTransform());
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({0, -100.0f * static_cast<float>(i)});
  }
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 1.0f, 1e-4f);  // At the top.

  // Row 0 fills the top of the view (y 800..900); row 5 is out of view, clipped away.
  Tap({400, 850});
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(UI::Raycast({400, 350}), nullptr);
  auto& draw = UI::GetDrawList();
  bool clippedRow = false;
  for (const auto& d : draw)
    if (d.graphic->GetName() == "Row5")
      clippedRow = d.clipped && d.clipRect.YMax() <= 900.0f + 1e-3f;
  EXPECT_TRUE(clippedRow);

  // Dragging up by 250 pixels scrolls the content and clicks nothing.
  std::vector<Vector2> positions;
  scroll->onValueChanged.AddListener([&](Vector2 p) { positions.push_back(p); });
  Press({400, 850});
  Move({400, 900});
  Move({400, 1100});
  Release({400, 1100});
  EXPECT_EQ(clicks[0], 1);
  // The drag starts where the finger passed the threshold (y 900) and follows it from there.
  EXPECT_NEAR(content->GetAnchoredPosition().y, 200.0f, 1e-3f);
  EXPECT_FALSE(positions.empty());
  EXPECT_NEAR(scroll->GetVerticalNormalizedPosition(), 1.0f - 200.0f / 600.0f, 1e-4f);

  // Clamped at the ends, and set directly.
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_NEAR(content->GetAnchoredPosition().y, 600, 1e-3f);
  Press({400, 600});
  Move({400, 700});
  Move({400, 1400});
  Release({400, 1400});
  EXPECT_NEAR(content->GetAnchoredPosition().y, 600, 1e-3f);
  Tap({400, 550});  // Row 9 now sits at the bottom of the view.
  EXPECT_EQ(clicks[9], 1);
}

}  // namespace
