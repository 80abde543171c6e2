// The autoplay bot: reads the screen each frame, then taps, drags or waits through the input
// layer, one gesture at a time.
#include "app/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "app/script.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/files.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/human.hpp"
#include "game/level/input_scope.hpp"
#include "game/level/level_run.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/game_ui.hpp"
#include "game/screens/home.hpp"
#include "game/screens/home_popups.hpp"
#include "game/screens/inventory.hpp"
#include "game/screens/level_run_popups.hpp"
#include "game/screens/result_popups.hpp"
#include "game/screens/screen_common.hpp"
#include "game/screens/shop.hpp"

namespace App {

using namespace Engine;
using Velora::Human;

namespace {

// A new button is read this long before it is tapped (popups animate in).
constexpr double kReadSeconds = 0.6;
// A tapped button that is still there is tapped again after this long, at most this often.
constexpr double kRetapSeconds = 2.0;
constexpr int kMaxSameTaps = 5;
// After the hand is back, the view settles this long before the next aim.
constexpr double kAimSettleSeconds = 0.5;
// Frames a drag moves its finger, then frames it keeps the finger trembling at its end so the
// easing view catches up with it.
constexpr int kDragMoveFrames = 12;
constexpr int kDragSettleFrames = 24;
// Drags that may go into one aim point before the next is tried.
constexpr int kDragsPerPoint = 6;
// A human shorter than this share of the screen's height is worth the scope.
constexpr float kScopeBelow = 0.16f;
constexpr float kLookDistance = 100.0f;
// Seconds between two looks at the screen while no gesture is under way.
constexpr double kLookEvery = 0.05;
std::mutex errorMutex;

GameObject* ButtonIn(GameObject* root, const char* name) {
  if (root == nullptr || !root->ActiveInHierarchy()) return nullptr;
  for (Button* b : root->GetComponentsInChildren<Button>(false))
    if (b->IsEnabled() && b->GetGameObject()->GetName() == name) return b->GetGameObject();
  return nullptr;
}

bool Shown(const Ref<GameObject>& go) {
  const GameObject* g = go.Get();
  return g != nullptr && g->ActiveInHierarchy();
}

template <class T>
T* Showing() {
  return GameObject::FindObjectOfType<T>(false);
}

Bounds BodyOf(Human* human) {
  bool any = false;
  Bounds b;
  for (Collider* c : human->GetComponentsInChildren<Collider>(false)) {
    if (!c->IsEnabled()) continue;
    if (!any)
      b = c->GetBounds();
    else
      b.Encapsulate(c->GetBounds());
    any = true;
  }
  if (!any)
    b = Bounds(human->GetTransform()->GetPosition() + Vector3(0, 0.95f, 0), {0.4f, 1.8f, 0.4f});
  return b;
}

// Where to put the crosshair on a body, in the order tried: its middle, then higher, lower and
// to each side (something may stand in front of part of it).
Vector3 AimPoint(const Bounds& b, int attempt) {
  const Vector3 e = b.extents;
  switch (attempt % 5) {
    case 1:
      return b.center + Vector3(0, e.y * 0.45f, 0);
    case 2:
      return b.center - Vector3(0, e.y * 0.35f, 0);
    case 3:
      return b.center + Vector3(e.x * 0.5f, 0, 0);
    case 4:
      return b.center - Vector3(e.x * 0.5f, 0, 0);
    default:
      return b.center;
  }
}

float Degrees(float radians) {
  return radians * 57.29578f;
}

int StandingHumans() {
  int standing = 0;
  for (Human* h : GameObject::FindObjectsOfType<Human>(false))
    standing += h->IsLive() ? 1 : 0;
  return standing;
}

// Whether `go` shows inside the list window clipping it (a page of a list), or has none.
bool InsideItsWindow(GameObject* go) {
  auto* rect = dynamic_cast<RectTransform*>(go->GetTransform());
  if (rect == nullptr) return true;
  for (Transform* t = go->GetTransform()->GetParent(); t != nullptr; t = t->GetParent()) {
    auto* window = dynamic_cast<RectTransform*>(t);
    if (window == nullptr || window->GetGameObject()->GetComponent<RectMask2D>() == nullptr)
      continue;
    Canvas::ForceUpdateCanvases();
    Vector3 mine[4], frame[4];
    rect->GetWorldCorners(mine);
    window->GetWorldCorners(frame);
    const Vector3 c = (mine[0] + mine[2]) * 0.5f;
    return c.x > frame[0].x && c.x < frame[2].x && c.y > frame[0].y && c.y < frame[2].y;
  }
  return true;
}

// The next number in [0, 1) of the bot's own sequence.
double Unit(std::mt19937& rng) {
  return static_cast<double>(rng()) / 4294967296.0;
}

// A number in [0, 1) made from the seed and an index alone (splitmix64), so a level's choice
// does not hang on how many other choices came before it.
double SeededShare(uint32_t seed, uint64_t index) {
  uint64_t z = (uint64_t{seed} << 32 ^ index) + 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) / 9007199254740992.0;
}

}  // namespace

Autoplay::Autoplay(AutoplaySettings settings) : settings_(settings), aimRng_(settings.skill.seed) {
  output_ = [](const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
  };
}

Autoplay::~Autoplay() {
  if (sinkId_ >= 0) Log::RemoveSink(sinkId_);
  if (sceneListener_ >= 0 && World::TryGet() != nullptr)
    SceneManager::RemoveSceneLoadedListener(sceneListener_);
}

void Autoplay::Install(World& world) {
  errorsAtStart_ = Log::ErrorCount();
  sinkId_ = Log::AddSink([this](LogLevel level, std::string_view message) {
    if (level != LogLevel::Error) return;
    std::lock_guard<std::mutex> lock(errorMutex);
    if (firstError_.empty()) firstError_ = std::string(message);
  });
  sceneListener_ = SceneManager::AddSceneLoadedListener(
      [this](Scene& scene, LoadSceneMode) { OnSceneLoaded(scene.GetName()); });
  runWallStart_ = std::chrono::steady_clock::now();
  world.AddSystem(
      FramePhase::Input, [this] { Tick(); }, -1000);
}

// ---------------------------------------------------------------------------------------------
// Pure helpers.

Vector2 Autoplay::DragForTurn(float pitch, float yaw, float limitX, float limitY, float speed,
                              int screenWidth, int screenHeight) {
  // The inverse of the aiming rule, with the same whole-pixel halves.
  const float halfWidth = static_cast<float>(screenWidth / 2);
  const float halfHeight = static_cast<float>(screenHeight / 2);
  Vector2 offset;
  if (limitY * speed != 0.0f) offset.x = yaw * halfWidth / (limitY * speed);
  if (limitX * speed != 0.0f) offset.y = -pitch * halfHeight / (limitX * speed);
  return offset;
}

Vector2 Autoplay::TurnToCentre(Vector2 p, float fieldOfView, float pitch, int screenWidth,
                               int screenHeight) {
  const float focal =
      0.5f * static_cast<float>(screenHeight) / std::tan(fieldOfView * 0.5f / 57.29578f);
  // The ray through the point, in the view's own axes, then in those of what it turns in
  // (no roll; the yaw is the same either way).
  const Vector3 ray(p.x - 0.5f * static_cast<float>(screenWidth),
                    p.y - 0.5f * static_cast<float>(screenHeight), focal);
  const Vector3 v = Quaternion::Euler(pitch, 0.0f, 0.0f) * ray;
  const float horizontal = std::sqrt(v.x * v.x + v.z * v.z);
  // Looking down is a positive pitch.
  return {-Degrees(std::atan2(v.y, horizontal)) - pitch, Degrees(std::atan2(v.x, v.z))};
}

long Autoplay::ResidentKb() {
  long pages = 0, resident = 0;
  const std::optional<std::string> statm = Files::ReadAll("/proc/self/statm");
  if (!statm || std::sscanf(statm->c_str(), "%ld %ld", &pages, &resident) != 2) return 0;
  return resident * 4;
}

std::string Autoplay::FormatLevel(const LevelResult& r) {
  char line[320];
  if (!r.finished) {
    // Before the save record is read there is no level yet.
    if (r.level == 0) return "Start: not finished: " + r.failure;
    std::snprintf(line, sizeof line, "Level %d (map %d): not finished: %s", r.level, r.map,
                  r.failure.c_str());
    return line;
  }
  std::snprintf(line, sizeof line,
                "Level %d (map %d): caged %d/%d, turns %d/%d, %s, coins %+.0f (total %.0f), "
                "offers %s, %.1f s",
                r.level, r.map, r.caged, r.humans, r.turnsUsed, r.turnsGiven,
                r.won ? "won" : "lost", r.coins, r.coinsTotal, r.offersTaken ? "taken" : "declined",
                r.gameSeconds);
  return line;
}

std::string Autoplay::Summary() const {
  int won = 0, lost = 0, unfinished = 0, caged = 0, humans = 0;
  double game = 0.0;
  for (const LevelResult& r : results_) {
    if (!r.finished)
      ++unfinished;
    else if (r.won)
      ++won;
    else
      ++lost;
    caged += r.caged;
    humans += r.humans;
    game += r.gameSeconds;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - runWallStart_).count();
  const auto* data = DataLocal::GameData::Data.get();
  const int errors = Log::ErrorCount() - errorsAtStart_;
  char line[400];
  std::snprintf(
      line, sizeof line,
      "Autoplay: %d of %d levels played, %d won, %d lost, %d unfinished; caged %d/%d; "
      "coins in the save %.0f; level counter %d; errors %d; %.0f s of game time in %.1f s; "
      "peak memory %ld MB",
      won + lost, settings_.levels, won, lost, unfinished, caged, humans,
      data != nullptr ? data->Coin : 0.0f, data != nullptr ? data->CurrentLevel : 0, errors, game,
      wall, peakKb_ / 1024);
  std::string out = line;
  if (failed_) out += " - FAILED";
  return out;
}

void Autoplay::Print(const std::string& line) {
  Log::Info(line);
  if (output_) output_(line);
}

// ---------------------------------------------------------------------------------------------
// The run.

bool Autoplay::TakesOffers(const AutoplaySkill& skill, int index) {
  // Without a share the levels of the run take turns: the first declines, the second accepts,
  // and so on.
  if (skill.offers < 0.0) return index % 2 == 0;
  return SeededShare(skill.seed, static_cast<uint64_t>(index)) < skill.offers;
}

bool Autoplay::AcceptsOffers() const {
  return TakesOffers(settings_.skill, static_cast<int>(results_.size()) + 1);
}

void Autoplay::OnSceneLoaded(const std::string& name) {
  if (done_) return;
  if (name == "Paint") {
    inWorkshop_ = true;
    visit_ = WorkshopVisit{};
    visit_.stencil = workshopVisits_ == 0;
    visit_.startedAt = Time::UnscaledTime();
    return;
  }
  if (inWorkshop_) OnWorkshopLeft();
  const bool levelRun = name == Velora::kLevelRunScene;
  if (name.rfind("Level ", 0) != 0 && !levelRun) return;
  if (inLevel_ && !resultUp_) {
    FailLevel("the level scene was replaced before its result");
    return;
  }
  const auto* data = DataLocal::GameData::Data.get();
  current_ = LevelResult{};
  current_.index = static_cast<int>(results_.size()) + 1;
  current_.level = data != nullptr ? data->CurrentLevel : 0;
  current_.map = data != nullptr ? data->CurrentLevelMap : 0;
  // A level run counts its own levels and plays its own maps.
  if (const Velora::LevelRun* run = levelRun ? Velora::LevelRun::Active() : nullptr) {
    current_.level = run->LevelNumber();
    current_.map = run->Map();
  }
  current_.offersTaken = AcceptsOffers();
  coinsAtStart_ = data != nullptr ? data->Coin : 0.0f;
  levelStart_ = Time::UnscaledTime();
  wallStart_ = std::chrono::steady_clock::now();
  inLevel_ = true;
  playing_ = false;
  resultUp_ = false;
  target_ = nullptr;
  aimTries_.clear();
  blocked_.clear();
  attackReadySince_ = -1.0;
  shootNext_ = false;
  aimTrueNext_ = false;
  standingAtShot_ = -1;
  chancesTaken_ = 0;
}

void Autoplay::SettleLevel(const char* nextStep) {
  const auto* data = DataLocal::GameData::Data.get();
  current_.finished = true;
  current_.coinsTotal = data != nullptr ? data->Coin : 0.0f;
  current_.coins = current_.coinsTotal - coinsAtStart_;
  current_.gameSeconds = Time::UnscaledTime() - levelStart_;
  current_.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
  current_.residentKb = ResidentKb();
  peakKb_ = std::max(peakKb_, current_.residentKb);
  results_.push_back(current_);
  Print(FormatLevel(current_));
  Log::Info(std::string("Autoplay: leaving the result by ") + nextStep + "; resident memory " +
            std::to_string(current_.residentKb) + " kB");
  inLevel_ = false;
  resultUp_ = false;
  playing_ = false;
  segmentStart_ = Time::UnscaledTime();
}

void Autoplay::FailLevel(const std::string& why) {
  if (done_) return;
  if (!inLevel_) {
    // Between levels (home, loading, popups on the way): the line names the level to come.
    current_ = LevelResult{};
    current_.index = static_cast<int>(results_.size()) + 1;
    if (const auto* data = DataLocal::GameData::Data.get()) {
      current_.level = data->CurrentLevel;
      current_.map = data->CurrentLevelMap;
    }
  }
  current_.finished = false;
  current_.failure = why;
  results_.push_back(current_);
  failed_ = true;
  Print(FormatLevel(current_));
  Complete();
}

void Autoplay::Complete() {
  if (done_) return;
  done_ = true;
  // A finger still down is lifted, so nothing is left pressed for the quit.
  if (gesture_ != Gesture::None && gestureFrame_ > 0)
    Input::InjectTouch(0, TouchPhase::Canceled,
                       gesture_ == Gesture::Tap    ? tapAt_
                       : gesture_ == Gesture::Path ? path_.back()
                                                   : dragTo_);
  gesture_ = Gesture::None;
  peakKb_ = std::max(peakKb_, ResidentKb());
  Print(Summary());
  Application::Quit(failed_ ? kExitAutoplayFailed : 0);
}

int Autoplay::Finish(int hostStatus) {
  if (!done_) {
    FailLevel("the run ended (its time or frame limit, or the window closed) after " +
              std::to_string(results_.size()) + " of " + std::to_string(settings_.levels) +
              " levels");
  }
  if (sceneListener_ >= 0) SceneManager::RemoveSceneLoadedListener(sceneListener_);
  sceneListener_ = -1;
  return failed_ ? kExitAutoplayFailed : hostStatus;
}

void Autoplay::Tick() {
  if (done_) return;
  if (Log::ErrorCount() > errorsAtStart_) {
    std::string first;
    {
      std::lock_guard<std::mutex> lock(errorMutex);
      first = firstError_;
    }
    FailLevel("an error was logged: " + first);
    return;
  }
  if (Time::UnscaledTime() - segmentStart_ > settings_.levelSeconds) {
    char why[96];
    std::snprintf(why, sizeof why, "no result within %g s of game time",
                  static_cast<double>(settings_.levelSeconds));
    FailLevel(why);
    return;
  }
  if (gesture_ != Gesture::None) {
    StepGesture();
    return;
  }
  const double now = Time::UnscaledTime();
  if (now < waitUntil_ || now < nextLook_) return;
  // A look at the whole screen walks every object: a player's glance every few frames is
  // enough, and keeps the bot's share of a frame small.
  nextLook_ = now + kLookEvery;
  Decide();
}

void Autoplay::Wait(double seconds) {
  waitUntil_ = Time::UnscaledTime() + seconds;
}

void Autoplay::StepGesture() {
  const int f = gestureFrame_++;
  if (gesture_ == Gesture::Tap) {
    if (f == 0) {
      Input::InjectTouch(0, TouchPhase::Began, tapAt_);
    } else {
      Input::InjectTouch(0, TouchPhase::Ended, tapAt_);
      gesture_ = Gesture::None;
      Wait(0.25);
    }
    return;
  }
  if (gesture_ == Gesture::Path) {
    // Down, held still, then along the points, and up at the last.
    const Vector2 first = path_.front(), last = path_.back();
    if (f == 0) {
      Input::InjectTouch(0, TouchPhase::Began, first);
    } else if (f <= pathHoldFrames_) {
      Input::InjectTouch(0, TouchPhase::Moved, first);
    } else if (f <= pathHoldFrames_ + pathMoveFrames_) {
      const float t = static_cast<float>(f - pathHoldFrames_) / pathMoveFrames_;
      Input::InjectTouch(0, TouchPhase::Moved, ScriptDriver::PointAlong(path_, t));
    } else {
      Input::InjectTouch(0, TouchPhase::Ended, last);
      gesture_ = Gesture::None;
      Wait(0.3);
    }
    return;
  }
  // A drag: down, a steady move to its end, a tremble there while the view eases in, up.
  if (f == 0) {
    Input::InjectTouch(0, TouchPhase::Began, dragFrom_);
  } else if (f <= kDragMoveFrames) {
    const float t = static_cast<float>(f) / kDragMoveFrames;
    Input::InjectTouch(0, TouchPhase::Moved, Vector2::Lerp(dragFrom_, dragTo_, t));
  } else if (f <= kDragMoveFrames + kDragSettleFrames) {
    const float tremble = (f % 2 == 0) ? 0.5f : -0.5f;
    Input::InjectTouch(0, TouchPhase::Moved, dragTo_ + Vector2(tremble, 0));
  } else {
    Input::InjectTouch(0, TouchPhase::Ended, dragTo_);
    gesture_ = Gesture::None;
    Wait(0.05);
  }
}

void Autoplay::StartDrag(Vector2 offset) {
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  // One drag stays inside the middle of the screen, away from the buttons at its edges; a
  // longer turn takes more than one.
  offset.x = std::clamp(offset.x, -0.68f * w, 0.68f * w);
  offset.y = std::clamp(offset.y, -0.45f * h, 0.45f * h);
  const Vector2 centre(0.5f * w, 0.52f * h);
  dragFrom_ = centre - offset * 0.5f;
  dragTo_ = centre + offset * 0.5f;
  gesture_ = Gesture::Drag;
  gestureFrame_ = 0;
  ++drags_;
}

bool Autoplay::Press(GameObject* button, bool atOnce) {
  if (button == nullptr) return false;
  const double now = Time::UnscaledTime();
  const int64_t id = button->GetInstanceID();
  if (atOnce) {
    readingId_ = id;
    readingSince_ = now - 2 * kReadSeconds;
    if (id == lastTapId_) lastTapAt_ = -1e9;
  }
  if (id != readingId_) {
    readingId_ = id;
    readingSince_ = now;
    return true;
  }
  if (now - readingSince_ < kReadSeconds) return true;
  if (id == lastTapId_ && now - lastTapAt_ < kRetapSeconds) return true;
  if (auto* b = button->GetComponent<Button>(); b != nullptr && !b->IsInteractable()) return true;
  Vector2 at;
  std::string why;
  if (!ScriptDriver::ScreenPointOf(button, button->GetName(), &at, &why))
    return true;  // Still sliding in.
  if (id == lastTapId_ && !atOnce) {
    if (++sameTaps_ >= kMaxSameTaps) {
      FailLevel("tapping '" + button->GetName() + "' " + std::to_string(sameTaps_) +
                " times did nothing");
      return true;
    }
  } else {
    sameTaps_ = 1;
  }
  Log::Info("Autoplay: tap " + button->GetName());
  lastTapId_ = id;
  lastTapAt_ = now;
  tapAt_ = at;
  gesture_ = Gesture::Tap;
  gestureFrame_ = 0;
  return true;
}

void Autoplay::Decide() {
  // A loading screen takes no taps.
  if (GameObject* loading = ScriptDriver::FindTarget("LoadingSceneUI");
      loading != nullptr || SceneManager::GetActiveScene() == nullptr ||
      SceneManager::GetActiveScene()->GetName() == "Launch") {
    readingId_ = 0;
    return;
  }
  if (HandleAds() || HandlePopups() || HandleWorkshop() || HandleHands() || HandleHome() ||
      HandleLevel())
    return;
  readingId_ = 0;
}

bool Autoplay::HandleAds() {
  // The video and full-screen advertisements' stand-ins: the video is watched to its end (the
  // offer was taken), the full-screen one closed.
  if (GameObject* complete =
          ButtonIn(ScriptDriver::FindTarget("RewardMockUI"), "OnClickBtnComplete"))
    return Press(complete);
  if (GameObject* close =
          ButtonIn(ScriptDriver::FindTarget("InterstitialMockUI"), "OnClickBtnClose"))
    return Press(close);
  // The thank-you sheet after a rating goes by itself.
  return ScriptDriver::FindTarget("InAppReviewThanks") != nullptr;
}

bool Autoplay::HandlePopups() {
  const bool accept = AcceptsOffers();
  if (auto* rating = Showing<RatingUI>()) {
    GameObject* go = rating->GetGameObject();
    return Press(accept ? ButtonIn(go, "OnClickBtnStar5") : ButtonIn(go, "OnClickBtnBack"));
  }
  if (auto* hand = Showing<NewHandUI>()) {
    GameObject* go = hand->GetGameObject();
    if (Shown(hand->m_NewHanFree))
      return Press(ButtonIn(hand->m_NewHanFree.Get(), "OnClickBtnNoThanks"));
    GameObject* offer = hand->m_NewHand.Get();
    return Press(accept ? ButtonIn(offer, "OnClickBtnRevive")
                        : ButtonIn(offer, "OnClickBtnNoThanks")) ||
           Press(ButtonIn(go, "OnClickBtnNoThanks"));
  }
  if (auto* bonus = Showing<BonusCoinUI>()) {
    GameObject* go = bonus->GetGameObject();
    return Press(accept ? ButtonIn(go, "btn_Ads") : ButtonIn(go, "OnClickBtnNoThanks"));
  }
  if (auto* daily = Showing<DailyRewardUI>()) {
    GameObject* go = daily->GetGameObject();
    GameObject* claim = accept ? ButtonIn(go, "OnClickBtnX2Claim") : nullptr;
    if (claim == nullptr) claim = ButtonIn(go, "OnClickBtnClaim");
    // Claimed already today: the calendar only closes.
    if (claim == nullptr) claim = ButtonIn(go, "OnClickBtnBack");
    return Press(claim);
  }
  if (auto* more = Showing<MoreChanceUI>()) {
    // One second chance a level: when its turns run out too, the level is lost.
    GameObject* go = more->GetGameObject();
    return Press(accept && chancesTaken_ == 0 ? ButtonIn(go, "OnClickBtnRevive")
                                              : ButtonIn(go, "OnClickBtnNoThanks"));
  }
  if (auto* reward = Showing<PopUpReward>()) {
    if (inLevel_ && !resultUp_) {
      resultUp_ = true;
      current_.won = Shown(reward->m_Win);
      if (auto* device = Showing<HoldHuman>()) current_.caged = device->m_HumanCage;
    }
    // After the run's last level the way out is home (and stays so if a tap needs repeating).
    const bool last =
        goingHome_ || (inLevel_ && static_cast<int>(results_.size()) + 1 >= settings_.levels);
    if (Shown(reward->m_PlusCoin))
      return Press(accept ? ButtonIn(reward->m_PlusCoin.Get(), "OnClickBtnAdsXCoin")
                          : ButtonIn(reward->m_PlusCoin.Get(), "OnClickBtnNoThanks"));
    GameObject* panel = nullptr;
    const char* next = nullptr;
    int shopping = 0;  // A hand to buy at home before the next level.
    if (Shown(reward->m_NoThank1)) {
      panel = reward->m_NoThank1.Get();
      next = "OnClickBtnBackToHome";
    } else if (Shown(reward->m_NoThanks)) {
      panel = reward->m_NoThanks.Get();
      shopping = last ? 0 : HandToBuy();
      next = last || shopping != 0 ? "OnClickBtnBackToHome" : "OnClickBtnNextMap";
    } else if (Shown(reward->m_Lose)) {
      panel = reward->m_Lose.Get();
      next = last ? "OnClickBtnBackToHome" : "OnClickBtnRetry";
    }
    GameObject* button = ButtonIn(panel, next);
    if (button == nullptr) return true;  // The coins are still counting up.
    const bool wasTapped = button->GetInstanceID() == lastTapId_;
    const bool busy = Press(button);
    // The first tap on the way out settles the level.
    if (!wasTapped && button->GetInstanceID() == lastTapId_ && inLevel_) {
      if (last) goingHome_ = true;
      if (shopping != 0) SetErrand(Errand::Buy, shopping, 0);
      SettleLevel(next);
    }
    return busy;
  }
  // A level run's result: the next level after a win, a retry after a loss, home at the end.
  if (auto* result = Showing<LevelRunResultPopup>()) {
    if (inLevel_ && !resultUp_) {
      resultUp_ = true;
      current_.won = result->Result().won;
      if (auto* device = Showing<HoldHuman>()) current_.caged = device->m_HumanCage;
    }
    const bool last =
        goingHome_ || (inLevel_ && static_cast<int>(results_.size()) + 1 >= settings_.levels);
    const char* next = last                   ? "OnClickBtnHome"
                       : result->Result().won ? "OnClickBtnNextLevel"
                                              : "OnClickBtnRetry";
    GameObject* button = ButtonIn(result->GetGameObject(), next);
    if (button == nullptr) return true;
    const bool wasTapped = button->GetInstanceID() == lastTapId_;
    const bool busy = Press(button);
    if (!wasTapped && button->GetInstanceID() == lastTapId_ && inLevel_) {
      if (last) goingHome_ = true;
      SettleLevel(next);
    }
    return busy;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Hands: the tutorial, the inventory, the shop, the workshop.

void Autoplay::SetErrand(Errand errand, int hand, int paint) {
  static const char* const kNames[] = {"none", "buy", "edit", "choose"};
  if (errand != errand_ || hand != errandHand_ || paint != errandPaint_)
    Log::Info(
        std::string("Autoplay: at home, ") + kNames[static_cast<int>(errand)] +
        (errand == Errand::None
             ? std::string()
             : " hand " + std::to_string(hand) +
                   (errand == Errand::Buy ? std::string() : " copy " + std::to_string(paint))));
  errand_ = errand;
  errandHand_ = hand;
  errandPaint_ = paint;
}

int Autoplay::HandToBuy() const {
  const auto* d = DataLocal::GameData::Data.get();
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  ConfigHands* hands = gm != nullptr ? gm->ConfigHands() : nullptr;
  if (d == nullptr || hands == nullptr || d->Coin < ShopUI::kPrice) return 0;
  for (const DataHandConfig& c : hands->handConfigs)
    if (d->CurrentLevel >= c.LevelUnlock && !Screens::OwnsHand(*d, c.Id)) return c.Id;
  return 0;
}

bool Autoplay::Tapped(GameObject* button) {
  const double before = lastTapAt_;
  Press(button);
  return button != nullptr && lastTapAt_ != before && lastTapId_ == button->GetInstanceID();
}

bool Autoplay::HandleHands() {
  // The first-hand tutorial: Hands, the new hand, its edit (and then the workshop).
  if (auto* tutorial = Showing<TutorialGame>()) {
    if (tutorial->value == 0 && tutorial->btn_Inventory)
      return Press(tutorial->btn_Inventory->GetGameObject());
    auto* entry = dynamic_cast<HandInventoryUI*>(tutorial->handInventoryUI.Get());
    if (tutorial->value == 1 && entry != nullptr) return Press(entry->GetGameObject());
    if (tutorial->value == 2 && tutorial->btn_Edit && entry != nullptr && entry->DataSlot()) {
      SetErrand(Errand::Choose, entry->DataSlot()->Id, entry->DataSlot()->PaintID);
      return Press(tutorial->btn_Edit->GetGameObject());
    }
    return true;  // Its cover is up: what it points at comes next.
  }
  if (auto* rename = Showing<RenameHandUI>())
    return Press(ButtonIn(rename->GetGameObject(), "OnClickBtnClose"));

  if (auto* shop = Showing<ShopUI>()) {
    GameObject* go = shop->GetGameObject();
    const auto* d = DataLocal::GameData::Data.get();
    if (errand_ == Errand::Buy && d != nullptr && Screens::OwnsHand(*d, errandHand_)) {
      // Bought: its fresh slot goes to the workshop while visits are left, else into play.
      SetErrand(workshopVisits_ < settings_.skill.workshop ? Errand::Edit : Errand::Choose,
                errandHand_, 0);
    } else if (errand_ == Errand::Buy && d != nullptr && d->Coin >= ShopUI::kPrice) {
      if (shop->IdSelect == errandHand_) return Press(ButtonIn(go, "btn_Price"));
      for (HandUI* item : shop->Items()) {
        if (item->GetGameObject()->GetName() != "Hand " + std::to_string(errandHand_)) continue;
        if (!InsideItsWindow(item->GetGameObject())) return Press(ButtonIn(go, "OnClickBtnNext"));
        return Press(item->GetGameObject());
      }
      SetErrand(Errand::None, 0, 0);  // Not in this shop.
    } else if (errand_ == Errand::Buy) {
      SetErrand(Errand::None, 0, 0);
    }
    return Press(ButtonIn(go, "OnClickBtnBack"));
  }

  if (auto* inventory = Showing<InventoryUI>()) {
    GameObject* go = inventory->GetGameObject();
    if (errand_ != Errand::Edit && errand_ != Errand::Choose)
      return Press(ButtonIn(go, "OnClickBtnBack"));
    HandInventoryUI* entry = nullptr;
    for (HandInventoryUI* e : inventory->Entries())
      if (e->DataSlot() && e->DataSlot()->Id == errandHand_ &&
          e->DataSlot()->PaintID == errandPaint_)
        entry = e;
    if (entry == nullptr) {
      Log::Warning("Autoplay: no entry of hand " + std::to_string(errandHand_) + " copy " +
                   std::to_string(errandPaint_) + " in the inventory");
      SetErrand(Errand::None, 0, 0);
      return true;
    }
    if (inventory->IdSelect != errandHand_ || inventory->IdPaint != errandPaint_) {
      if (!InsideItsWindow(entry->GetGameObject())) return Press(ButtonIn(go, "btn_Next"));
      return Press(entry->GetGameObject());
    }
    if (errand_ == Errand::Edit) {
      if (Tapped(ButtonIn(go, "OnClickBtnEdit")))
        SetErrand(Errand::Choose, errandHand_, errandPaint_);
      return true;
    }
    if (Tapped(ButtonIn(go, "OnClickBtnSelect"))) SetErrand(Errand::None, 0, 0);
    return true;
  }
  return false;
}

bool Autoplay::HandleHome() {
  GameObject* play = ScriptDriver::FindTarget("OnClickBtnStartFight");
  if (play == nullptr) return false;
  if (goingHome_ || static_cast<int>(results_.size()) >= settings_.levels) {
    // Home again after the last level: the run is over once home has settled.
    const int64_t id = play->GetInstanceID();
    if (id != readingId_) {
      readingId_ = id;
      readingSince_ = Time::UnscaledTime();
    } else if (Time::UnscaledTime() - readingSince_ >= kReadSeconds) {
      Complete();
    }
    return true;
  }
  // A hand to buy first, or a slot to take to the workshop or to choose.
  auto* home = Showing<HomeUI>();
  GameObject* panel = home != nullptr ? home->GetGameObject() : nullptr;
  const bool atHome = panel != nullptr && panel->ActiveInHierarchy();
  if (errand_ == Errand::Buy && HandToBuy() != errandHand_) SetErrand(Errand::None, 0, 0);
  if (atHome && errand_ == Errand::None)
    if (const auto slot = SlotToEdit()) SetErrand(Errand::Edit, slot->Id, slot->PaintID);
  if (atHome && errand_ != Errand::None) {
    const char* name = errand_ == Errand::Buy ? "OnClickBtnShop" : "btn_Inventory";
    if (GameObject* button = ButtonIn(panel, name)) return Press(button);
    Log::Warning(std::string("Autoplay: no ") + name + " at home; on to the next level");
    SetErrand(Errand::None, 0, 0);
  }
  return Press(play);
}

Human* Autoplay::ChooseTarget(HoldHuman* device) {
  if (Human* t = target_.Get(); t != nullptr && t->IsLive() &&
                                t->GetGameObject()->ActiveInHierarchy() &&
                                !blocked_.count(t->GetInstanceID()))
    return t;
  Camera* camera = device->cameraMain.Get();
  const Vector3 eye = camera->GetTransform()->GetPosition();
  const Vector3 forward = camera->GetTransform()->Forward();
  Human* best = nullptr;
  float bestAngle = 1e9f;
  for (Human* h : GameObject::FindObjectsOfType<Human>(false)) {
    if (!h->IsLive() || blocked_.count(h->GetInstanceID())) continue;
    const float angle = Vector3::Angle(forward, BodyOf(h).center - eye);
    if (angle < bestAngle) {
      bestAngle = angle;
      best = h;
    }
  }
  target_ = best;
  drags_ = 0;
  return best;
}

bool Autoplay::HandleLevel() {
  auto* device = Showing<HoldHuman>();
  if (device == nullptr || !inLevel_ || resultUp_) return false;
  if (Button* attack = device->btn_Attack.Get();
      attack == nullptr || !attack->GetGameObject()->ActiveInHierarchy())
    return false;
  if (!playing_) {
    playing_ = true;
    current_.turnsGiven = device->m_MaxTurn;
    lastTurns_ = device->m_MaxTurn;
    current_.humans = 0;
    for (Human* h : GameObject::FindObjectsOfType<Human>(false))
      if (h->IsLive()) ++current_.humans;
  }
  PlayTurn(device);
  return true;
}

void Autoplay::PlayTurn(HoldHuman* device) {
  // The turn counter as the HUD shows it: down for each attack, up for a second chance.
  if (device->m_MaxTurn < lastTurns_) current_.turnsUsed += lastTurns_ - device->m_MaxTurn;
  if (device->m_MaxTurn > lastTurns_) {
    current_.turnsGiven += device->m_MaxTurn - lastTurns_;
    ++chancesTaken_;
  }
  lastTurns_ = device->m_MaxTurn;

  InputScope* aiming = device->GetComponentInChildren<InputScope>(true);
  Camera* camera = device->cameraMain.Get();
  const double now = Time::UnscaledTime();
  if (device->IsMoveHand() || device->m_IsZoom || device->m_MaxTurn <= 0 || aiming == nullptr ||
      !aiming->IsEnabled() || camera == nullptr) {
    attackReadySince_ = -1.0;
    return;
  }
  if (attackReadySince_ < 0.0) attackReadySince_ = now;
  if (now - attackReadySince_ < kAimSettleSeconds) return;

  GameObject* attack = device->btn_Attack->GetGameObject();
  if (standingAtShot_ >= 0) {
    // The last shot caged nobody: a player who takes this level's offers asks for a hint.
    const bool missed = StandingHumans() >= standingAtShot_;
    standingAtShot_ = -1;
    auto* hud = Showing<GameUI>();
    Button* hint = hud != nullptr ? hud->btn_Hint.Get() : nullptr;
    if (missed && AcceptsOffers() && hint != nullptr &&
        hint->GetGameObject()->ActiveInHierarchy() && hint->IsInteractable() &&
        !hud->IsUpdatePosHandUI) {
      Press(hint->GetGameObject(), true);
      Wait(0.3);
      return;
    }
  }
  if (shootNext_) {
    // The view was turned off the target: the shot goes without another look, unless the
    // attack takes no shot off a human (the first level's lesson); then it aims again, true.
    shootNext_ = false;
    if (Button* b = attack->GetComponent<Button>(); b != nullptr && !b->IsInteractable()) {
      aimTrueNext_ = true;
      return;
    }
    Shoot(attack);
    return;
  }
  Human* human = ChooseTarget(device);
  if (human == nullptr) {
    if (StandingHumans() == 0) return;  // All caged: the win is under way.
    // Every standing human is out of reach or hidden: a player would try a shot anyway, so
    // the turns run out and the level ends rather than waiting forever. Then another round.
    Log::Info("Autoplay: no human can be brought under the crosshair; attack anyway");
    blocked_.clear();
    aimTries_.clear();
    Shoot(attack);
    return;
  }
  const int64_t id = human->GetInstanceID();
  const Bounds body = BodyOf(human);
  const Vector3 point = AimPoint(body, aimTries_[id]);
  const int w = Screen::Width(), h = Screen::Height();
  const Vector3 sp = camera->WorldToScreenPoint(point);
  const Vector2 centre(0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h));

  Vector2 turn;
  float errorPx = 1e9f;
  if (sp.z > 0.0f) {
    const float pitch = InputScope::RoundAngle(camera->GetTransform()->GetLocalEulerAngles().x);
    turn = TurnToCentre({sp.x, sp.y}, camera->GetFieldOfView(), pitch, w, h);
    errorPx = Vector2::Distance({sp.x, sp.y}, centre);
  } else {
    // Behind the view: turn toward its side.
    const Vector3 local = Quaternion::Inverse(camera->GetTransform()->GetRotation()) *
                          (point - camera->GetTransform()->GetPosition());
    turn = {0.0f, local.x >= 0.0f ? 90.0f : -90.0f};
  }
  const Vector3 top = camera->WorldToScreenPoint(body.center + Vector3(0, body.extents.y, 0));
  const Vector3 bottom = camera->WorldToScreenPoint(body.center - Vector3(0, body.extents.y, 0));
  const float heightPx = std::abs(top.y - bottom.y);
  const float tolerance = std::max(2.5f, 0.05f * heightPx);

  const Vector3 view = camera->GetTransform()->GetLocalEulerAngles();
  if (errorPx > tolerance) {
    // A drag that left the view where it was has met the view's limits: the human is out of
    // reach from here.
    if (drags_ > 0 &&
        Quaternion::Angle(Quaternion::Euler(view), Quaternion::Euler(dragView_)) < 0.01f) {
      blocked_[id] = 1;
      drags_ = 0;
      return;
    }
    if (drags_ >= kDragsPerPoint) {
      // This point cannot be brought under the crosshair (the view's limits): the next one.
      if (++aimTries_[id] >= 5) blocked_[id] = 1;
      drags_ = 0;
      return;
    }
    char note[160];
    std::snprintf(note, sizeof note, "Autoplay: aim at %s, %.0f px off, turn %.2f, %.2f",
                  human->GetName().c_str(), errorPx, turn.x, turn.y);
    Log::Info(note);
    dragView_ = view;
    StartDrag(DragForTurn(turn.x, turn.y, aiming->limitAnglesX, aiming->limitAnglesY,
                          aiming->speedRotate, w, h));
    return;
  }

  // Under the crosshair: is it the human, or something in front of it?
  RaycastHit hit;
  const Transform* eye = camera->GetTransform();
  const bool seen = Physics::Raycast(eye->GetPosition(), eye->Forward(), hit, kLookDistance,
                                     Physics::kAllLayers) &&
                    hit.GetGameObject()->GetComponentInParent<Human>() == human;
  if (!seen) {
    if (++aimTries_[id] >= 5) blocked_[id] = 1;
    drags_ = 0;
    return;
  }
  // A far human is worth a closer look before the shot.
  if (!device->m_IsScope && heightPx < kScopeBelow * static_cast<float>(h))
    if (GameObject* scope = device->btn_Scope ? device->btn_Scope->GetGameObject() : nullptr;
        scope != nullptr && scope->ActiveInHierarchy()) {
      Press(scope, true);
      Wait(0.8);
      return;
    }
  const AutoplaySkill& skill = settings_.skill;
  if (!aimTrueNext_ && skill.offAim > 0.0 && Unit(aimRng_) < skill.offAim) {
    // This shot's aim is off: the view turns by the error in a random direction first.
    const double direction = Unit(aimRng_) * 6.283185307179586;
    const float pitch = static_cast<float>(skill.errorDegrees * std::sin(direction));
    const float yaw = static_cast<float>(skill.errorDegrees * std::cos(direction));
    Log::Info("Autoplay: aim off by " + std::to_string(skill.errorDegrees) + " degrees");
    StartDrag(DragForTurn(pitch, yaw, aiming->limitAnglesX, aiming->limitAnglesY,
                          aiming->speedRotate, w, h));
    shootNext_ = true;
    return;
  }
  Shoot(attack);
}

void Autoplay::Shoot(GameObject* attack) {
  Press(attack, true);
  aimTrueNext_ = false;
  standingAtShot_ = StandingHumans();
  drags_ = 0;
  attackReadySince_ = -1.0;
  Wait(0.3);
}

}  // namespace App
