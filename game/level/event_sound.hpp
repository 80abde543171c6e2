// The sound identifiers carried by the dispatcher's PlayAudio; each value indexes the audio
// manager's clip list.
#pragma once

#include <cstdint>

enum class EventSound : int32_t {
  ClickButton = 0,
  HoldMiss = 1,
  Coin = 2,
  TouchWater = 3,
  HandHold = 4,
  SlowMotion = 5,
  Cage = 6,
  HumanScream = 7,
  Lose = 8,
  Win = 9,
  FinishDIY = 10,
  ConnectHand = 11,
};
