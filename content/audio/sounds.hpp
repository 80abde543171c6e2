// The game's sound effects, synthesised as mono 16-bit PCM: clicks, whooshes, coin chimes,
// splashes, clanks, jingles and the humans' cries. Deterministic: the same clip every run.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio.hpp"

namespace Content::Sounds {

inline constexpr int kSampleRate = 22050;

// In the order of the game's sound identifiers, so a clip list made from MakeAll() is indexed by
// them directly.
enum class Effect : int {
  ClickButton,  // a short tick
  HoldMiss,     // the hand whooshing back empty
  Coin,         // a two-note chime
  TouchWater,   // a splash
  HandHold,     // the hand shooting out
  SlowMotion,   // a long, low whoosh
  Cage,         // a metal clank
  HumanScream,  // a cry
  Lose,         // a falling jingle
  Win,          // a rising fanfare
  FinishDIY,    // a sparkle
  ConnectHand,  // a mechanical snap
};
inline constexpr int kEffectCount = 12;

// Named after the effect ("ClickButton" ...).
std::shared_ptr<Engine::AudioClip> Make(Effect effect);
// Every effect, in Effect order.
std::vector<std::shared_ptr<Engine::AudioClip>> MakeAll();
// A grabbed human's cry; `voice` (any integer) picks the pitch and vowel, so humans differ.
std::shared_ptr<Engine::AudioClip> MakeCry(int voice);

const char* EffectName(Effect effect);

// A spray's hiss for a looping source: a paint can's (`paint`) or the cleaning bottle's.
std::shared_ptr<Engine::AudioClip> MakeSpray(bool paint);

}  // namespace Content::Sounds
