// BakedAnimator plays one object's baked animation: it picks the texture rows to show, advances
// them at 60 rows a second (times the clip's and its own speed), cross-fades from the clip before
// after a change, chains clips by a transition table, reports clip starts and ends, and tints the
// object for the power-up and toxic states. Per visible object and frame it writes five shader
// values into its renderer's value block and touches no vertex.
//
// The update routine is a step the baked-animation module runs once a frame for every running
// animator (in the Animate phase, after Update and the routines, like a routine resumed each
// frame), so thousands of animators cost one tight loop and no coroutine each: their clips, rows,
// fades, tints and pose targets sit in the module's dense arrays, and the walk touches no
// animator unless a clip ends. As a routine would, it stops for good when the object is
// deactivated.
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

  // Run time. Each names this animator's entry in the baked-animation module's dense arrays,
  // where the module's step reads and writes them for every animator in one linear walk.
  const ClipData*& currentClipData;
  float& currentFrame;  // A texture row.
  const ClipData*& prevClipData;
  float& prevFrame;
  float& transitionTime;  // Seconds.
  float& remainTransitionTime;
  // The renderer's own block of shader values, taken on first use and written in place, so no
  // block is copied each frame.
  Engine::MaterialPropertyBlock*& mpb;
  float& speed;
  // Clip name -> the clip played when it ends.
  std::unordered_map<std::string, std::string> transitionDict;
  bool& isToxic;
  bool& isPowerUp;

  // An entry in the module's arrays (defined with the module).
  struct Slot;

  BakedAnimator();
  BakedAnimator(const BakedAnimator&) = delete;
  BakedAnimator& operator=(const BakedAnimator&) = delete;
  ~BakedAnimator() override;

  bool IsInitialized() const { return isInitialized_; }
  bool IsCleaned() const { return isCleaned_; }
  // The update routine is running (initialised, not cleaned up, not stopped by deactivation).
  bool IsRunning() const;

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

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct BakedAnimationModule;
  struct Callback {
    int id;
    AnimationCallback call;
  };
  explicit BakedAnimator(Slot slot);
  bool PrepareData();
  void SetMaterialValues();
  void StartRoutine();
  void StopRoutine();
  // The clip-end handling that begins the step after a clip's last row was reached.
  void EndClip();
  // Brings the module's copy of the renderer and texture height up to date with the fields.
  void RefreshTarget();
  void WritePose();
  static void Fire(const std::vector<Callback>& list, const std::string& clipName);

  std::vector<Callback> OnAnimationStartEvent;
  std::vector<Callback> OnAnimationEndEvent;
  int nextCallbackId_ = 1;
  bool isInitialized_ = false;
  bool isCleaned_ = false;
  uint32_t slot_;  // Its entry in the module's arrays.
};
