// The pose-rotation baking tool: one extra clip in which a character, held in the last pose of
// one clip, turns from one orientation to another (lying down to sitting up, say). Its frames
// join a character's sampled data as another clip (AnimData::rotations).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/render.hpp"
#include "game/baked_animation/animation_to_texture.hpp"

class TransformToTexture : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::MeshFilter> mirror;
  std::string dataName;  // The baked clip's name.
  Engine::Ref<Engine::GameObject> target;
  // Shows the pose the rotation leads into.
  Engine::Ref<Engine::GameObject> targetTo;
  // Their rotations are where the turn starts and ends.
  Engine::Ref<Engine::GameObject> from;
  Engine::Ref<Engine::GameObject> to;
  std::shared_ptr<const Engine::AnimationClip> clipFrom;
  std::shared_ptr<const Engine::AnimationClip> clipTo;
  int framesPerSecond = 60;
  float duration = 0.5f;  // Seconds.

  // Brings the target's renderer to the origin unturned, copies that pose to `from`, `to` and
  // `targetTo`, poses the first three at the end of `clipFrom` and `targetTo` at the start of
  // `clipTo`. The author then turns `from` and `to` to where the rotation begins and ends.
  void Pose();
  // Samples the rotation into `data` and appends its clip to `clipDatas`, its rows following
  // the list's last clip (or starting at `prevOffset` when the list is empty).
  Engine::Routine Sample(SampledMeshData& data, std::vector<ClipData>& clipDatas, int prevOffset);
};
