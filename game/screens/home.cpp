// The home scene's controller and panel.
#include "game/screens/home.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/screen_common.hpp"

using Engine::Ref;

namespace Velora {

bool DataRealTime::OpenPopUpInventory = false;
bool DataRealTime::OpenLevelRun = false;

namespace {
GameManager* FindGameManager() {
  if (GameManager* gm = GameManager::instance.Get()) return gm;
  return Engine::GameObject::FindObjectOfType<GameManager>(true);
}
}  // namespace

void HomeSceneManager::Awake() {
  m_AudioSource = GetComponent<Engine::AudioSource>();
  GameManager* gm = FindGameManager();
  if (gm == nullptr) {
    if (!gameManager) {
      Engine::Log::Error("The home scene has no game manager template");
      return;
    }
    Engine::GameObject* made = gameManager->Instantiate();
    gm = made != nullptr ? made->GetComponentInChildren<GameManager>(true) : nullptr;
    if (gm == nullptr) {
      Engine::Log::Error("The game manager template makes no GameManager");
      return;
    }
  }
  gm->SetPosHandHome(m_PosHand ? m_PosHand->GetPosition() : Engine::Vector3(), m_HomeModel.Get(),
                     m_EventoryModel.Get(), m_ShopModel.Get());
}

void HomeSceneManager::ApplyMusic() {
  if (m_AudioSource) m_AudioSource->SetVolume(Screens::Save().Music ? 1.0f : 0.0f);
}

void HomeSceneManager::Start() {
  ApplyMusic();
  Ref<HomeSceneManager> self = this;
  OnChangeMusic = EventCallback([self](const std::any&) {
    if (self) self->ApplyMusic();
  });
  EventDispatcher::Instance()->RegisterListener(EventID::OnChangeMusic, OnChangeMusic);
  // The level tutorial comes first; home stays quiet until it is done.
  if (!Screens::Save().IsFinishTutorial && m_AudioSource) m_AudioSource->SetVolume(0.0f);
  GameManager* gm = FindGameManager();
  if (gm == nullptr) return;
  gm->InstantiateHandHome();
  if (DataRealTime::OpenPopUpInventory) {
    if (gm->UIManager) gm->UIManager->OpenPopUpInventoryEdit();
    DataRealTime::OpenPopUpInventory = false;
  }
}

void HomeSceneManager::OnDisable() {
  // While shutting down the game manager (and the dispatcher under it) may be gone already.
  if (GameManager::instance && EventDispatcher::HasInstance())
    EventDispatcher::Instance()->RemoveListener(EventID::OnChangeMusic, OnChangeMusic);
}

}  // namespace Velora

// ---------------------------------------------------------------------------------------------
// HomeUI

Velora::UIManager* HomeUI::Controller() {
  if (!UIManager) UIManager = GetGameObject()->GetComponentInParent<Velora::UIManager>(true);
  if (!UIManager) Engine::Log::Error("The home panel is not under the level UI controller");
  return UIManager.Get();
}

void HomeUI::ShowCoin() {
  if (txt_Coin && DataLocal::GameData::Data)
    txt_Coin->SetText(Screens::CoinText(DataLocal::GameData::Data->Coin));
}

void HomeUI::Awake() {
  Ref<HomeUI> self = this;
  onChangeCoin_ = EventCallback([self](const std::any&) {
    if (self) self->ShowCoin();
  });
  EventDispatcher::Instance()->RegisterListener(EventID::OnChangeCoin, onChangeCoin_);
  UIManager = GetGameObject()->GetComponentInParent<Velora::UIManager>(true);
}

void HomeUI::Start() {
  ShowCoin();
}

void HomeUI::OnEnable() {
  const DataLocal::GameDataLocal* d = DataLocal::GameData::Data.get();
  if (d == nullptr) return;  // Built before the record exists: shown properly on its next opening.
  if (Velora::UIManager* ui = Controller()) ui->ShowBannerTop();
  if (txt_Level) txt_Level->SetText("Level " + std::to_string(d->CurrentLevel));
  if (btn_Inventory) {
    const int64_t unlock = m_LevelUnlockFristHand ? m_LevelUnlockFristHand->Value().LongValue : 0;
    btn_Inventory->SetInteractable(unlock < d->CurrentLevel);
  }
  ShowCoin();
}

void HomeUI::OnDestroy() {
  if (EventDispatcher::HasInstance())
    EventDispatcher::Instance()->RemoveListener(EventID::OnChangeCoin, onChangeCoin_);
}

void HomeUI::OnClickBtnStartFight() {
  if (Velora::UIManager* ui = Controller())
    ui->LoadingScene("Level " + std::to_string(Screens::Save().CurrentLevelMap));
  GetGameObject()->SetActive(false);
  Screens::PostClickSound();
}

void HomeUI::OnClickBtnShop() {
  Screens::PostClickSound();
  if (Velora::UIManager* ui = Controller()) ui->OpenPopUpShop();
}

void HomeUI::OnClickBtnInventory() {
  Screens::PostClickSound();
  if (Velora::UIManager* ui = Controller()) ui->OpenPopUpInventory();
}

void HomeUI::OnClickBtnSetting() {
  if (Velora::UIManager* ui = Controller()) ui->OpenPopUpSetting();
}

void HomeUI::OnClickBtnSpecial() {
  Screens::PostClickSound();
}

void HomeUI::OnStringLevel(const std::string& text) {
  level = text;
}

void HomeUI::OnClickBtnLoad() {
  // Only a scene of that name can load: an unknown one is reported and nothing changes.
  if (Velora::UIManager* ui = Controller()) ui->LoadingScene("Level " + level);
}
