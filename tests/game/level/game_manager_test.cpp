// The game manager: wake-up, level start (hand, turn budget, device pose, aiming limits), the
// human count, and the hand models of home and shop.
#include "game/level/game_manager.hpp"

#include <gtest/gtest.h>

#include "tests/game/level/level_fixture.hpp"

namespace LevelTest {
namespace {

class GameManagerTest : public LevelFixture {};

TEST_F(GameManagerTest, WakingUpKeepsItAcrossLoadsAndUnlocksTheSecondHandFromTheRemoteValue) {
  Screen::SetMultiTouchEnabled(false);
  LogCapture log;
  Velora::GameManager* gm = MakeGameManager();
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->GetGameObject()->IsKeptAcrossLoads());
  EXPECT_EQ(gm->UIManager.Get(), gm->GetComponent<Velora::UIManager>());
  EXPECT_EQ(gm->MaxMap(), 4);
  EXPECT_TRUE(Screen::MultiTouchEnabled());
  EXPECT_EQ(hands_->handConfigs[1].LevelUnlock, 4) << "remote 3 + 1, whatever the asset said";
  EXPECT_EQ(hands_->handConfigs[0].LevelUnlock, 0);
  EXPECT_TRUE(log.Contains("1080 : 1920"));
  EXPECT_EQ(EventDispatcher::Instance()->GetTransform()->GetParent(), gm->GetTransform());
}

TEST_F(GameManagerTest, TheTurnBudgetAddsTheBonusUpToLevel15AndTheUnlimitedTableReplacesBoth) {
  MakeGameManager();
  struct Case {
    int level, map;
    const char* unlimited;
    int turns;
  } cases[] = {
      {1, 1, "false", 10 + 3}, {15, 2, "false", 150 + 4}, {16, 2, "false", 4},
      {40, 4, "false", 6},     {15, 2, "true", 101},      {3, 1, "true", 100},
  };
  for (const Case& c : cases) {
    Data().CurrentLevel = c.level;
    Data().CurrentLevelMap = c.map;
    unlimitedHands_->defaultValue = c.unlimited;
    unlimitedHands_->LoadDefaultValue();
    EXPECT_EQ(Velora::GameManager::instance->TurnBudget(), c.turns)
        << "level " << c.level << ", map " << c.map << ", unlimited " << c.unlimited;
  }
}

TEST_F(GameManagerTest, AMapBeyondTheTableIsReportedInsteadOfReadPastTheEnd) {
  MakeGameManager();
  Data().CurrentLevel = 20;
  Data().CurrentLevelMap = 9;
  LogCapture log;
  EXPECT_EQ(Velora::GameManager::instance->TurnBudget(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "m_ConfigLevel has no entry 9"));
}

TEST_F(GameManagerTest, LevelStartPlacesTheHandTheDeviceAndTheCameraAndEnablesAiming) {
  Data().CurrentLevel = 2;
  Data().CurrentLevelMap = 2;
  MakeGameManager();
  Aiming()->SetEnabled(false);
  Level level = MakeLevel({{0, 0, 10}, {3, 0, 10}});
  level.loader->posCam->SetPosition({1, 2, 3});
  level.loader->posCam->SetEulerAngles({0, 90, 0});
  level.loader->rotCam = {10, 5, 0};
  level.loader->limitAngleX = 20;
  level.loader->limitAngleY = 40;
  level.loader->scopedFOV = 25;
  Frames(1);

  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  EXPECT_EQ(gm->GetCurrentHuman(), 2);
  EXPECT_EQ(gm->GetHuman(), level.humans[0]);
  HoldHuman* device = Device();
  EXPECT_EQ(device->m_MaxTurn, 20 + 4);
  EXPECT_FLOAT_EQ(device->scopedFOV, 25.0f);
  EXPECT_EQ(device->m_Cage.Get(), level.cage);
  EXPECT_TRUE(device->GetTransform()->GetPosition() == Vector3(1, 2, 3));
  EXPECT_NEAR(
      Quaternion::Angle(Eye()->GetTransform()->GetLocalRotation(), Quaternion::Euler(10, 5, 0)),
      0.0f, 0.01f);
  ASSERT_TRUE(device->m_Hand);
  EXPECT_EQ(device->m_Hand->GetTransform()->GetParent(), gm->posHand.Get());
  EXPECT_TRUE(device->m_Hand->GetTransform()->GetLocalPosition() == Vector3::Zero());
  EXPECT_TRUE(device->m_LocalPosHand == Vector3(0.2f, -0.2f, 0.5f));
  EXPECT_TRUE(Aiming()->IsEnabled());
  EXPECT_FLOAT_EQ(Aiming()->limitAnglesX, 20.0f);
  EXPECT_FLOAT_EQ(Aiming()->limitAnglesY, 40.0f);
  EXPECT_TRUE(Ui()->m_GameUI->ActiveSelf()) << "the level HUD is shown";
  EXPECT_FALSE(Ui()->m_HomeUI->ActiveSelf());
  EXPECT_EQ(Ui()->m_ContentHuman->ChildCount(), 2);
  for (Velora::Human* h : level.humans)
    EXPECT_FALSE(h->outline->IsEnabled()) << "outlines belong to the first level only";
}

TEST_F(GameManagerTest, TheNextLevelReplacesTheHandAndAFirstLevelOutlinesEveryHuman) {
  Data().CurrentLevel = 1;
  MakeGameManager();
  MakeLevel({{0, 0, 10}});
  Frames(1);
  Ref<Hand> first = Device()->m_Hand;
  Level second = MakeLevel({{0, 0, 10}, {2, 0, 10}});
  Frames(2);
  EXPECT_FALSE(first) << "the previous level's hand is gone";
  ASSERT_TRUE(Device()->m_Hand);
  EXPECT_NE(Device()->m_Hand, first);
  EXPECT_EQ(Velora::GameManager::instance->posHand->GetComponentsInChildren<Hand>().size(), 1u);
  for (Velora::Human* h : second.humans)
    EXPECT_TRUE(h->outline->IsEnabled());
}

TEST_F(GameManagerTest, AHumanReportedTwiceIsCountedOnceAndItsMarkerClosed) {
  MakeGameManager();
  Level level = MakeLevel({{0, 0, 10}, {2, 0, 10}, {4, 0, 10}});
  level.humans[1]->m_EnumHuman = Velora::EnumHuman::Toilet;
  Frames(1);
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  level.humans[1]->ActiveOutLine();
  EventDispatcher::Instance()->PostEvent(EventID::HumanDead, level.humans[1]);
  EventDispatcher::Instance()->PostEvent(EventID::HumanDead, level.humans[1]);
  EXPECT_EQ(gm->GetCurrentHuman(), 2);
  EXPECT_EQ(gm->m_Humans.size(), 2u);
  EXPECT_FALSE(level.humans[1]->outline->IsEnabled());
  int closed = 0;
  for (HumanUI* marker : Ui()->m_ContentHuman->GetComponentsInChildren<HumanUI>())
    closed += marker->isDie ? 1 : 0;
  EXPECT_EQ(closed, 1);
}

TEST_F(GameManagerTest, AnEmptySelectedSlotMovesTheHomeSelectionBackOrStopsAtTheFirst) {
  MakeGameManager();
  GameObject* home = GameObject::Create("Home");
  Velora::GameManager::instance->SetPosHandHome({0, 1, 5}, home->GetTransform(), nullptr, nullptr);
  struct Case {
    std::vector<bool> present;  // Which slots hold a hand.
    int index;
    int indexAfter;
    bool shown;
  } cases[] = {
      {{true, false}, 1, 0, true},
      {{false}, 0, 0, false},
      {{false, false}, 1, 0, false},
      {{true, true}, 1, 1, true},
  };
  for (const Case& c : cases) {
    Data().SlotHands.clear();
    for (bool p : c.present)
      Data().SlotHands.push_back(
          p ? std::make_shared<DataLocal::DataSlotHand>(DataLocal::StarterSlot()) : nullptr);
    Data().IndexSlot = c.index;
    Velora::GameManager::instance->InstantiateHandHome();
    Frames(1);
    EXPECT_EQ(Data().IndexSlot, c.indexAfter) << "slot " << c.index;
    ASSERT_EQ(home->GetTransform()->ChildCount(), c.shown ? 1 : 0) << "slot " << c.index;
    if (c.shown) {
      EXPECT_TRUE(home->GetTransform()->GetChild(0)->GetPosition() == Vector3(0, 1, 5));
    }
  }
}

TEST_F(GameManagerTest, ALevelWithAnEmptySelectedSlotHasNoHandAndItsAttackCostsNothing) {
  Data().SlotHands = {nullptr};
  MakeGameManager();
  LogCapture log;
  MakeLevel({{0, 0, 10}});
  Frames(1);
  EXPECT_FALSE(Device()->m_Hand);
  const int turns = Device()->m_MaxTurn;
  Device()->OnClickAttack();
  EXPECT_EQ(Device()->m_MaxTurn, turns);
  EXPECT_FALSE(Device()->IsMoveHand());
}

TEST_F(GameManagerTest, ALockedShopHandIsASilhouetteAndAnUnlockedOneKeepsItsColours) {
  MakeGameManager();
  GameObject* shop = GameObject::Create("Shop");
  Velora::GameManager::instance->SetPosHandHome({}, nullptr, nullptr, shop->GetTransform());
  for (bool locked : {true, false}) {
    Velora::GameManager::instance->InstantiateHandShop(1, locked);
    Frames(1);
    ASSERT_EQ(shop->GetTransform()->ChildCount(), 1);
    auto renderers = shop->GetComponentsInChildren<MeshRenderer>();
    ASSERT_EQ(renderers.size(), 2u);
    for (MeshRenderer* r : renderers)
      EXPECT_TRUE(r->GetSharedMaterial()->GetColor() ==
                  (locked ? Color(0, 0, 0, 1) : Color(0.9f, 0.3f, 0.1f)))
          << (locked ? "locked" : "unlocked");
  }
  Velora::GameManager::instance->InstantiateHandShop(42, false);
  Frames(1);
  EXPECT_EQ(shop->GetTransform()->ChildCount(), 0) << "an unknown type shows nothing";
}

TEST_F(GameManagerTest, AStencilSlotShowsItsHandTypesTextureOnAWhiteMaterial) {
  MakeGameManager();
  GameObject* inventory = GameObject::Create("Inventory");
  Velora::GameManager::instance->SetPosHandHome({}, nullptr, inventory->GetTransform(), nullptr);
  auto slot = std::make_shared<DataLocal::DataSlotHand>(DataLocal::StarterSlot());
  slot->IsStencil = true;
  slot->TextureID = -1;
  Velora::GameManager::instance->InstantiateHandEventory(slot);
  auto renderers = inventory->GetComponentsInChildren<MeshRenderer>();
  ASSERT_EQ(renderers.size(), 2u);
  for (MeshRenderer* r : renderers) {
    EXPECT_EQ(r->GetSharedMaterial()->GetMainTexture(), Ui()->m_TextureHands[0].texture2Ds[0]);
    EXPECT_TRUE(r->GetSharedMaterial()->GetColor() == Color::White());
  }
}

TEST_F(GameManagerTest, QuittingSavesTheRecord) {
  MakeGameManager();
  Data().Coin = 321;
  World().SendApplicationQuit();
  auto saved = DataLocalStore<DataLocal::GameDataLocal>::Load(DataLocal::GameData::folderName,
                                                              DataLocal::GameData::fileName);
  ASSERT_TRUE(saved);
  EXPECT_FLOAT_EQ(saved->Coin, 321.0f);
}

TEST_F(GameManagerTest, TheLevelsSoundsFollowTheMusicSettingAndFallSilentForTheResult) {
  MakeGameManager();
  AudioSource* source = nullptr;
  MakeLevel({{0, 0, 10}}, true, [&](Transform* root) {
    source = GameObject::Create("Ambience", root)->AddComponent<AudioSource>();
  });
  Frames(1);
  EXPECT_FLOAT_EQ(source->GetVolume(), 0.5f);
  Data().Music = false;
  EventDispatcher::Instance()->PostEvent(EventID::OnChangeMusic);
  EXPECT_FLOAT_EQ(source->GetVolume(), 0.0f);
  Data().Music = true;
  EventDispatcher::Instance()->PostEvent(EventID::OnChangeMusic);
  EXPECT_FLOAT_EQ(source->GetVolume(), 0.5f);
  EventDispatcher::Instance()->PostEvent(EventID::OnReward);
  EXPECT_FLOAT_EQ(source->GetVolume(), 0.0f);
}

TEST_F(GameManagerTest, ALevelOpenedWithoutAGameManagerSaysSoInsteadOfStarting) {
  LogCapture log;
  MakeLevel({{0, 0, 10}});
  Frames(1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no game manager"));
}

}  // namespace
}  // namespace LevelTest
