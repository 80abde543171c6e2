// The blob shadow: a quad laid on whatever solid is below the caster.
#include "game/effects/blob_shadow.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/layers.hpp"
#include "engine/physics/physics.hpp"
#include "game/level/human.hpp"

namespace Velora {

using Engine::Vector3;

namespace {

// Humans and the hand never take a shadow: the claw's would land on the human it carries.
bool TakesShadow(const Engine::RaycastHit& hit, const Engine::Transform* caster) {
  const Engine::Collider* c = hit.collider;
  if (c == nullptr) return false;
  const Engine::Transform* t = c->GetTransform();
  if (t == caster || t->IsChildOf(caster)) return false;
  return c->GetGameObject()->GetComponentInParent<Human>() == nullptr;
}

}  // namespace

Engine::Transform* BlobShadow::Caster() const {
  return caster ? caster.Get() : GetTransform();
}

bool BlobShadow::FindGround(const Vector3& from, Vector3* ground) const {
  constexpr float kAbove = 0.3f;  // From inside the caster's feet, not the ground under them.
  const int mask = ~(Engine::LayerMask::Of(Engine::LayerMask::kHand) |
                     Engine::LayerMask::Of(Engine::LayerMask::kIgnoreRaycast));
  const Engine::Ray down(from + Vector3(0, kAbove, 0), Vector3(0, -1, 0));
  for (const Engine::RaycastHit& hit : Engine::Physics::RaycastAll(
           down, fadeHeight + kAbove, mask, Engine::QueryTriggerInteraction::Ignore))
    if (TakesShadow(hit, Caster())) {
      *ground = hit.point;
      return true;
    }
  return false;
}

void BlobShadow::LateUpdate() {
  Engine::Transform* from = Caster();
  if (from == nullptr || !from->GetGameObject()->ActiveInHierarchy()) {
    Show(false);
    return;
  }
  if (!quad_) {
    Engine::GameObject* quad = Engine::GameObject::Create(GetName() + " Shadow");
    quad->AddComponent<Engine::MeshFilter>()->SetMesh(mesh);
    auto* r = quad->AddComponent<Engine::MeshRenderer>();
    r->SetSharedMaterial(material);
    quad_ = quad;
    renderer_ = r;
    lastCaster_ = Vector3(1e9f, 1e9f, 1e9f);
  }
  const Vector3 at = from->GetPosition();
  if ((at - lastCaster_).SqrMagnitude() > 1e-4f) {
    lastCaster_ = at;
    grounded_ = FindGround(at, &ground_);
  }
  const float height = grounded_ ? std::max(0.0f, at.y - ground_.y - restHeight) : fadeHeight;
  const float left = 1.0f - std::min(1.0f, height / fadeHeight);
  strength_ = opacity * left;
  if (strength_ <= 0.01f) {
    Show(false);
    return;
  }
  Show(true);
  Engine::Transform* t = quad_->GetTransform();
  t->SetPosition({at.x, ground_.y + kLift, at.z});
  const float across = 2.0f * radius * (0.55f + 0.45f * left);
  t->SetLocalScale({across, 1.0f, across});
  static const int kColor = Engine::ShaderProperty::ID(Engine::kColorProperty);
  if (Engine::MeshRenderer* r = renderer_.Get())
    r->MutablePropertyBlock().SetColor(kColor, Engine::Color(0, 0, 0, strength_));
}

void BlobShadow::Show(bool shown) {
  if (!shown) strength_ = 0.0f;
  if (Engine::GameObject* q = quad_.Get(); q != nullptr && q->ActiveSelf() != shown)
    q->SetActive(shown);
}

void BlobShadow::OnDisable() {
  Show(false);
}

void BlobShadow::OnDestroy() {
  if (Engine::GameObject* q = quad_.Get()) Engine::Object::Destroy(q);
}

}  // namespace Velora
