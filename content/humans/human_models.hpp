// The rigged human models: for each kind of human (and the stadium's spectators) a low-poly
// skinned mesh built from primitive parts, its skeleton, and the clips baked for it. The level
// humans play them baked (baked_humans.hpp); the bake tool and the demo pose the rigs themselves.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/math.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

namespace Content::Humans {

// The bones of every rig, in the order of its skinned renderer's bone list.
enum Bone {
  kHips,
  kSpine,
  kHead,
  kArmL,
  kForearmL,
  kArmR,
  kForearmR,
  kLegL,
  kShinL,
  kLegR,
  kShinR,
  kBoneCount
};
// The bone's path from the rig's root ("Hips/Spine/Arm L"), as clip tracks name it.
const std::string& BonePath(int bone);

// The five kinds of human (Velora::EnumHuman) and the spectator.
inline constexpr int kKindCount = 5;
inline constexpr int kSpectator = 5;

// The clips every human kind has, by name.
inline constexpr const char* kIdle = "Idle";
inline constexpr const char* kWalk = "Walk";
inline constexpr const char* kWave = "Wave";
inline constexpr const char* kPanic = "Panic";
inline constexpr const char* kStruggle = "Struggle";
inline constexpr const char* kSit = "Sit";
inline constexpr const char* kSitUp = "Sit Up";  // The rotation clip: lying on its side to sitting.
// The spectator's.
inline constexpr const char* kCheer = "Cheer";

// A turn baked as a clip by the rotation tool: held in the end pose of `clipFrom`, the model
// turns from `fromEuler` to `toEuler` (world rotations of the rig) over `duration` seconds.
struct RotationClip {
  std::string name;
  std::shared_ptr<Engine::AnimationClip> clipFrom, clipTo;
  Engine::Vector3 fromEuler, toEuler;
  float duration = 0.5f;
};

struct HumanModel {
  std::string name;  // "Rainbow" ... "Toilet", "Spectator".
  // The rest mesh in the skin's space: its origin kWaistHeight above the soles. Vertex colours,
  // texture coordinates into `palette`, four bone weights a vertex.
  std::shared_ptr<Engine::Mesh> mesh;
  // Each bone's rest position relative to its parent (the hips' relative to the rig's root, which
  // stands on the ground); rest rotations are identity.
  std::array<Engine::Vector3, kBoneCount> bonePositions;
  std::shared_ptr<Engine::Texture2D> palette;
  std::vector<std::shared_ptr<Engine::AnimationClip>> clips;  // In baking order.
  std::vector<RotationClip> rotations;                        // Baked after the clips.
};

// The model of a kind (0..4) or of the spectator (kSpectator); made once per process.
const HumanModel& Model(int kind);
// The spectators' looks: each a palette of skin, shirt, trousers and hair.
const std::vector<std::shared_ptr<Engine::Texture2D>>& SpectatorPalettes();

// The rig under `parent`: a root on the ground named "Rig {name}", the bones below it, and the
// "Skin" object with the skinned renderer, bound in the rest pose and drawn with `palette`.
Engine::GameObject* BuildRig(const HumanModel& model, Engine::Transform* parent);

}  // namespace Content::Humans
