// The bake tool's scene (app/bake): a camera on the rig being sampled, the preview of each
// sampled pose beside it, and for the tool's comparison a baked copy drawn where the rig stands.
#pragma once

#include "engine/core/game_object.hpp"
#include "engine/render/render.hpp"
#include "game/baked_animation/baked_animator.hpp"

namespace Content::Humans {

struct BakeStage {
  Engine::Transform* rigPlace = nullptr;  // The rigs are built here, feet on the ground.
  Engine::MeshFilter* mirror = nullptr;   // Shows the pose just sampled.
};

// The camera, the light and the preview. `compare`: a plain white background and the camera
// square on the rig, for drawing the skinned and the baked pose over each other.
BakeStage BuildBakeStage(bool compare);

// A copy of model `kind` drawn from its committed bake, unlit, its renderer's origin where the
// rig built at `rigPlace` has its skin; null when the bake cannot be read.
BakedAnimator* BuildBakedTwin(int kind, Engine::Transform* rigPlace);

}  // namespace Content::Humans
