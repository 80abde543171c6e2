// The game manager: level start, the human count, the turn budget and the hand models.
#include "game/level/game_manager.hpp"

#include <algorithm>
#include <string>

#include "engine/camera/camera.hpp"
#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render.hpp"
#include "engine/tween/tween.hpp"
#include "framework/utils/extensions.hpp"
#include "game/hand/hand.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/human.hpp"
#include "game/level/input_scope.hpp"
#include "game/level/level_run.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"

namespace Velora {

using DataLocal::DataSlotHand;
using DataLocal::GameData;

Engine::Ref<GameManager> GameManager::instance;

namespace {

// The slot at `index`, or null for an index out of range or an empty entry.
std::shared_ptr<DataSlotHand> SlotAt(int32_t index) {
  if (!GameData::Data) return nullptr;
  const auto& slots = GameData::Data->SlotHands;
  if (index < 0 || static_cast<size_t>(index) >= slots.size()) return nullptr;
  return slots[static_cast<size_t>(index)];
}

// Entry `index` of a turn table; a missing entry is a content error, reported and read as 0.
int32_t TableEntry(const ConfigLevel* table, int32_t index, const char* tableName) {
  if (table == nullptr) {
    Engine::Log::Error(std::string("The turn table ") + tableName + " is not set");
    return 0;
  }
  if (index < 0 || static_cast<size_t>(index) >= table->MaxBulletLevel.size()) {
    Engine::Log::Error(std::string("The turn table ") + tableName + " has no entry " +
                       std::to_string(index + 1) + " (it holds " +
                       std::to_string(table->MaxBulletLevel.size()) + ")");
    return 0;
  }
  return table->MaxBulletLevel[static_cast<size_t>(index)];
}

std::shared_ptr<Engine::Texture2D> SlotTexture(const ::Velora::UIManager* ui, int handId,
                                               int textureId) {
  if (ui == nullptr) return nullptr;
  return HandLook::StencilTexture(ui->textureHands(), handId, textureId);
}

}  // namespace

void GameManager::Awake() {
  if (GetTransform()->GetParent() == nullptr) GetGameObject()->DontDestroyOnLoad();
  instance = this;
  EventDispatcher::SetHost([] {
    GameManager* gm = instance.Get();
    return gm != nullptr ? gm->GetGameObject() : nullptr;
  });
  UIManager = GetComponent<::Velora::UIManager>();
  onHumanDead_ = EventCallback([this](const std::any& p) { OnHumanDead(p); });
  EventDispatcher::Instance()->RegisterListener(EventID::HumanDead, onHumanDead_);
  m_MaxMap = m_ConfigLevel ? static_cast<int32_t>(m_ConfigLevel->MaxBulletLevel.size()) : 0;
  Engine::Screen::SetMultiTouchEnabled(true);
  if (::ConfigHands* hands = m_ConfigHands.Get();
      hands != nullptr && hands->handConfigs.size() > 1) {
    const int64_t level = m_LevelUnlockFirstHand ? m_LevelUnlockFirstHand->Value().LongValue : 0;
    hands->handConfigs[1].LevelUnlock = static_cast<int32_t>(level) + 1;
  } else {
    Engine::Log::Error(
        "The hand configurations need at least two entries; the first extra hand "
        "keeps no unlock level");
  }
  Engine::Log::Info(std::to_string(Engine::Screen::Width()) + " : " +
                    std::to_string(Engine::Screen::Height()));
}

void GameManager::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

void GameManager::OnApplicationQuit() {
  GameData::SaveData();
}

HoldHuman* GameManager::Device() const {
  return GetComponentInChildren<HoldHuman>(true);
}

int32_t GameManager::TurnBudget() const {
  if (!GameData::Data) return 0;
  // A level run plays its own map and counts its own levels.
  const LevelRun* run = LevelRun::Active();
  const int32_t level = run != nullptr ? run->LevelNumber() : GameData::Data->CurrentLevel;
  const int32_t map = run != nullptr ? run->Map() : GameData::Data->CurrentLevelMap;
  if (m_UnlimitedHands && m_UnlimitedHands->Value().BooleanValue)
    return TableEntry(m_ConfigLevelUnlimited.Get(), map - 1, "m_ConfigLevelUnlimited");
  const int32_t bonus =
      level > 15 ? 0 : TableEntry(m_ConfigLevelBonus.Get(), level - 1, "m_ConfigLevelBonus");
  return bonus + TableEntry(m_ConfigLevel.Get(), map - 1, "m_ConfigLevel");
}

void GameManager::Initialized(const std::vector<Human*>& humans, Engine::Transform* posCam,
                              const Engine::Vector3& rotCam, int32_t limitAngleX,
                              int32_t limitAngleY, int32_t scopedFOV) {
  InstantiateHandHold();
  Engine::Tweens::KillAll(true);
  m_Humans.clear();
  for (Human* h : humans)
    m_Humans.emplace_back(h);
  m_NumberHuman = static_cast<int32_t>(humans.size());
  const int32_t turns = TurnBudget();
  if (::Velora::UIManager* ui = UIManager.Get()) {
    ui->Initialized(humans, turns);
    ui->ActiveEvent(true);
  }
  HoldHuman* device = Device();
  if (device == nullptr) {
    Engine::Log::Error("The game manager has no hand device; the level cannot be played");
    return;
  }
  device->Initialized(turns, scopedFOV);
  if (posCam != nullptr)
    device->GetTransform()->SetPositionAndRotation(posCam->GetPosition(), posCam->GetRotation());
  if (Engine::Camera* camera = device->cameraMain.Get())
    camera->GetTransform()->SetLocalRotation(Engine::Quaternion::Euler(rotCam));
  if (auto* aiming = GetComponentInChildren<InputScope>(true)) {
    aiming->SetEnabled(true);
    aiming->SetLimitAngles(limitAngleX, limitAngleY);
  }
}

void GameManager::InstantiateHandHold() {
  const int32_t index = GameData::Data ? GameData::Data->IndexSlot : 0;
  std::shared_ptr<DataSlotHand> slot = SlotAt(index);
  for (Hand* old : GetComponentsInChildren<Hand>())
    Engine::Object::Destroy(old->GetGameObject());
  if (!slot) {
    Engine::Log::Warning("The selected slot " + std::to_string(index) +
                         " is empty; the level has no hand");
    return;
  }
  ::ConfigHands* hands = m_ConfigHands.Get();
  DataHandConfig* config = hands != nullptr ? hands->Find(slot->Id) : nullptr;
  if (config == nullptr || !config->HandHold) return;
  Engine::GameObject* go = config->HandHold->Instantiate(posHand.Get());
  Hand* hand = go != nullptr ? go->GetComponent<Hand>() : nullptr;
  if (hand == nullptr) {
    if (go != nullptr) Engine::Object::Destroy(go);
    Engine::Log::Error("The level hand of type " + std::to_string(slot->Id) + " has no Hand");
    return;
  }
  hand->LoadPaintID(*slot, SlotTexture(UIManager.Get(), slot->Id, slot->TextureID));
  Quillmoor::Utils::TransformExtensions::ResetLocal(hand->GetTransform());
  if (HoldHuman* device = Device()) device->SetHand(hand);
}

void GameManager::InitCage(Cage* cage) {
  if (HoldHuman* device = Device()) device->m_Cage = cage;
}

void GameManager::OnHumanDead(const std::any& param) {
  Human* const* human = std::any_cast<Human*>(&param);
  if (human == nullptr || *human == nullptr) return;
  auto it = std::find_if(m_Humans.begin(), m_Humans.end(),
                         [&](const Engine::Ref<Human>& h) { return h.Get() == *human; });
  if (it == m_Humans.end()) return;
  --m_NumberHuman;
  m_Humans.erase(it);
  if (::Velora::UIManager* ui = UIManager.Get()) ui->RemoveUIHuman(*human);
  (*human)->DisActiveOutline();
}

Human* GameManager::GetHuman() const {
  for (const auto& h : m_Humans)
    if (Human* human = h.Get()) return human;
  return nullptr;
}

void GameManager::SetPosHandHome(const Engine::Vector3& pos, Engine::Transform* homeModel,
                                 Engine::Transform* eventoryModel, Engine::Transform* shopModel) {
  m_PosHandHome = pos;
  m_HomeModel = homeModel;
  m_EventoryModel = eventoryModel;
  m_ShopModel = shopModel;
}

namespace {
HandHome* CreateHome(const DataHandConfig& config, Engine::Transform* parent) {
  if (!config.HandHome) return nullptr;
  Engine::GameObject* go = config.HandHome->Instantiate(parent);
  return go != nullptr ? go->GetComponent<HandHome>() : nullptr;
}
}  // namespace

void GameManager::InstantiateHandHome() {
  Engine::Transform* home = m_HomeModel.Get();
  if (home != nullptr) Quillmoor::Utils::Extensions::Clear(home);
  if (!GameData::Data) return;
  int32_t& index = GameData::Data->IndexSlot;
  std::shared_ptr<DataSlotHand> slot = SlotAt(index);
  if (!slot) {
    // An empty selection moves one slot back; from the first slot there is none to move to.
    if (index <= 0) return;
    slot = SlotAt(index - 1);
    --index;
    if (!slot) return;
  }
  ::ConfigHands* hands = m_ConfigHands.Get();
  DataHandConfig* config = hands != nullptr ? hands->Find(slot->Id) : nullptr;
  if (config == nullptr || home == nullptr) return;
  HandHome* model = CreateHome(*config, home);
  if (model == nullptr) return;
  model->GetTransform()->SetPositionAndRotation(m_PosHandHome, Engine::Quaternion::Identity());
  model->LoadPaintID(*slot, SlotTexture(UIManager.Get(), slot->Id, slot->TextureID));
}

void GameManager::UpdateHandHome(int32_t indexSlot) {
  Engine::Transform* home = m_HomeModel.Get();
  if (home != nullptr)
    for (Engine::Transform* child : home->Children()) {
      if (auto* model = child->GetGameObject()->GetComponent<HandHome>()) model->SetActivated();
      Engine::Object::Destroy(child->GetGameObject());
    }
  std::shared_ptr<DataSlotHand> slot = SlotAt(indexSlot);
  ::ConfigHands* hands = m_ConfigHands.Get();
  DataHandConfig* config = slot && hands != nullptr ? hands->Find(slot->Id) : nullptr;
  if (config == nullptr || home == nullptr) return;
  HandHome* model = CreateHome(*config, home);
  if (model == nullptr) return;
  model->GetTransform()->SetPositionAndRotation(m_PosHandHome, Engine::Quaternion::Identity());
  model->LoadPaintID(*slot, SlotTexture(UIManager.Get(), slot->Id, slot->TextureID));
}

void GameManager::InstantiateHandEventory(const std::shared_ptr<DataSlotHand>& dataSlot) {
  Engine::Transform* parent = m_EventoryModel.Get();
  if (parent != nullptr) Quillmoor::Utils::Extensions::Clear(parent);
  ::ConfigHands* hands = m_ConfigHands.Get();
  DataHandConfig* config = dataSlot && hands != nullptr ? hands->Find(dataSlot->Id) : nullptr;
  if (config == nullptr || parent == nullptr) return;
  HandHome* model = CreateHome(*config, parent);
  if (model == nullptr) return;
  Quillmoor::Utils::TransformExtensions::ResetLocal(model->GetTransform());
  model->LoadPaintID(*dataSlot, SlotTexture(UIManager.Get(), dataSlot->Id, dataSlot->TextureID));
}

void GameManager::InstantiateHandShop(int32_t Id, bool isLock) {
  Engine::Transform* parent = m_ShopModel.Get();
  if (parent != nullptr) Quillmoor::Utils::Extensions::Clear(parent);
  ::ConfigHands* hands = m_ConfigHands.Get();
  DataHandConfig* config = hands != nullptr ? hands->Find(Id) : nullptr;
  if (config == nullptr || parent == nullptr || !config->HandShop) return;
  Engine::GameObject* go = config->HandShop->Instantiate(parent);
  if (go == nullptr) return;
  Quillmoor::Utils::TransformExtensions::ResetLocal(go->GetTransform());
  if (!isLock) return;
  for (Engine::MeshRenderer* r : go->GetComponentsInChildren<Engine::MeshRenderer>(true))
    if (auto material = r->GetMaterial()) material->SetColor(Engine::Color(0, 0, 0, 1));
}

}  // namespace Velora
