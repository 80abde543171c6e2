// The workshop's flow: what the scene's start sets, the banner at each stage, the route choice
// and its guidance, the rotating hint once a visit, the guidance gone after the first
// decoration, and every write going to the slot of the same Id and PaintID only.
#include "game/workshop/diy_manager.hpp"

#include <gtest/gtest.h>

#include "game/hand/texture_hand.hpp"
#include "game/screens/home.hpp"
#include "tests/game/workshop/workshop_fixture.hpp"

namespace WorkshopTest {
namespace {

// Counts the raises of one channel, in the order of all channels.
class BannerLog : public Quillmoor::Events::IEventListener<> {
 public:
  // The list is kept by reference and has to outlive the log. Several logs share one list, which
  // is what makes the order between channels visible.
  BannerLog(std::vector<std::string>& out, std::string name) : out_(out), name_(std::move(name)) {}
  void OnEventRaised() override { out_.push_back(name_); }

 private:
  std::vector<std::string>& out_;
  std::string name_;
};

// Steps through the workshop's stages, mostly by calling the manager and the panels' handlers
// directly, and checks which stage, hint or slot changed as a result.
class DIYManagerTest : public WorkshopFixture {
 protected:
  void Begin() {
    MakeWorkshop();
    Frames(1);
  }
  // The cleaning's finish, as Next would start it; the next stage comes after two seconds.
  void FinishCleaning() {
    ClearPanel()->OnClickBtnFinish();
    // A little over the two seconds, so the change of stage does not depend on the exact frame it
    // falls in.
    Seconds(2.1f);
  }
  ChooseMakerUI* Choice() const { return Find<ChooseMakerUI>(); }
  // True if one or more of the three hint objects is active, so expecting false rules out the
  // cleaning hint, the rotating hint and their shared text together.
  bool Hinting() const {
    return diy_->m_TutorialClear->GetGameObject()->ActiveSelf() ||
           diy_->m_TutorialRotate->GetGameObject()->ActiveSelf() ||
           diy_->txt_TutorialClear->GetGameObject()->ActiveSelf();
  }
  // Presses can 0 for a second and a half and lets it go.
  void SprayOnce() {
    const Vector2 at = ScreenOf(Can(0)->GetTransform()->GetPosition());
    Input::InjectMouseButton(0, true, at);
    // At 60 frames a second this is 1.5 s, longer than the one second a can has to be held before
    // it sprays.
    Frames(90);
    Input::InjectMouseButton(0, false, at);
    Frames(1);
  }
};

TEST_F(DIYManagerTest, TheSceneStartShowsTheCoinsAndAsksHomeToReopenTheInventory) {
  // The flag is static and outlives the scene, so it is cleared here to make the later true
  // meaningful and cleared again at the end for the tests that follow.
  Velora::DataRealTime::OpenPopUpInventory = false;
  D().Coin = 250;
  MakeWorkshop();
  // The text is attached after the workshop is built but before its first frame, so the start
  // already finds it and writes the 250.
  GameObject* coins = GameObject::CreateWith<RectTransform>("txt_Coin");
  diy_->txt_Coin = coins->AddComponent<Text>();
  Frames(1);
  EXPECT_TRUE(Velora::DataRealTime::OpenPopUpInventory);
  EXPECT_EQ(diy_->txt_Coin->GetText(), "250");
  D().Coin = 150.5f;
  // No frame runs between the post and the check, so the listener has to update the text during
  // the call. The two amounts also show the format: a whole number has no decimals, and 150.5
  // keeps its half.
  EventDispatcher::Instance()->PostEvent(EventID::OnChangeCoin);
  EXPECT_EQ(diy_->txt_Coin->GetText(), "150.5");
  EXPECT_NE(diy_->ClearStage(), nullptr) << "every visit begins with the cleaning";
  Velora::DataRealTime::OpenPopUpInventory = false;
}

TEST_F(DIYManagerTest,
       TheBannerIsAtTheBottomForCleaningAndTheChoiceAndAtTheTopForAssemblyAndPainting) {
  std::vector<std::string> raised;
  namespace Ev = Quillmoor::Events;
  // The events are given raw pointers to the logs. Holding each log through a unique_ptr keeps its
  // address fixed when the vector grows.
  std::vector<std::pair<Ev::Event*, std::unique_ptr<BannerLog>>> logs;
  const auto channel = [&](const char* name) {
    auto* e = Assets::Create<Ev::Event>(name);
    logs.emplace_back(e, std::make_unique<BannerLog>(raised, name));
    e->AddListener(logs.back().second.get());
    return e;
  };
  slot_->IsConnect = false;
  MakeWorkshop();
  // The channels have to be in place before the first frame, because the start already raises two
  // of them for the cleaning.
  diy_->m_ShowBannerTop = channel("ShowTop");
  diy_->m_ShowBannerBottom = channel("ShowBottom");
  diy_->m_HideBannetTop = channel("HideTop");
  diy_->m_HideBannerBottom = channel("HideBottom");
  Frames(1);
  // The order counts as well as the names: the banner at one edge is hidden before the one at the
  // other edge is shown.
  EXPECT_EQ(raised, (std::vector<std::string>{"HideTop", "ShowBottom"}));
  raised.clear();
  FinishCleaning();
  EXPECT_EQ(raised, (std::vector<std::string>{"HideBottom", "ShowTop"})) << "assembly";
  raised.clear();
  diy_->ActiveChooseMaker();
  EXPECT_EQ(raised, (std::vector<std::string>{"HideTop", "ShowBottom"})) << "the route choice";
  raised.clear();
  diy_->ActiveSticker();
  EXPECT_EQ(raised, (std::vector<std::string>{"HideBottom", "ShowTop"})) << "painting";
  raised.clear();
  diy_->OpenPopUpSticker();
  diy_->ActiveStencil();
  EXPECT_TRUE(raised.empty()) << "stickers and the stencil keep the banner where it was";
  // The listeners come off before the logs are destroyed, so the events are not left with dangling
  // pointers.
  for (auto& [event, log] : logs)
    event->RemoveListener(log.get());
}

TEST_F(DIYManagerTest, CleaningLeadsToTheAssemblyOnceAndStraightToTheChoiceForAnAssembledSlot) {
  for (bool assembled : {false, true}) {
    slot_->IsConnect = assembled;
    Begin();
    FinishCleaning();
    EXPECT_EQ(diy_->ClearStage(), nullptr) << assembled;
    EXPECT_EQ(Find<ClearUI>(), nullptr) << assembled;
    // The slot's IsConnect decides between two exclusive stages: an unassembled slot must get the
    // assembly and its panel, an assembled one the choice and neither of those.
    EXPECT_EQ(Find<ConnectHandManager>() != nullptr, !assembled) << assembled;
    EXPECT_EQ(Find<ConnectHandUI>() != nullptr, !assembled) << assembled;
    EXPECT_EQ(Choice() != nullptr, assembled) << assembled;
    TearDown();
    SetUp();
  }
}

TEST_F(DIYManagerTest,
       TheChoiceLiftsTheStencilOverItsGuidanceWhileTheGuidanceIsOnAndLeadsEitherWay) {
  Begin();
  FinishCleaning();
  ASSERT_NE(Choice(), nullptr);
  EXPECT_TRUE(Choice()->m_Tutorial->ActiveSelf());
  // While the guidance is on, the stencil button is moved under m_Pos, which lifts it over the
  // overlay.
  EXPECT_EQ(Choice()->m_Stencil->GetParent(), Choice()->m_Pos.Get());
  Click("OnClickBtnSticker");
  EXPECT_EQ(Choice(), nullptr);
  EXPECT_NE(diy_->StickerStage(), nullptr);
  EXPECT_NE(PaintPanel(), nullptr);
  EXPECT_EQ(diy_->StencilStage(), nullptr);

  // The choice is opened a second time in the same visit, so the other route can be followed
  // without a new workshop.
  diy_->ActiveChooseMaker();
  Click("OnClickBtnStencil");
  EXPECT_EQ(Choice(), nullptr);
  EXPECT_NE(diy_->StencilStage(), nullptr);
  EXPECT_NE(Find<StencilUI>(), nullptr);
}

TEST_F(DIYManagerTest, AfterTheFirstDecorationNoHintPointerOrChoiceOverlayShows) {
  D().IsTutorialConnect = true;
  Begin();
  EXPECT_FALSE(Hinting()) << "no cleaning hint";
  FinishCleaning();
  ASSERT_NE(Choice(), nullptr);
  EXPECT_FALSE(Choice()->m_Tutorial->ActiveSelf());
  EXPECT_NE(Choice()->m_Stencil->GetParent(), Choice()->m_Pos.Get()) << "the stencil stays put";
  Click("OnClickBtnSticker");
  EXPECT_FALSE(Hinting()) << "no painting hint";
  // The same press and release brings up the rotating hint when the guidance is still on, so its
  // absence here comes from the flag.
  SprayOnce();
  EXPECT_FALSE(Hinting()) << "no rotating hint";
}

TEST_F(DIYManagerTest, TheRotatingHintShowsOnceAVisitHoweverOftenACanIsLetGo) {
  Begin();
  diy_->ActiveSticker();
  Frames(1);
  // Letting the can go is what brings the hint up, so it is checked after the release and not
  // while spraying.
  SprayOnce();
  EXPECT_TRUE(diy_->m_TutorialRotate->GetGameObject()->ActiveSelf());
  EXPECT_EQ(diy_->txt_TutorialClear->GetText(), "rotate the arm to spray");
  // Pressing the hand starts the hint on its way out.
  const Vector2 hand = ScreenOf(Hand()->GetTransform()->GetPosition() + Vector3(1, 0, 0));
  Input::InjectMouseButton(0, true, hand);
  Frames(1);
  Input::InjectMouseButton(0, false, hand);
  // The hint needs time to leave after the press on the hand. It has to be gone before the next
  // sprays, or the last check could not tell an old hint from a new one.
  Seconds(2.1f);
  EXPECT_FALSE(Hinting());
  SprayOnce();
  SprayOnce();
  EXPECT_FALSE(diy_->m_TutorialRotate->GetGameObject()->ActiveSelf()) << "not again this visit";
}

TEST_F(DIYManagerTest, TwoSlotsOfOneHandAreNeverConfusedEveryWriteGoesToTheSameIdAndPaintId) {
  // Shares Id 7 with slot_ and differs in PaintID, 1 against 0, so a search by Id alone could stop
  // at the wrong slot.
  auto other = std::make_shared<DataLocal::DataSlotHand>(
      DataLocal::DataSlotHand{7, 1, false, false, false, -1, "", true});
  D().SlotHands = {slot_, other};
  // The slot under edit is a copy of the second, as an inventory may hand it over.
  auto edited = std::make_shared<DataLocal::DataSlotHand>(*other);
  Begin();
  // Done after the first frame and before the assembly opens, so the stages from here on work on
  // the copy.
  gm_->SetSlotHandEdit(edited);
  Object::Destroy(diy_->ClearStage());
  Frames(1);
  diy_->ActiveConnectHand();
  Frames(1);
  ConnectHandUI* panel = Find<ConnectHandUI>();
  // Marking the connectors finished by hand replaces the dragging; Next asks only whether the
  // assembly is complete.
  Find<ConnectHandManager>()->clickConnectHands[0]->isFinish = true;
  Find<ConnectHandManager>()->clickConnectHands[1]->isFinish = true;
  panel->OnClickBtnNext();
  Frames(1);
  EXPECT_TRUE(other->IsConnect);
  EXPECT_TRUE(slot_->IsConnect) << "the first was assembled already and is left alone";
  Click("OnClickBtnSticker");
  // From here the hand passes from painting to the stickers and then to the name entry, with a
  // frame for each new panel to appear. The slot's name and its finished state are checked after
  // the submit.
  PaintPanel()->OnClickBtnNext();
  Frames(1);
  Find<StickerUI>()->OnClickBtnFinish();
  Frames(1);
  auto* entry = Find<EnterNameUI>();
  ASSERT_NE(entry, nullptr);
  entry->SetNameHand("Second");
  entry->btn_Submit->Press();
  Frames(1);
  EXPECT_EQ(other->NameHand, "Second");
  EXPECT_FALSE(other->IsFreeEdit);
  EXPECT_EQ(slot_->NameHand, "PlayTime");
  EXPECT_TRUE(slot_->IsFreeEdit);
  // The saved textures are checked as well as the slot's fields: the keys Hand7_1_k must exist,
  // while none may appear under Hand7_0_k, which belongs to the first slot.
  for (int k = 0; k < kPieces; ++k) {
    EXPECT_TRUE(Prefs::HasKey(HandLook::SaveName(7, 1, k))) << k;
    EXPECT_FALSE(Prefs::HasKey(HandLook::SaveName(7, 0, k))) << k;
  }
}

TEST_F(DIYManagerTest, BackFromAnyStageGoesHomeWithAClickAndKeepsWhatTheStagesWrote) {
  Begin();
  diy_->ActiveStencil();
  Frames(1);
  diy_->OnClickBtnBack();
  // The second call comes before a frame has run, while the workshop is still the active scene, so
  // the manager itself has to ignore it.
  diy_->OnClickBtnBack();
  EXPECT_EQ(Sounds(EventSound::ClickButton), 1) << "once, however often";
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene()->GetName(), "Home Scene");
  EXPECT_TRUE(slot_->IsConnect);
  EXPECT_TRUE(slot_->IsFreeEdit) << "nothing was finished";
}

}  // namespace
}  // namespace WorkshopTest
