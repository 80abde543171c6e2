// The stencil route: the hand takes one of its type's ready-made textures, chosen on the panel
// (free, 100 coins or a video) and applied after a two-second spray, and the slot keeps the
// texture's index instead of painted images.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "game/level/level_config.hpp"
#include "game/save/game_data_local.hpp"

class ButtonSticker;
class HandPaint;

// The stage root: the slot's paintable model, cleared for the texture.
class Stencil : public Engine::Behaviour {
 public:
  std::shared_ptr<DataLocal::DataSlotHand> m_DataSlot;
  Engine::Ref<HandPaint> m_HandPaint;

  void Initialized(const DataHandConfig* handConfig,
                   std::shared_ptr<DataLocal::DataSlotHand> dataSlot);
  // The slot becomes a stencil slot of `textureId` (0-based): saved paint cleared, the finish
  // effect shown.
  void ReLoadDataHandStencil(int textureId);
};

// The spray of a texture being applied; its sounds follow the sound setting.
class PaintStencil : public Engine::Behaviour {
 public:
  std::vector<Engine::Ref<Engine::AudioSource>> audioSources;

  void Start() override;
};

class StencilUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Button> btn_Finish;
  Engine::Ref<Engine::GameObject> chooseStencilUI;  // The row of texture buttons.
  Engine::Ref<Engine::Template> m_PaintStencil;
  Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> m_AdsShowRewardedEvent;
  std::vector<Engine::Ref<ButtonSticker>> textures;
  int m_TextureId = 0;  // 0-based; 0 until a texture is applied.
  bool isSelect = false;

  static constexpr float kApplySeconds = 2.0f;

  void Initialized();
  // `textureId` is the button's Id, 1-based; ignored while another is being applied.
  void OnClickBtnSelectTexture(int textureId);
  void OnClickBtnFinish();

 private:
  Engine::Routine Apply(int textureId);
  void StartFinish();
  Engine::Routine Finish();
  bool finishing_ = false;
};
