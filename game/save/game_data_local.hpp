// The player's save record: level counters, coins, settings, owned hand types, the built hands
// (slots) and the tutorial and daily-reward state. Members start as a newly constructed record
// has them (zero, false, empty); GameData::GetGameData() gives the fresh record of a first launch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/save/date_time.hpp"

namespace DataLocal {

// One owned hand type.
struct DataHand {
  int Id = 0;
  bool IsConnect = false;
  bool IsUnlock = false;
};

// One built hand. `Id` and `PaintID` together name its painted textures in the preference store.
struct DataSlotHand {
  int Id = 0;
  int PaintID = 0;
  bool IsClear = false;
  bool IsConnect = false;
  bool IsStencil = false;
  int TextureID = 0;
  std::string NameHand;
  bool IsFreeEdit = false;
};

struct DataUnlockAdsHand {
  int Id = 0;
  int CurrentShowAds = 0;
};

struct GameDataLocal {
  int CurrentLevel = 0;
  int CurrentLevelMap = 0;
  bool Music = false;
  bool Sound = false;
  bool Vibrate = false;
  float Coin = 0;
  std::vector<int> Sticker;
  DateTime DateTimeLogin;
  int DayReward = 0;
  std::vector<DataHand> OwnHands;
  // Slots are shared objects: screens keep and change them in place. An entry may be null (a
  // null in the file stays null), so every reader of slots must step over empty entries.
  std::vector<std::shared_ptr<DataSlotHand>> SlotHands;
  int IndexSlot = 0;
  bool IsFinishTutorial = false;
  bool IsTutorialConnect = false;
  bool IsTutorialInGame = false;
  std::vector<DataUnlockAdsHand> UnLockHands;
  int FreeHint = 0;
  bool IsRating = false;
  bool IsClearData = false;
  int FirstPlayLevel = 0;
};

// The hand every player owns from the start, and the slot built from it.
inline DataHand DefaultHand() {
  return DataHand{7, true, true};
}
inline DataSlotHand StarterSlot() {
  return DataSlotHand{7, 0, true, true, false, -1, "PlayTime", true};
}

// The values of a first launch's record (IsClearData included), touching nothing else; what
// GameData::GetGameData() gives after wiping the preference store, and what a field of a stored
// record that cannot be read is given instead.
inline GameDataLocal FreshRecord() {
  GameDataLocal d;
  d.CurrentLevel = 1;
  d.CurrentLevelMap = 1;
  d.Music = true;
  d.Sound = true;
  d.Vibrate = true;
  d.OwnHands = {DefaultHand()};
  d.SlotHands = {std::make_shared<DataSlotHand>(StarterSlot())};
  d.FreeHint = -2;
  d.IsClearData = true;
  return d;
}

}  // namespace DataLocal
