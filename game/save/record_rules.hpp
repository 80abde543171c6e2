// The ranges a loaded save record must keep for the game to run: a record whose values read but
// lie outside them (a level that would overflow, a map or hand type that does not exist, coins
// that are not a number) is mended value by value, never discarded.
#pragma once

#include <string>
#include <vector>

#include "game/save/game_data_local.hpp"

namespace DataLocal {

struct RecordRules {
  // Far beyond any player, and far enough below 2^31 that counting on from it cannot overflow.
  static constexpr int kMaxLevel = 1000000;
  // Coins beyond this are no balance a player earned, and float sums there lose whole coins.
  static constexpr float kMaxCoin = 1e9f;

  int maps = 0;              // The level scenes "Level 1" ... "Level <maps>"; 0 when not known.
  std::vector<int> handIds;  // The hand types that exist; empty when not known.
};

// Mends `d` in place and says what it did, one line per value:
// - CurrentLevel within 1..kMaxLevel, FirstPlayLevel within 0..kMaxLevel, DayReward not
//   negative, CurrentLevelMap within the maps (1..kMaxLevel when they are not known), Coin finite
//   within 0..kMaxCoin; a value outside takes its fresh value.
// - Entries of OwnHands, SlotHands and UnLockHands of a hand type that does not exist are left
//   out (the starter hand always exists); an OwnHands left empty gets the default hand, and a
//   SlotHands without a slot (empty, or empty slots only) gets the starter slot.
// - IndexSlot points at a slot: one outside the list becomes 0, and one on an empty slot steps
//   back to the nearest slot before it (else the first one).
std::vector<std::string> RepairRanges(GameDataLocal& d, const RecordRules& rules);

}  // namespace DataLocal
