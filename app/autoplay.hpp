// The autoplay bot: plays levels through the real input layer as a player would, going by what
// the screen shows (which buttons are up, where the humans stand) and reading a few numbers for
// its report. It drags the view until a standing human sits under the crosshair, raises the
// scope when the human looks small, taps attack, and taps the popups' buttons by name, taking
// the offers on every other level and turning them down on the rest. Its skill can make it
// worse: a share of its shots aimed off by some degrees, and the offers (a hint after a miss
// among them) taken on a share of the levels. One line per level and per workshop visit, and a
// summary; it fails when a level or a visit does not finish in time or anything logs an error.
//
// Between levels it keeps a hand going as a player would: at the first-hand level it follows the
// tutorial from home through Hands to the new hand's edit; after a win that leaves it the coins
// for an unlocked hand it does not own, it goes home, buys that hand in the shop and takes its
// new slot to the workshop; and while it has made fewer visits than its skill allows, it takes a
// slot whose edit is still free there on its own. In the workshop it builds the hand, a stencil
// on the first visit and spray and stickers on the second: it wipes every dirt mark it sees,
// plugs each connector into the socket of its colour, sprays and sticks with the free items, and
// names a new hand. It chooses the hand in the inventory that reopens and plays on with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "engine/core/core.hpp"
#include "engine/math/math.hpp"

namespace Velora {
class Human;
}  // namespace Velora
namespace DataLocal {
struct DataSlotHand;
}  // namespace DataLocal
class HoldHuman;

namespace App {

struct AutoplaySettings {
  int levels = 0;
  // Game seconds one level may take, from leaving the last result (or the start) to settling
  // this one's: loading, home and the popups on the way included.
  double levelSeconds = 180.0;
  AutoplaySkill skill;
};

class Autoplay {
 public:
  struct LevelResult {
    int index = 0;  // 1 for the first level of the run.
    int level = 0;  // The save record's level counter when it began.
    int map = 0;
    int humans = 0;  // Standing when play began.
    int caged = 0;
    int turnsUsed = 0;
    int turnsGiven = 0;  // The budget, with any turns a second chance added.
    bool won = false;
    bool finished = false;
    bool offersTaken = false;  // This level's offers were accepted (else declined).
    float coins = 0.0f;        // Earned from the level's start to leaving its result.
    float coinsTotal = 0.0f;
    double gameSeconds = 0.0;  // From the level scene's start to leaving its result.
    double wallSeconds = 0.0;
    long residentKb = 0;  // The process's resident memory then (0: unknown).
    std::string failure;  // Why it did not finish.
  };

  explicit Autoplay(AutoplaySettings settings);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Lines go here (default: standard output); each also goes to the log.
  void SetOutput(std::function<void(const std::string&)> output) { output_ = std::move(output); }
  // Plays from the next frame on, before the input layer reads the frame's fingers.
  void Install(Engine::World& world);
  // After the host's last frame: a run cut short (frame or time limit, window closed) fails.
  // Returns the exit status: `hostStatus` when the run went well, else kExitAutoplayFailed.
  int Finish(int hostStatus);

  bool Done() const { return done_; }
  bool Failed() const { return failed_; }
  const std::vector<LevelResult>& Results() const { return results_; }

  static std::string FormatLevel(const LevelResult& r);
  // The finger movement in pixels that turns the view by (pitch, yaw) degrees under the aiming
  // rule: half the screen's height (width, in whole pixels) turns it by the pitch (yaw) limit.
  static Engine::Vector2 DragForTurn(float pitch, float yaw, float limitX, float limitY,
                                     float speed, int screenWidth, int screenHeight);
  // The (pitch, yaw) turn in degrees that brings a screen point to the centre of a view with
  // this vertical field of view, pitched by `pitch` degrees and not rolled.
  static Engine::Vector2 TurnToCentre(Engine::Vector2 screenPoint, float fieldOfView, float pitch,
                                      int screenWidth, int screenHeight);
  // The process's resident memory in kilobytes (0 where it cannot be read).
  static long ResidentKb();
  // Whether the bot takes the offers on the run's level `index` (1 for the first).
  static bool TakesOffers(const AutoplaySkill& skill, int index);

 private:
  enum class Gesture { None, Tap, Drag, Path };
  // What the bot is about at home: a hand to buy, the slot to take to the workshop, the slot to
  // choose for play.
  enum class Errand { None, Buy, Edit, Choose };

  void Tick();
  void Decide();
  bool HandleAds();
  bool HandlePopups();
  bool HandleHands();
  bool HandleHome();
  bool HandleLevel();
  // The workshop (autoplay_workshop.cpp): true while the "Paint" scene is up.
  bool HandleWorkshop();
  // A slot the bot takes to the workshop on its own (a visit left, its edit free), or null.
  std::shared_ptr<DataLocal::DataSlotHand> SlotToEdit() const;
  void OnWorkshopLeft();
  bool WipeDirt();
  bool Assemble();
  bool Spray();
  bool StickStickers();
  bool ChooseStencil();
  bool NameHand();
  // Down at the first point, held there `holdSeconds`, then through the others at an even
  // speed over `moveSeconds`, and up at the last.
  void StartPath(std::vector<Engine::Vector2> points, double holdSeconds, double moveSeconds);
  void PlayTurn(HoldHuman* device);
  void Shoot(Engine::GameObject* attack);
  void StepGesture();

  // Taps `button` once it has been in view for a moment, as a player reads a new screen; true
  // when the bot is busy with it (waiting or tapping). `atOnce`: a button the player has been
  // looking at all along (the level's own), tapped now and as often as wanted.
  bool Press(Engine::GameObject* button, bool atOnce = false);
  void StartDrag(Engine::Vector2 offset);
  // Presses `button` as Press does; true when this call sent its tap.
  bool Tapped(Engine::GameObject* button);
  void SetErrand(Errand errand, int hand, int paint);
  // The unlocked hand type the bot can buy now (coins enough, not owned), or 0.
  int HandToBuy() const;
  void Wait(double seconds);
  bool AcceptsOffers() const;

  void OnSceneLoaded(const std::string& name);
  void SettleLevel(const char* nextStep);
  void FailLevel(const std::string& why);
  void Complete();
  void Print(const std::string& line);
  std::string Summary() const;

  Velora::Human* ChooseTarget(HoldHuman* device);

  AutoplaySettings settings_;
  std::function<void(const std::string&)> output_;
  int sceneListener_ = -1;
  int errorsAtStart_ = 0;
  std::string firstError_;
  int sinkId_ = -1;

  std::vector<LevelResult> results_;
  LevelResult current_;
  bool inLevel_ = false;   // A level scene is up and its result not yet left.
  bool playing_ = false;   // Its controls have been seen.
  bool resultUp_ = false;  // Its result popup has been seen.
  int lastTurns_ = 0;
  int chancesTaken_ = 0;  // Second chances taken in this level.
  float coinsAtStart_ = 0.0f;
  double levelStart_ = 0.0;
  double segmentStart_ = 0.0;
  std::chrono::steady_clock::time_point wallStart_, runWallStart_;
  bool goingHome_ = false;  // The last result was left for home; the run ends there.
  bool done_ = false;
  bool failed_ = false;
  long peakKb_ = 0;

  // The workshop visit under way.
  struct WorkshopVisit {
    bool stencil = false;  // The route: the stencil, or spray and stickers.
    int marks = 0, wiped = 0, sweeps = 0;
    int connectors = 0;
    int sprays = 0, stickers = 0;
    int stencilId = 0;
    int nameStep = 0;  // The field tapped, then typed in, then submitted.
    std::string name;
    double startedAt = 0.0;
  };
  bool inWorkshop_ = false;
  int workshopVisits_ = 0;
  WorkshopVisit visit_;

  // The gesture under way.
  Gesture gesture_ = Gesture::None;
  std::vector<Engine::Vector2> path_;
  int pathHoldFrames_ = 0, pathMoveFrames_ = 0;
  int gestureFrame_ = 0;
  Engine::Vector2 tapAt_, dragFrom_, dragTo_;

  // At home.
  Errand errand_ = Errand::None;
  int errandHand_ = 0, errandPaint_ = 0;
  double waitUntil_ = 0.0;
  double nextLook_ = 0.0;
  // The button being read before a tap, and when it was first seen.
  int64_t readingId_ = 0;
  double readingSince_ = 0.0;
  // The last button tapped, when, and how many times in a row.
  int64_t lastTapId_ = 0;
  double lastTapAt_ = -1e9;
  int sameTaps_ = 0;

  // Aiming at the current target.
  Engine::Ref<Velora::Human> target_;
  int drags_ = 0;
  Engine::Vector3 dragView_;         // The view's angles when the last aiming drag began.
  std::map<int64_t, int> aimTries_;  // Aim points tried per human (by instance id), this level.
  std::map<int64_t, int> blocked_;   // Humans nothing could be aimed at, this level.
  double attackReadySince_ = -1.0;

  // The skill's shots aimed off: the view was turned off the target, the shot comes next.
  std::mt19937 aimRng_;
  bool shootNext_ = false;
  bool aimTrueNext_ = false;  // An aim off came to nothing: the next shot is aimed true.
  int standingAtShot_ = -1;   // Humans standing when the last shot went; -1: none pending.
};

}  // namespace App
