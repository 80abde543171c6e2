// The level HUD, the human markers, the loading panel and the in-level tutorial.
#include "game/screens/game_ui.hpp"

#include <string>
#include <utility>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "framework/utils/text_form.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/human.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/screen_common.hpp"

using Engine::Ref;

namespace {

// The HUD also runs in scenes built before the save record (tests, tools): it then keeps its
// authored state.
DataLocal::GameDataLocal* Record() {
  return DataLocal::GameData::Data.get();
}

void SetActive(const Ref<Engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

std::string HintCount(int freeHint) {
  if (freeHint <= 0) return std::string();
  std::string text = std::to_string(freeHint);
  text.insert(text.begin(), 'X');  // Prefixing a literal trips a false g++ 12 warning.
  return text;
}

// Moves `t` under `parent`, keeping where it is on screen.
void Reparent(Engine::Transform* t, Engine::Transform* parent) {
  if (t != nullptr && parent != nullptr && t->GetParent() != parent) t->SetParent(parent, true);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// GameUI

Velora::UIManager* GameUI::Controller() {
  if (!UIManager) UIManager = GetGameObject()->GetComponentInParent<Velora::UIManager>(true);
  return UIManager.Get();
}

void GameUI::Awake() {
  UIManager = GetGameObject()->GetComponentInParent<Velora::UIManager>(true);
}

void GameUI::Start() {
  ActiveGameUI(true);
}

void GameUI::OnEnable() {
  if (Velora::UIManager* ui = Controller()) ui->ShowBannerBottom();
  const DataLocal::GameDataLocal* d = Record();
  if (d == nullptr) return;
  const int level = d->CurrentLevel;
  if (btn_Attack) btn_Attack->SetInteractable(level != 1);
  if (btn_Hint) btn_Hint->SetInteractable(level != 1);
  SetActive(m_TurnUI, !(m_UnlimitedHands && m_UnlimitedHands->Value().BooleanValue));
  if (txt_Hint) {
    txt_Hint->GetGameObject()->SetActive(level > 2);
    txt_Hint->SetText(HintCount(d->FreeHint));
  }
  SetActive(m_AdsHint, level >= 3 && d->FreeHint <= 0);
  SetActive(m_TutorialHint, level == 2);
}

void GameUI::Update() {
  if (!IsUpdatePosHandUI) return;
  Engine::Camera* camera = Engine::Camera::GetMain();
  if (camera == nullptr) return;
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  Velora::Human* human = gm != nullptr ? gm->GetHuman() : nullptr;
  if (human != nullptr && m_HandUI) {
    const Engine::Vector3 screen = camera->WorldToScreenPoint(human->GetTransform()->GetPosition());
    m_HandUI->GetTransform()->SetPosition({screen.x, screen.y, 0.0f});
  }
  const DataLocal::GameDataLocal* d = Record();
  if (d == nullptr || d->CurrentLevel != 1) return;
  // The first level's attack works only while the scope's centre is on a human.
  Engine::Transform* eye = camera->GetTransform();
  Engine::RaycastHit hit;
  const bool onHuman =
      Engine::Physics::Raycast(eye->GetPosition(), eye->Forward(), hit, 100.0f) &&
      hit.collider != nullptr &&
      hit.collider->GetGameObject()->GetComponentInParent<Velora::Human>(true) != nullptr;
  ActiveTutorialTap(onHuman);
}

void GameUI::ActiveGameUI(bool isActive) {
  SetActive(m_GameUI, isActive);
  SetActive(m_ScopeUI, !isActive);
}

void GameUI::SetActiveBtnHome() {
  const DataLocal::GameDataLocal* d = Record();
  SetActive(btn_Home, d != nullptr && d->IsFinishTutorial);
}

void GameUI::OnClickBtnSetting() {
  if (Velora::UIManager* ui = Controller()) ui->OpenPopUpSetting();
  Screens::PostClickSound();
}

void GameUI::OnClickBtnHome() {
  Screens::PostClickSound();
  // One way home at a time: a second tap while the hand is out would load the scene twice.
  if (goingHome_) return;
  Velora::UIManager* ui = Controller();
  if (ui == nullptr) {
    Engine::Log::Error("The HUD's home button found no level UI controller above it");
    return;
  }
  goingHome_ = true;
  ui->RequestHome();
  // On the controller, which outlives the HUD being hidden: the muted settings must come back.
  ui->StartRoutine(GoHome(ui->GetComponentInChildren<HoldHuman>(true)));
}

Engine::Routine GameUI::GoHome(HoldHuman* deviceFound) {
  Ref<GameUI> self = this;
  Ref<Velora::UIManager> ui = UIManager;
  Ref<HoldHuman> device = deviceFound;
  ui->HideBanner();
  Ref<Engine::GameObject> panel = ui->LoadingSceneUI();
  if (panel) {
    if (auto* loading = panel->GetComponent<LoadingSceneUI>()) loading->SetProcess();
  }
  DataLocal::GameDataLocal& d = Screens::Save();
  const bool mutedSound = d.Sound;
  const bool mutedMusic = d.Music;
  if (mutedSound) {
    d.Sound = false;
    Screens::Post(EventID::OnChangeSound);
  }
  if (mutedMusic) {
    d.Music = false;
    Screens::Post(EventID::OnChangeMusic);
  }
  while (device && device->IsMoveHand())
    co_await Engine::NextFrame();
  if (panel) Engine::Object::Destroy(panel.Get());
  if (mutedSound) {
    Screens::Save().Sound = true;
    Screens::Post(EventID::OnChangeSound);
  }
  if (mutedMusic) {
    Screens::Save().Music = true;
    Screens::Post(EventID::OnChangeMusic);
  }
  if (self) self->goingHome_ = false;
  if (!ui) co_return;
  ui->LoadingScene("Home Scene");
  ui->ActiveEvent(false);
  ui->ResetUIHumanAndBullet();
  ui->OpenPopUpDailyReward();
}

void GameUI::OnClickBtnHint() {
  if (IsUpdatePosHandUI) return;
  Screens::LogAnalytics(m_AnalyticsLogEvent, "PUZZLE_HINT");
  SetActive(m_TutorialHint, false);
  Velora::UIManager* ui = Controller();
  if (HoldHuman* device = ui != nullptr ? ui->GetComponentInChildren<HoldHuman>(true) : nullptr)
    device->timeHint = 15.0f;
  DataLocal::GameDataLocal& d = Screens::Save();
  if (d.FreeHint > 0 || d.CurrentLevel <= 2) {
    ShowHint();
    // The first two levels' hints are free.
    if (d.CurrentLevel > 2) {
      d.FreeHint -= 1;
      if (txt_Hint) txt_Hint->SetText(HintCount(d.FreeHint));
    }
    SetActive(m_AdsHint, d.FreeHint <= 0);
    return;
  }
  Ref<GameUI> self = this;
  Screens::RequestRewarded(m_AdsShowRewardedEvent, [self] {
    if (!self) return;
    self->ShowHint();
    SetActive(self->m_AdsHint, true);
  });
}

void GameUI::ShowHint() {
  IsUpdatePosHandUI = true;
  SetActive(m_HandUI, true);
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  if (Velora::Human* human = gm != nullptr ? gm->GetHuman() : nullptr) human->ActiveOutLine();
  Ref<GameUI> self = this;
  Invoke(
      [self] {
        if (self) self->EndHint();
      },
      2.0f);
}

void GameUI::EndHint() {
  SetActive(m_HandUI, false);
  IsUpdatePosHandUI = false;
}

void GameUI::OnClickBtnScope() {
  const DataLocal::GameDataLocal* d = Record();
  if (d == nullptr || d->CurrentLevel != 1) return;
  IsUpdatePosHandUI = true;
  SetActive(m_HandUI, true);
}

void GameUI::OnClickBtnAttack() {
  IsUpdatePosHandUI = false;
  SetActive(m_HandUI, false);
  SetActive(m_TutorialTap, false);
}

void GameUI::ActiveTutorialTap(bool isActive) {
  if (btn_Attack) btn_Attack->SetInteractable(isActive);
  SetActive(m_TutorialTap, isActive);
  SetActive(m_HandUI, !isActive);
}

// ---------------------------------------------------------------------------------------------
// HumanUI

void HumanUI::Initialized(std::shared_ptr<Engine::Sprite> avatar, int32_t kind) {
  enumHuman = kind;
  isDie = false;
  if (m_Avatar) {
    m_Avatar->SetSprite(std::move(avatar));
    m_Avatar->SetColor(Engine::Color(0, 0, 0, 1));
  }
  if (m_Close) m_Close->GetGameObject()->SetActive(false);
}

void HumanUI::SetClose() {
  if (m_Avatar) m_Avatar->SetColor(Engine::Color(1, 1, 1, 1));
  isDie = true;
}

// ---------------------------------------------------------------------------------------------
// LoadingSceneUI

std::string LoadingSceneUI::ProgressText(float progress) {
  return "loading " + Quillmoor::Utils::FormatNumber(static_cast<double>(progress) * 100.0, "0") +
         "%...";
}

void LoadingSceneUI::Awake() {
  UIManager = GetGameObject()->GetComponentInParent<Velora::UIManager>(true);
}

void LoadingSceneUI::OnDestroy() {
  logoTween.Kill();
}

void LoadingSceneUI::TakeBarSize() {
  if (!img_Process) return;
  width = img_Process->GetSizeDelta().x;
  height = img_Process->GetSizeDelta().y;
}

void LoadingSceneUI::LoadScene(const std::string& sceneName) {
  TakeBarSize();
  StartRoutine(Load(sceneName));
}

void LoadingSceneUI::SetProcess() {
  TakeBarSize();
  if (m_Process) m_Process->SetText("loading 0%");
  if (img_Process) img_Process->SetSizeDelta({0.0f, 0.0f});
}

Engine::Routine LoadingSceneUI::Load(std::string sceneName) {
  if (logo) {
    logoTween = Engine::TweenShortcuts::Scale(logo.Get(), 1.1f, 0.5f)
                    .SetEase(Engine::Ease::InQuad)
                    .SetLoops(-1, Engine::LoopType::Yoyo)
                    .SetUnscaled(true);
  }
  std::shared_ptr<Engine::AsyncOperation> load =
      Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Single);
  if (!load) {
    // The scene manager has logged the unknown name; the panel must not stay up for ever.
    Engine::Object::Destroy(GetGameObject());
    co_return;
  }
  load->SetAllowSceneActivation(true);
  while (!load->IsDone()) {
    const float progress = load->Progress();
    if (m_Process) m_Process->SetText(ProgressText(progress));
    if (img_Process) img_Process->SetSizeDelta({width * progress, height});
    co_await Engine::NextFrame();
  }
  logoTween.Kill();
  if (img_Process) img_Process->SetSizeDelta({width, height});
  if (m_Process) m_Process->SetText("loading 100%");
  Engine::Object::Destroy(GetGameObject());
}

// ---------------------------------------------------------------------------------------------
// TutorialGame

void TutorialGame::ActiveTutorialInGame() {
  if (routine_.IsRunning()) return;
  routine_ = StartRoutine(Run());
}

namespace {

template <class T>
T* FindUnder(Engine::GameObject* root) {
  if (root == nullptr) return nullptr;
  for (Engine::Behaviour* b : root->GetComponentsInChildren<Engine::Behaviour>(true))
    if (auto* t = dynamic_cast<T*>(b)) return t;
  return nullptr;
}

}  // namespace

Engine::Routine TutorialGame::Run() {
  // Real seconds the inventory has to show its entries after its button was tapped, and the
  // moment it takes to spring into place once they show (an entry lifted before would keep its
  // half-grown size and place).
  constexpr double kEntriesWaitSeconds = 1.0;
  constexpr double kSettleSeconds = 0.3;
  double entriesSince = -1.0;
  double entrySeenAt = -1.0;
  Ref<TutorialGame> self = this;
  parentBtnInventory_ = btn_Inventory ? btn_Inventory->GetTransform()->GetParent() : nullptr;
  gameManager_ = Velora::GameManager::instance;
  while (value < 3) {
    if (value == 0 && btn_Inventory) {
      Engine::Transform* button = btn_Inventory->GetTransform();
      if (button->GetParent() != m_Layout.Get()) {
        const int sibling = button->GetSiblingIndex();
        Reparent(button, m_Layout.Get());
        auto listener = std::make_shared<int>(0);
        *listener = btn_Inventory->onClick.AddListener(this, [self, listener, sibling] {
          if (!self || !self->btn_Inventory) return;
          self->value = 1;
          Engine::Transform* b = self->btn_Inventory->GetTransform();
          Reparent(b, self->parentBtnInventory_.Get());
          b->SetSiblingIndex(sibling);
          self->btn_Inventory->onClick.RemoveListener(*listener);
        });
      }
      if (m_HandTutorial) m_HandTutorial->SetPosition(button->GetPosition());
    } else if (value == 1) {
      if (entriesSince < 0.0) entriesSince = Engine::Time::UnscaledTime();
      if (!handInventoryUI) {
        handInventoryUIs.clear();
        if (Velora::GameManager* gm = gameManager_.Get())
          for (Engine::Behaviour* b : gm->GetComponentsInChildren<Engine::Behaviour>(true))
            if (dynamic_cast<ITutorialHandEntry*>(b) != nullptr) handInventoryUIs.emplace_back(b);
        for (const Ref<Engine::Behaviour>& entry : handInventoryUIs) {
          auto* e = dynamic_cast<ITutorialHandEntry*>(entry.Get());
          if (e == nullptr || e->TutorialHandId() != 1) continue;
          if (entrySeenAt < 0.0) entrySeenAt = Engine::Time::UnscaledTime();
          if (Engine::Time::UnscaledTime() - entrySeenAt < kSettleSeconds) break;
          handInventoryUI = entry;
          parentHandInventoryUI = entry->GetTransform()->GetParent();
          e->SetTutorial();
          const int sibling = entry->GetTransform()->GetSiblingIndex();
          if (Engine::Button* tap = e->TutorialButton()) {
            auto listener = std::make_shared<int>(0);
            Ref<Engine::Button> tapRef = tap;
            *listener = tap->onClick.AddListener(this, [self, listener, tapRef, sibling] {
              if (!self) return;
              self->value = 2;
              if (Engine::Behaviour* chosen = self->handInventoryUI.Get()) {
                Reparent(chosen->GetTransform(), self->parentHandInventoryUI.Get());
                chosen->GetTransform()->SetSiblingIndex(sibling);
              }
              if (tapRef) tapRef->onClick.RemoveListener(*listener);
            });
          }
          break;
        }
      }
      if (Engine::Behaviour* entry = handInventoryUI.Get()) {
        Reparent(entry->GetTransform(), m_Mask.Get());
        if (m_HandTutorial) m_HandTutorial->SetPosition(entry->GetTransform()->GetPosition());
      } else if (entrySeenAt < 0.0 &&
                 Engine::Time::UnscaledTime() - entriesSince > kEntriesWaitSeconds) {
        // No inventory came up with the new hand in it: the cover would hold the home screen
        // for good. Step aside; the tutorial comes back on the next visit home.
        Engine::Log::Info("TutorialGame: no inventory entry for the new hand; the tutorial ends");
        GetGameObject()->SetActive(false);
        co_return;
      }
    } else if (value == 2) {
      if (!btn_Edit) {
        auto* inventory =
            FindUnder<ITutorialInventory>(gameManager_ ? gameManager_->GetGameObject() : nullptr);
        if (Engine::Button* edit =
                inventory != nullptr ? inventory->TutorialEditButton() : nullptr) {
          btn_Edit = edit;
          parentBtnEdit_ = edit->GetTransform()->GetParent();
          const int sibling = edit->GetTransform()->GetSiblingIndex();
          auto listener = std::make_shared<int>(0);
          *listener = edit->onClick.AddListener(this, [self, listener, sibling] {
            if (!self) return;
            self->value = 3;
            if (Engine::Button* b = self->btn_Edit.Get()) {
              b->onClick.RemoveListener(*listener);
              // Back into the inventory; when the tap closed it (on its way to the workshop),
              // the button goes with it.
              Engine::Transform* parent = self->parentBtnEdit_.Get();
              if (parent == nullptr || parent->GetGameObject()->IsDestroyed()) {
                Engine::Object::Destroy(b->GetGameObject());
              } else {
                Reparent(b->GetTransform(), parent);
                b->GetTransform()->SetSiblingIndex(sibling);
              }
            }
            self->GetGameObject()->SetActive(false);
            Screens::Save().IsTutorialInGame = true;
          });
        }
      }
      if (Engine::Button* edit = btn_Edit.Get()) {
        Reparent(edit->GetTransform(), m_Layout.Get());
        if (m_HandTutorial) m_HandTutorial->SetPosition(edit->GetTransform()->GetPosition());
      }
    }
    co_await Engine::NextFrame();
  }
}
