// Geometry and randomness helpers.
#include "framework/utils/simple_math.hpp"

#include <cmath>
#include <random>

#include "engine/core/time.hpp"

namespace Quillmoor::Utils {

using Engine::Quaternion;
using Engine::Vector3;
using Engine::Vector4;

namespace {

std::mt19937& Rng() {
  static std::mt19937 rng(std::random_device{}());
  return rng;
}

Vector4 AsVector(const Quaternion& q) {
  return {q.x, q.y, q.z, q.w};
}

Vector4 Normalized(const Vector4& v) {
  float m = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w);
  return m > 1e-12f ? Vector4(v.x / m, v.y / m, v.z / m, v.w / m) : Vector4(0, 0, 0, 1);
}

// q1 * q2 on four-component vectors.
Vector4 Multiply(const Vector4& a, const Vector4& b) {
  return {
      a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
      a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float result = target + (change + temp) * e;
  // Never past the target.
  if ((target - current > 0.0f) == (result > target)) {
    result = target;
    velocity = (result - target) / deltaTime;
  }
  return result;
}

}  // namespace

bool SimpleMath::InRange(const Vector3& a, const Vector3& b, float range) {
  return (a - b).SqrMagnitude() <= range * range;
}

bool SimpleMath::InRange2D(const Vector3& a, const Vector3& b, float range) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz <= range * range;
}

Quaternion SimpleMath::GetRotationXZ(const Vector3& direction) {
  Vector3 flat(direction.x, 0.0f, direction.z);
  return flat.SqrMagnitude() > 1e-12f ? Quaternion::LookRotation(flat) : Quaternion();
}

Vector4 SimpleMath::AngVelToDeriv(const Quaternion& current, const Vector3& w) {
  Vector4 spin = Multiply({w.x, w.y, w.z, 0.0f}, AsVector(current));
  return {spin.x * 0.5f, spin.y * 0.5f, spin.z * 0.5f, spin.w * 0.5f};
}

Vector3 SimpleMath::DerivToAngVel(const Quaternion& current, const Vector4& derivative) {
  Vector4 conj(-current.x, -current.y, -current.z, current.w);
  Vector4 r = Multiply(derivative, conj);
  return {r.x * 2.0f, r.y * 2.0f, r.z * 2.0f};
}

Quaternion SimpleMath::IntegrateRotation(const Quaternion& rotation, const Vector3& angularVelocity,
                                         float deltaTime) {
  if (deltaTime < Engine::Mathf::Epsilon) return rotation;
  Vector4 d = AngVelToDeriv(rotation, angularVelocity);
  Vector4 q = AsVector(rotation);
  Vector4 p = Normalized(
      {q.x + d.x * deltaTime, q.y + d.y * deltaTime, q.z + d.z * deltaTime, q.w + d.w * deltaTime});
  return {p.x, p.y, p.z, p.w};
}

Quaternion SimpleMath::QuaternionSmoothDamp(const Quaternion& rotation, Quaternion target,
                                            Vector4& derivative, float time) {
  float dt = Engine::Time::DeltaTime();
  if (dt < Engine::Mathf::Epsilon) return rotation;
  // Of the two quaternions for the target rotation, the one on the current side.
  if (Quaternion::Dot(rotation, target) < 0.0f)
    target = {-target.x, -target.y, -target.z, -target.w};
  Vector4 r = Normalized({SmoothDamp(rotation.x, target.x, derivative.x, time, dt),
                          SmoothDamp(rotation.y, target.y, derivative.y, time, dt),
                          SmoothDamp(rotation.z, target.z, derivative.z, time, dt),
                          SmoothDamp(rotation.w, target.w, derivative.w, time, dt)});
  // Keep the speed tangent to the unit sphere.
  float along = derivative.x * r.x + derivative.y * r.y + derivative.z * r.z + derivative.w * r.w;
  derivative = {derivative.x - r.x * along, derivative.y - r.y * along, derivative.z - r.z * along,
                derivative.w - r.w * along};
  return {r.x, r.y, r.z, r.w};
}

Vector3 SimpleMath::RandomVector3(bool zeroY) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  Vector3 v(u(Rng()), u(Rng()), u(Rng()));
  if (zeroY) v.y = 0.0f;
  return v;
}

int SimpleMath::GetNearestIndex(const std::vector<Vector3>& points, const Vector3& position) {
  int best = -1;
  float bestDistance = 0.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    float d = SqrDist(points[i], position);
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

float SimpleMath::RandomBetween(float min, float max) {
  if (max < min) std::swap(min, max);
  return std::uniform_real_distribution<float>(min, max)(Rng());
}

std::string SimpleMath::NewGuid() {
  std::uniform_int_distribution<int> nibble(0, 15);
  const char* hex = "0123456789abcdef";
  std::string out = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
  for (char& c : out) {
    if (c == 'x') c = hex[nibble(Rng())];
    if (c == 'y') c = hex[8 + nibble(Rng()) % 4];
  }
  return out;
}

Vector3 SimpleMath::DirectionFromAngle(float angle) {
  float r = angle * Engine::Mathf::Deg2Rad;
  return {std::sin(r), 0.0f, std::cos(r)};
}

std::vector<Vector3> SimpleMath::GetCirclePoint(const Vector3& center, float radius, float step) {
  std::vector<Vector3> out;
  if (!(step > 0.0f)) return out;
  for (float theta = 0.0f; theta < 2.0f * Engine::Mathf::PI; theta += step)
    out.push_back(center + Vector3(std::cos(theta), 0.0f, std::sin(theta)) * radius);
  return out;
}

bool SimpleMath::LinePlaneIntersection(Vector3& intersection, const Vector3& linePoint,
                                       const Vector3& lineVec, const Vector3& planeNormal,
                                       const Vector3& planePoint) {
  intersection = Vector3();
  float denominator = Vector3::Dot(lineVec, planeNormal);
  if (std::fabs(denominator) < 1e-8f) return false;
  float length = Vector3::Dot(planePoint - linePoint, planeNormal) / denominator;
  intersection = linePoint + lineVec * length;
  return true;
}

bool SimpleMath::ClosestPointsOnTwoLines(Vector3& closest1, Vector3& closest2,
                                         const Vector3& linePoint1, const Vector3& lineVec1,
                                         const Vector3& linePoint2, const Vector3& lineVec2) {
  closest1 = closest2 = Vector3();
  float a = Vector3::Dot(lineVec1, lineVec1);
  float b = Vector3::Dot(lineVec1, lineVec2);
  float e = Vector3::Dot(lineVec2, lineVec2);
  float d = a * e - b * b;
  if (std::fabs(d) < 1e-10f) return false;
  Vector3 r = linePoint1 - linePoint2;
  float c = Vector3::Dot(lineVec1, r);
  float f = Vector3::Dot(lineVec2, r);
  float s = (b * f - c * e) / d;
  float t = (a * f - c * b) / d;
  closest1 = linePoint1 + lineVec1 * s;
  closest2 = linePoint2 + lineVec2 * t;
  return true;
}

int SimpleMath::PointOnWhichSideOfLineSegment(const Vector3& linePoint1, const Vector3& linePoint2,
                                              const Vector3& point) {
  Vector3 lineVec = linePoint2 - linePoint1;
  Vector3 pointVec = point - linePoint1;
  if (Vector3::Dot(pointVec, lineVec) < 0.0f) return 1;
  return pointVec.Magnitude() <= lineVec.Magnitude() ? 0 : 2;
}

bool SimpleMath::AreLineSegmentsCrossing(const Vector3& a1, const Vector3& a2, const Vector3& b1,
                                         const Vector3& b2) {
  Vector3 onA, onB;
  if (!ClosestPointsOnTwoLines(onA, onB, a1, (a2 - a1).Normalized(), b1, (b2 - b1).Normalized()))
    return false;
  return PointOnWhichSideOfLineSegment(a1, a2, onA) == 0 &&
         PointOnWhichSideOfLineSegment(b1, b2, onB) == 0 && (onA - onB).SqrMagnitude() < 1e-8f;
}

Vector3 SimpleMath::SetVectorLength(const Vector3& vector, float size) {
  return vector.Normalized() * size;
}

float SimpleMath::DotColor(const Engine::Color& a, const Engine::Color& b) {
  return a.r * b.r + a.g * b.g + a.b * b.b;
}

Quaternion SimpleMath::RandomRotation(bool onlyY) {
  std::uniform_real_distribution<float> angle(0.0f, 360.0f);
  if (onlyY) return Quaternion::Euler(0.0f, angle(Rng()), 0.0f);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  float u1 = u(Rng()), u2 = u(Rng()) * 2.0f * Engine::Mathf::PI,
        u3 = u(Rng()) * 2.0f * Engine::Mathf::PI;
  float s = std::sqrt(1.0f - u1), t = std::sqrt(u1);
  return {s * std::sin(u2), s * std::cos(u2), t * std::sin(u3), t * std::cos(u3)};
}

}  // namespace Quillmoor::Utils
