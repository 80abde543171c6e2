// The animation baking tool: samples skinned characters' clips one frame per displayed frame
// (showing each sampled pose on a preview mesh), and turns them into what BakedAnimator plays:
// one texture shared by all the characters (a row per sampled frame, a column per vertex, each
// texel a position scaled into 0..1), and per character a static mesh whose second texture
// coordinate names its column, a clip list and the positions' magnitude.
//
// The tool knows nothing of where its output goes: whoever runs it (app/bake) reads the texture
// and the characters' results once it is done.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/math.hpp"
#include "engine/render/render.hpp"
#include "engine/skin/skinned_mesh.hpp"
#include "game/baked_animation/baked_animation_data.hpp"

class TransformToTexture;

// One clip to bake.
struct AnimationClipData {
  std::shared_ptr<const Engine::AnimationClip> clip;
  float speed = 1.0f;  // Copied to the baked clip.
  bool isDefault = false;
};

// Sampled frames of one character: each frame a position per mesh vertex.
class SampledMeshData {
 public:
  struct Frame {
    std::vector<Engine::Vector3> vertices;
  };
  std::vector<Frame> frames;

  // Appends the frame; one whose vertex count differs from the first frame's is logged and
  // dropped.
  void AddFrame(std::vector<Engine::Vector3> vertices);
  void Append(const SampledMeshData& other);
  // Scales every position into 0..1 (p / magnitude + 0.5) and returns the magnitude: twice the
  // largest absolute coordinate. 0 when there is nothing to scale (every position becomes 0.5).
  float Normalized();
  int VertexCount() const {
    return frames.empty() ? 0 : static_cast<int>(frames.front().vertices.size());
  }
};

// A turn baked after a character's clips: the rotation tool is posed (Pose), its `from` and `to`
// are turned by these Euler angles from the posed target, then the turn is sampled.
struct RotationBake {
  Engine::Ref<TransformToTexture> tool;
  Engine::Vector3 fromEuler, toEuler;
};

// One character to bake.
struct AnimData {
  std::string dataName;
  // The animated object; its first skinned mesh renderer is the source mesh.
  Engine::Ref<Engine::GameObject> target;
  float scale = 1.0f;         // On sampled positions.
  float meshScale = 1.0f;     // On the static mesh.
  Engine::Vector3 posOffset;  // Added to sampled positions.
  Engine::Vector3 rotOffset;  // Euler degrees: on sampled positions, mesh vertices and normals.
  std::vector<AnimationClipData> clips;
  // Pose rotations baked as further clips after `clips`.
  std::vector<RotationBake> rotations;

  // Results.
  std::vector<ClipData> clipDatas;
  SampledMeshData data;
  float magnitude = 0.0f;
  BakedAnimationData* baked = nullptr;  // The data made for the character.
};

class AnimationToTexture : public Engine::Behaviour {
 public:
  static constexpr std::string_view TEXTURE_PATH =
      "Assets/Quillmoor/BakedSkinMesh/Texture/baked_anim_texture";

  Engine::Ref<Engine::MeshFilter> mirror;  // Shows each sampled pose.
  std::string appendName;
  int framesPerSecond = 60;
  std::vector<AnimData> animDatas;
  // Called once the texture and every character's data are made.
  std::function<void(AnimationToTexture&)> onDone;

  // Where the texture is kept: TEXTURE_PATH + appendName + ".asset".
  std::string TexturePath() const { return std::string(TEXTURE_PATH) + appendName + ".asset"; }
  // The texture made by the last bake; null before one has finished.
  const std::shared_ptr<Engine::Texture2D>& BakedTexture() const { return texture_; }
  bool IsDone() const { return done_; }

  // Starts the bake; it runs one sampled frame per displayed frame.
  void Do();

  // A w x h texture of the frames' normalised positions (frame y, vertex x), point filtered.
  static std::shared_ptr<Engine::Texture2D> CreateTexture(const SampledMeshData& data, int w,
                                                          int h);
  // For vertex i: (i / w, 0).
  static std::vector<Engine::Vector2> CreateUV2(const SampledMeshData::Frame& frame, int w);
  // The renderer's rest mesh turned by `rotOffset` and scaled by `meshScale`, named
  // "{dataName} baked mesh", with `uv2` as its second texture coordinates.
  static std::shared_ptr<Engine::Mesh> CreateMesh(const Engine::SkinnedMeshRenderer& renderer,
                                                  const std::vector<Engine::Vector2>& uv2,
                                                  const std::string& dataName, float meshScale,
                                                  const Engine::Vector3& rotOffset);
  static std::shared_ptr<Engine::Mesh> CreateMesh(const Engine::Mesh& rest,
                                                  const std::vector<Engine::Vector2>& uv2,
                                                  const std::string& dataName, float meshScale,
                                                  const Engine::Vector3& rotOffset);
  // The smallest power of two not below `n` (1 for n below 1).
  static int NextPowerOfTwo(int n);

 private:
  Engine::Routine Sample();
  Engine::Routine SampleClip(AnimData& anim, Engine::SkinnedMeshRenderer& renderer,
                             const AnimationClipData& entry, int prevOffset);

  std::shared_ptr<Engine::Texture2D> texture_;
  bool done_ = false;
};

// Bakes the mesh's current pose into a new mesh and shows it on `mirror` (when there is one).
std::shared_ptr<Engine::Mesh> BakePreview(const Engine::SkinnedMeshRenderer& renderer,
                                          Engine::MeshFilter* mirror);
// The first skinned mesh renderer under `target`, inactive ones included; null when none.
Engine::SkinnedMeshRenderer* FirstSkinnedRenderer(Engine::GameObject* target);
// The clip list's last row plus one, or `prevOffset` when it is empty: where a new clip starts.
int NextClipRow(const std::vector<ClipData>& clipDatas, int prevOffset);
