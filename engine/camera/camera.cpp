// Cameras: the per-world list of enabled cameras and the projection arithmetic.
#include "engine/camera/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

namespace {

struct CameraModule : WorldModule {
  std::vector<Camera*> enabled;  // In order of enabling; sorted on demand.
};

CameraModule& Cameras() {
  return World::Get().GetModule<CameraModule>();
}

// Keeps the divisor away from zero with its sign, for points on the camera plane.
float SafeDepth(float z) {
  constexpr float kTiny = 1e-7f;
  if (std::fabs(z) >= kTiny) return z;
  return z < 0.0f ? -kTiny : kTiny;
}

}  // namespace

Camera* Camera::GetMain() {
  World* world = World::TryGet();
  if (world == nullptr) return nullptr;
  CameraModule* m = world->FindModule<CameraModule>();
  if (m == nullptr) return nullptr;
  Camera* best = nullptr;
  for (Camera* c : m->enabled)
    if (c->GetGameObject()->CompareTag(kMainCameraTag) &&
        (best == nullptr || c->GetInstanceID() < best->GetInstanceID()))
      best = c;
  return best;
}

std::vector<Camera*> Camera::GetAllCameras() {
  World* world = World::TryGet();
  CameraModule* m = world != nullptr ? world->FindModule<CameraModule>() : nullptr;
  if (m == nullptr) return {};
  std::vector<Camera*> out = m->enabled;
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->GetDepth() != b->GetDepth()) return a->GetDepth() < b->GetDepth();
    return a->GetInstanceID() < b->GetInstanceID();
  });
  return out;
}

void Camera::OnEnable() {
  Cameras().enabled.push_back(this);
}

void Camera::OnDisable() {
  auto& list = Cameras().enabled;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Camera::SetFieldOfView(float degrees) {
  fieldOfView_ = Mathf::Clamp(degrees, 0.01f, 179.0f);
}

bool Camera::DrawsLayer(int layer) const {
  return layer >= 0 && layer < 32 && (cullingMask_ & static_cast<int>(1u << layer)) != 0;
}

Rect Camera::GetPixelRect() const {
  const Texture2D* target = targetTexture_.get();
  float w = static_cast<float>(target != nullptr ? target->Width() : Screen::Width());
  float h = static_cast<float>(target != nullptr ? target->Height() : Screen::Height());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

int Camera::GetPixelWidth() const {
  return static_cast<int>(std::lround(GetPixelRect().width));
}
int Camera::GetPixelHeight() const {
  return static_cast<int>(std::lround(GetPixelRect().height));
}

float Camera::GetAspect() const {
  if (aspect_ > 0.0f) return aspect_;
  Rect r = GetPixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::GetWorldToCameraMatrix() const {
  const Transform* t = GetTransform();
  Matrix4x4 cameraToWorld = Matrix4x4::TRS(t->GetPosition(), t->GetRotation(), Vector3::One());
  return Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.Inverse();
}

Matrix4x4 Camera::GetProjectionMatrix() const {
  float aspect = GetAspect();
  if (orthographic_) {
    float s = orthographicSize_;
    return Matrix4x4::Ortho(-s * aspect, s * aspect, -s, s, near_, far_);
  }
  return Matrix4x4::Perspective(fieldOfView_, aspect, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform* t = GetTransform();
  Vector3 c = Quaternion::Inverse(t->GetRotation()) * (world - t->GetPosition());
  float aspect = GetAspect();
  float nx, ny;
  if (orthographic_) {
    nx = c.x / (orthographicSize_ * aspect);
    ny = c.y / orthographicSize_;
  } else {
    float tanHalf = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    float z = SafeDepth(c.z);
    nx = c.x / (z * tanHalf * aspect);
    ny = c.y / (z * tanHalf);
  }
  return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, c.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  Rect r = GetPixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  Rect r = GetPixelRect();
  float w = r.width != 0.0f ? r.width : 1.0f;
  float h = r.height != 0.0f ? r.height : 1.0f;
  return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToCameraSpace(const Vector3& v) const {
  float nx = v.x * 2.0f - 1.0f;
  float ny = v.y * 2.0f - 1.0f;
  float aspect = GetAspect();
  if (orthographic_) return {nx * orthographicSize_ * aspect, ny * orthographicSize_, v.z};
  float tanHalf = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
  return {nx * v.z * tanHalf * aspect, ny * v.z * tanHalf, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  const Transform* t = GetTransform();
  return t->GetPosition() + t->GetRotation() * ViewportToCameraSpace(v);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
  const Transform* t = GetTransform();
  Vector3 onNear = ViewportToWorldPoint({v.x, v.y, near_});
  if (orthographic_) return Ray(onNear, t->Forward());
  // The direction from depth 1, so a near plane at 0 still gives one.
  return Ray(onNear, t->GetRotation() * ViewportToCameraSpace({v.x, v.y, 1.0f}));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace Engine
