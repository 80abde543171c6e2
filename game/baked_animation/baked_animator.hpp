// BakedAnimator plays one object's baked animation: it picks the texture rows to show, advances
// them at 60 rows a second (times the clip's and its own speed), cross-fades from the clip before
// after a change, chains clips by a transition table, reports clip starts and ends, and tints the
// object for the power-up and toxic states. Per visible object and frame it writes five shader
// values into its renderer's value block and touches no vertex.
//
// The update routine is a step the baked-animation module runs once a frame for every running
// animator (in the Animate phase, after Update and the routines, like a routine resumed each
// frame), so thousands of animators cost one tight loop and no coroutine each. As a routine would,
// it stops for good when the object is deactivated.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/render/render.hpp"
#include "game/baked_animation/baked_animation_data.hpp"

class BakedAnimator : public Engine::Behaviour {
 public:
  // Called with the clip's name.
  using AnimationCallback = std::function<void(const std::string& clipName)>;

  // Set by the author.
  BakedAnimationData* bakedData = nullptr;
  Engine::Ref<Engine::MeshRenderer> meshRenderer;
  Engine::Ref<Engine::MeshFilter> meshFilter;
  std::vector<std::shared_ptr<Engine::Material>> materials;
  std::vector<std::shared_ptr<Engine::Material>> materialsAngry;  // May be empty.

  // Run time.
  const ClipData* currentClipData = nullptr;
  float currentFrame = 0.0f;  // A texture row.
  const ClipData* prevClipData = nullptr;
  float prevFrame = 0.0f;
  float transitionTime = 0.0f;  // Seconds.
  float remainTransitionTime = 0.0f;
  // The renderer's own block of shader values, taken on first use and written in place, so no
  // block is copied each frame.
  Engine::MaterialPropertyBlock* mpb = nullptr;
  float speed = 1.0f;
  // Clip name -> the clip played when it ends.
  std::unordered_map<std::string, std::string> transitionDict;
  bool isToxic = false;
  bool isPowerUp = false;

  ~BakedAnimator() override;

  bool IsInitialized() const { return isInitialized_; }
  bool IsCleaned() const { return isCleaned_; }
  // The update routine is running (initialised, not cleaned up, not stopped by deactivation).
  bool IsRunning() const { return running_; }

  // Once: puts the baked mesh in, gives the materials the texture and magnitude, plays the
  // default clip from a random row of it and starts the update routine. Later calls do nothing.
  void Initialize();
  // The named clip from its first row, fading out of the current one over
  // `normalizedTransitionTime` times the new clip's duration. An unknown name is logged and
  // changes nothing.
  void Play(std::string_view clipName, float normalizedTransitionTime);
  // The default clip's first row as a still pose, without the update routine.
  void ShowFirstFrame();
  // Once: stops the update routine; the last pose stays.
  void CleanUp();
  void SetTransition(std::unordered_map<std::string, std::string> table);
  // The flags show from the next pose written.
  void SetToxic(bool toxic) { isToxic = toxic; }
  void SetPowerUp(bool powerUp) { isPowerUp = powerUp; }
  // The angry material set when there is one, else the normal set.
  void SetAngry(bool angry);

  // Each returns an id for removing the callback again.
  int AddAnimationStartCallback(AnimationCallback callback);
  int AddAnimationEndCallback(AnimationCallback callback);
  void RemoveAnimationStartCallback(int id);
  void RemoveAnimationEndCallback(int id);

  // Writes the pose and tint into the renderer's value block when it is visible.
  void UpdateAnimation();
  // One step of every running animator's update routine, `deltaSeconds` after the last. The
  // Animate phase runs it once a frame with the frame's time; benchmarks call it alone.
  static void StepAll(float deltaSeconds);

  void OnDisable() override;

 private:
  friend struct BakedAnimationModule;
  struct Callback {
    int id;
    AnimationCallback call;
  };
  bool PrepareData();
  void SetMaterialValues();
  void StartRoutine();
  void StopRoutine();
  // One later step of the update routine, `dt` seconds after the one before.
  void Step(float dt);
  void WritePose();
  static void Fire(const std::vector<Callback>& list, const std::string& clipName);

  std::vector<Callback> OnAnimationStartEvent;
  std::vector<Callback> OnAnimationEndEvent;
  int nextCallbackId_ = 1;
  bool isInitialized_ = false;
  bool isCleaned_ = false;
  bool running_ = false;
  bool endReached_ = false;  // The next step begins with the clip-end handling.
  const Engine::MeshRenderer* mpbOwner_ = nullptr;  // Whose block `mpb` is.
  int64_t startedFrame_ = -1;
};
