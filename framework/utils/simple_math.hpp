// Geometry and randomness helpers: ranges, closest points, line and plane intersections,
// rotation derivatives and damping, random vectors and identifiers.
#pragma once

#include <string>
#include <vector>

#include "engine/math/math.hpp"

namespace Quillmoor::Utils {

class SimpleMath {
 public:
  // Within `range` of each other (in space, or on the horizontal plane for the 2D form).
  static bool InRange(const Engine::Vector3& a, const Engine::Vector3& b, float range);
  static bool InRange2D(const Engine::Vector3& a, const Engine::Vector3& b, float range);
  static float SqrDist(const Engine::Vector3& a, const Engine::Vector3& b) {
    return (a - b).SqrMagnitude();
  }
  // The rotation looking along `direction` flattened onto the horizontal plane.
  static Engine::Quaternion GetRotationXZ(const Engine::Vector3& direction);

  // The time derivative of `current` spinning at `angularVelocity` (radians per second, as a
  // quaternion's four components), and back.
  static Engine::Vector4 AngVelToDeriv(const Engine::Quaternion& current,
                                       const Engine::Vector3& angularVelocity);
  static Engine::Vector3 DerivToAngVel(const Engine::Quaternion& current,
                                       const Engine::Vector4& derivative);
  static Engine::Quaternion IntegrateRotation(const Engine::Quaternion& rotation,
                                              const Engine::Vector3& angularVelocity,
                                              float deltaTime);
  // Critically damped approach of `target` over about `time` seconds of this frame's game time;
  // `derivative` carries the speed between calls.
  static Engine::Quaternion QuaternionSmoothDamp(const Engine::Quaternion& rotation,
                                                 Engine::Quaternion target,
                                                 Engine::Vector4& derivative, float time);

  // Components uniform in [-1, 1], y zero when asked.
  static Engine::Vector3 RandomVector3(bool zeroY = false);
  // The index of the point nearest `position`; -1 for no points.
  static int GetNearestIndex(const std::vector<Engine::Vector3>& points,
                             const Engine::Vector3& position);
  static float RandomBetween(float min, float max);
  // A random version-4 identifier, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
  static std::string NewGuid();
  // The horizontal direction `angle` degrees from +z towards +x.
  static Engine::Vector3 DirectionFromAngle(float angle);
  // Points around a horizontal circle, every `step` radians from angle 0.
  static std::vector<Engine::Vector3> GetCirclePoint(const Engine::Vector3& center, float radius,
                                                     float step = 0.1f);

  // Where a line meets a plane; false when it runs parallel to it.
  static bool LinePlaneIntersection(Engine::Vector3& intersection, const Engine::Vector3& linePoint,
                                    const Engine::Vector3& lineVec,
                                    const Engine::Vector3& planeNormal,
                                    const Engine::Vector3& planePoint);
  // The closest points of two lines; false when they are parallel.
  static bool ClosestPointsOnTwoLines(Engine::Vector3& closestPointLine1,
                                      Engine::Vector3& closestPointLine2,
                                      const Engine::Vector3& linePoint1,
                                      const Engine::Vector3& lineVec1,
                                      const Engine::Vector3& linePoint2,
                                      const Engine::Vector3& lineVec2);
  // 0 when `point` (on the segment's line) lies on the segment, 1 beyond its first end, 2 beyond
  // its second.
  static int PointOnWhichSideOfLineSegment(const Engine::Vector3& linePoint1,
                                           const Engine::Vector3& linePoint2,
                                           const Engine::Vector3& point);
  // Whether the two segments meet.
  static bool AreLineSegmentsCrossing(const Engine::Vector3& a1, const Engine::Vector3& a2,
                                      const Engine::Vector3& b1, const Engine::Vector3& b2);
  static Engine::Vector3 SetVectorLength(const Engine::Vector3& vector, float size);
  // The dot product of two colours' red, green and blue.
  static float DotColor(const Engine::Color& a, const Engine::Color& b);
  static Engine::Quaternion RandomRotation(bool onlyY = false);
};

}  // namespace Quillmoor::Utils
