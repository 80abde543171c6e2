// Extension helpers.
#include "framework/utils/extensions.hpp"

#include "engine/render/render.hpp"
#include "framework/utils/simple_math.hpp"
#include "framework/utils/text_form.hpp"

namespace Quillmoor::Utils {

namespace {

Engine::Routine DelaySeconds(float time, bool realTime, std::function<void()> callback) {
  if (realTime)
    co_await Engine::WaitForSecondsRealtime(time);
  else
    co_await Engine::WaitForSeconds(time);
  if (callback) callback();
}

Engine::Routine DelayFrames(int frames, std::function<void()> callback) {
  for (int i = 0; i < frames; ++i)
    co_await Engine::NextFrame();
  if (callback) callback();
}

Engine::Routine WaitThen(std::function<bool()> condition, std::function<void()> callback) {
  co_await Engine::WaitUntil(condition);
  if (callback) callback();
}

}  // namespace

void Extensions::Clear(Engine::Transform* transform) {
  if (transform == nullptr) return;
  for (Engine::Transform* child : std::vector<Engine::Transform*>(transform->Children()))
    Engine::Object::Destroy(child->GetGameObject());
}

std::string Extensions::FormatMoney(double value) {
  return FormatNumber(value, "N0");
}
std::string Extensions::FormatMoney(int32_t value) {
  return FormatInteger(value, "N0");
}

void TransformExtensions::RandomRotation(Engine::Transform* transform, bool onlyY) {
  transform->SetRotation(SimpleMath::RandomRotation(onlyY));
}

void TransformExtensions::RandomLocalRotation(Engine::Transform* transform, bool onlyY) {
  transform->SetLocalRotation(SimpleMath::RandomRotation(onlyY));
}

void TransformExtensions::Copy(Engine::Transform* transform, const Engine::Transform* other,
                               bool position, bool rotation, bool scale, bool otherLossyScale) {
  if (transform == nullptr || other == nullptr) return;
  if (position) transform->SetPosition(other->GetPosition());
  if (rotation) transform->SetRotation(other->GetRotation());
  if (scale)
    transform->SetLocalScale(otherLossyScale ? other->GetLossyScale() : other->GetLocalScale());
}

Engine::Bounds TransformExtensions::GetBounds(const Engine::Transform* transform) {
  Engine::Bounds bounds(transform->GetPosition(), Engine::Vector3::Zero());
  bool first = true;
  for (const Engine::MeshRenderer* r :
       transform->GetGameObject()->GetComponentsInChildren<Engine::MeshRenderer>()) {
    if (!r->IsActiveAndEnabled() || !r->GetMesh()) continue;
    if (first)
      bounds = r->GetWorldBounds();
    else
      bounds.Encapsulate(r->GetWorldBounds());
    first = false;
  }
  return bounds;
}

void TransformExtensions::ResetLocal(Engine::Transform* transform) {
  transform->SetLocalPosition(Engine::Vector3::Zero());
  transform->SetLocalRotation(Engine::Quaternion());
}

Engine::Tween TransformExtensions::DORotateQuaternionXZ(Engine::Transform* transform,
                                                        const Engine::Vector3& pos,
                                                        float duration) {
  Engine::Vector3 direction = pos - transform->GetPosition();
  direction.y = 0.0f;
  Engine::Quaternion end = direction.SqrMagnitude() > 1e-10f
                               ? Engine::Quaternion::LookRotation(direction)
                               : transform->GetRotation();
  return Engine::Tweens::To([transform] { return transform->GetRotation(); },
                            [transform](const Engine::Quaternion& q) { transform->SetRotation(q); },
                            end, duration)
      .SetTarget(transform);
}

Engine::Vector2 TransformExtensions::position2D(const Engine::Transform* transform) {
  Engine::Vector3 p = transform->GetPosition();
  return {p.x, p.y};
}

void TransformExtensions::SetPosition2D(Engine::Transform* transform, const Engine::Vector2& p) {
  Engine::Vector3 old = transform->GetPosition();
  transform->SetPosition({p.x, p.y, old.z});
}

Engine::Vector2 TransformExtensions::localPosition2D(const Engine::Transform* transform) {
  const Engine::Vector3& p = transform->GetLocalPosition();
  return {p.x, p.y};
}

void TransformExtensions::SetLocalPosition2D(Engine::Transform* transform,
                                             const Engine::Vector2& p) {
  Engine::Vector3 old = transform->GetLocalPosition();
  transform->SetLocalPosition({p.x, p.y, old.z});
}

Engine::RoutineHandle MonoBehaviorExtension::Delay(Engine::Behaviour* behaviour, float time,
                                                   bool realTime, std::function<void()> callback) {
  return behaviour->StartRoutine(DelaySeconds(time, realTime, std::move(callback)));
}

Engine::RoutineHandle MonoBehaviorExtension::Delay(Engine::Behaviour* behaviour, int frame,
                                                   std::function<void()> callback) {
  return behaviour->StartRoutine(DelayFrames(frame, std::move(callback)));
}

Engine::RoutineHandle MonoBehaviorExtension::WaitUntil(Engine::Behaviour* behaviour,
                                                       std::function<bool()> condition,
                                                       std::function<void()> callback) {
  return behaviour->StartRoutine(WaitThen(std::move(condition), std::move(callback)));
}

int LayerMaskExtension::ToLayer(int mask) {
  auto bits = static_cast<uint32_t>(mask);
  if (bits == 0) return -1;
  int layer = 0;
  while (bits >>= 1)
    ++layer;
  return layer;
}

void FlipXExtension::FlipX(Engine::Transform* transform) {
  Engine::Vector3 p = transform->GetLocalPosition();
  transform->SetLocalPosition({-p.x, p.y, p.z});
  // Mirroring x keeps rotations about x and turns those about y and z the other way.
  Engine::Quaternion q = transform->GetLocalRotation();
  transform->SetLocalRotation(Engine::Quaternion{q.x, -q.y, -q.z, q.w});
}

std::string DictionaryExtension::ToString(const Dictionary* dictionary) {
  if (dictionary == nullptr) return std::string();
  std::string out;
  for (const auto& [key, value] : *dictionary) {
    if (!out.empty()) out += ", ";
    out += "[" + key + ", " + ToText(value) + "]";
  }
  return out;
}

std::shared_ptr<Dictionary> DictionaryExtension::Clone(const Dictionary* dictionary) {
  if (dictionary == nullptr) return nullptr;
  return std::make_shared<Dictionary>(*dictionary);
}

}  // namespace Quillmoor::Utils
