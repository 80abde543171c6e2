// The level result, second-chance, new-hand and bonus-coin popups.
#include "game/screens/result_popups.hpp"

#include <string>
#include <utility>

#include "game/screens/screen_common.hpp"

using Engine::Ref;

// ---------------------------------------------------------------------------------------------
// BonusCoinUI

void BonusCoinUI::Initialized(int coin, std::function<void()> callBack) {
  if (txt_Content) txt_Content->SetText("Watch a video to earn " + std::to_string(coin) + " free");
  if (txt_CoinBonus) txt_CoinBonus->SetText(std::to_string(coin));
  if (!btn_Ads) return;
  Ref<BonusCoinUI> self = this;
  btn_Ads->onClick.AddListener(this, [self, callBack = std::move(callBack)] {
    if (!self) return;
    Screens::PostClickSound();
    Screens::RequestRewarded(self->m_AdsShowRewardedEvent, [self, callBack] {
      // Paid once: a second video asked for before the popup went pays nothing more.
      if (!self || self->paid_) return;
      self->paid_ = true;
      if (callBack) callBack();
      Engine::Object::Destroy(self->GetGameObject());
    });
  });
}

void BonusCoinUI::OnClickBtnNoThanks() {
  Screens::PostClickSound();
  Engine::Object::Destroy(GetGameObject());
}
