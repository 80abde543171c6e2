// A soft round shadow on the ground under something that moves (a human, the claw): one flat
// textured quad, kept under the caster each frame, smaller and fainter the higher the caster is.
// No shadow pass: a quad, one draw, and a downward ray only while the caster moves.
#pragma once

#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/render.hpp"

namespace Velora {

class BlobShadow : public Engine::Behaviour {
 public:
  // The quad's look: an unlit, transparent material (a dark soft disc) and a flat mesh facing up.
  std::shared_ptr<Engine::Material> material;
  std::shared_ptr<Engine::Mesh> mesh;
  // What casts it; this behaviour's own transform when empty.
  Engine::Ref<Engine::Transform> caster;
  float radius = 0.5f;      // Across the ground, touching it.
  float opacity = 0.55f;    // Touching the ground.
  float fadeHeight = 6.0f;  // Gone at this height above the ground.
  float restHeight = 0.0f;  // Where the caster's origin is when it stands on the ground.
  // The quad sits this far above what it lies on, clear of its depth.
  static constexpr float kLift = 0.02f;

  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The quad (made on first use, in the scene the caster is in); null until the first frame.
  Engine::GameObject* Quad() const { return quad_.Get(); }
  // Where it lies and how strong it is, for tests: the ground point, and 0 when hidden.
  Engine::Vector3 GroundPoint() const { return ground_; }
  float Strength() const { return strength_; }

 private:
  Engine::Transform* Caster() const;
  bool FindGround(const Engine::Vector3& from, Engine::Vector3* ground) const;
  void Show(bool shown);

  Engine::Ref<Engine::GameObject> quad_;
  Engine::Ref<Engine::MeshRenderer> renderer_;
  Engine::Vector3 lastCaster_{1e9f, 1e9f, 1e9f};
  Engine::Vector3 ground_;
  bool grounded_ = false;
  float strength_ = 0.0f;
};

}  // namespace Velora
