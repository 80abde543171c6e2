// The framework's logger.
#include "framework/debug/quillog.hpp"

#include <cmath>

namespace Quillmoor::DebugUtils {

using Engine::Color;
using Engine::Quaternion;
using Engine::Vector3;

namespace {

DebugLines::Sink& LineSink() {
  static DebugLines::Sink sink;
  return sink;
}

void Line(const Vector3& from, const Vector3& to, const Color& color, float duration, bool gizmo) {
  DebugLines::Draw(DebugLine{from, to, color, duration, gizmo});
}

void Arrow(const Vector3& pos, const Vector3& direction, const Color& color, float duration,
           bool gizmo, float headLength, float headAngle) {
  Line(pos, pos + direction, color, duration, gizmo);
  // A zero direction has no frame to turn the head in.
  if (direction.SqrMagnitude() < 1e-12f) return;
  Quaternion frame = Quaternion::LookRotation(direction);
  Vector3 right = frame * Quaternion::Euler(0.0f, 180.0f + headAngle, 0.0f) * Vector3::Forward();
  Vector3 left = frame * Quaternion::Euler(0.0f, 180.0f - headAngle, 0.0f) * Vector3::Forward();
  Vector3 tip = pos + direction;
  Line(tip, tip + right * headLength, color, duration, gizmo);
  Line(tip, tip + left * headLength, color, duration, gizmo);
}

void Circle(const Vector3& center, float radius, float step, bool gizmo) {
  const Color white(1, 1, 1, 1);
  Vector3 start = center + Vector3(radius, 0.0f, 0.0f);
  Vector3 previous = start;
  for (float theta = step; theta < 2.0f * Engine::Mathf::PI; theta += step) {
    Vector3 next = center + Vector3(std::cos(theta) * radius, 0.0f, std::sin(theta) * radius);
    Line(previous, next, white, 0.0f, gizmo);
    previous = next;
  }
  Line(previous, start, white, 0.0f, gizmo);
}

Vector3 ArcPoint(const Vector3& center, float radius, float degrees) {
  float r = degrees * Engine::Mathf::Deg2Rad;
  return center + Vector3(std::sin(r), 0.0f, std::cos(r)) * radius;
}

}  // namespace

void DebugLines::SetSink(Sink sink) {
  LineSink() = std::move(sink);
}

void DebugLines::Draw(const DebugLine& line) {
  if (LineSink()) LineSink()(line);
}

void Quillog::DrawArrow(const Vector3& pos, const Vector3& direction, float arrowHeadLength,
                        float arrowHeadAngle) {
  Arrow(pos, direction, Color(1, 1, 1, 1), 0.0f, false, arrowHeadLength, arrowHeadAngle);
}

void Quillog::DrawArrow(const Vector3& pos, const Vector3& direction, const Color& color,
                        float arrowHeadLength, float arrowHeadAngle) {
  Arrow(pos, direction, color, 0.0f, false, arrowHeadLength, arrowHeadAngle);
}

void Quillog::DrawArrow(const Vector3& pos, const Vector3& direction, float duration,
                        const Color& color, float arrowHeadLength, float arrowHeadAngle) {
  Arrow(pos, direction, color, duration, false, arrowHeadLength, arrowHeadAngle);
}

void Quillog::DrawArrowGizmo(const Vector3& pos, const Vector3& direction, float arrowHeadLength,
                             float arrowHeadAngle) {
  Arrow(pos, direction, Color(1, 1, 1, 1), 0.0f, true, arrowHeadLength, arrowHeadAngle);
}

void Quillog::DrawArrowGizmo(const Vector3& pos, const Vector3& direction, const Color& color,
                             float arrowHeadLength, float arrowHeadAngle) {
  Arrow(pos, direction, color, 0.0f, true, arrowHeadLength, arrowHeadAngle);
}

void Quillog::DrawCircle(const Vector3& center, float radius) {
  Circle(center, radius, 0.1f, false);
}

void Quillog::DrawCircleGizmo(const Vector3& center, float radius, int pointNum) {
  if (pointNum <= 0) return;
  Circle(center, radius, 2.0f * Engine::Mathf::PI / static_cast<float>(pointNum), true);
}

void Quillog::DrawArcGizmo(const Vector3& center, float radius, float angle1, float angle2,
                           int resolution, bool arrow) {
  if (resolution <= 0) return;
  const Color white(1, 1, 1, 1);
  Vector3 first = ArcPoint(center, radius, angle1);
  Vector3 end = ArcPoint(center, radius, angle2);
  Line(center, first, white, 0.0f, true);
  Line(center, end, white, 0.0f, true);
  float step = (angle2 - angle1) / static_cast<float>(resolution);
  Vector3 previous = first;
  float angle = angle1;
  for (int i = 0; i < resolution; ++i) {
    angle += step;
    Vector3 next = ArcPoint(center, radius, angle);
    if (arrow)
      Arrow(previous, next - previous, white, 0.0f, true, 0.25f, 20.0f);
    else
      Line(previous, next, white, 0.0f, true);
    previous = next;
  }
  if (!arrow || (previous - end).SqrMagnitude() < 9.99999944e-11f)
    Line(previous, end, white, 0.0f, true);
  else
    Arrow(previous, end - previous, white, 0.0f, true, 0.25f, 20.0f);
}

std::string Quillog::ValidateFormat(std::string_view format) {
  return format.empty() ? std::string("{0}") : std::string(format);
}

std::string Quillog::GetMethod(bool /*e*/) {
  return std::string();
}

void Quillog::Write(Engine::LogLevel level, const std::string& message, bool error) {
  // The message is an argument of the pattern, never a pattern itself, so braces in it stay.
  Engine::Log::Write(level, Utils::Format("{0}{1}", GetMethod(error), message));
}

}  // namespace Quillmoor::DebugUtils
