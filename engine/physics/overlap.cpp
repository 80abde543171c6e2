// Overlap of convex pieces: a boolean GJK on the Minkowski difference, with the pieces' radii
// (and the margin) folded into their support functions.
#include <cmath>

#include "engine/physics/physics_internal.hpp"

namespace Engine::detail {

namespace {

bool SameDirection(const Vector3& a, const Vector3& b) {
  return Vector3::Dot(a, b) > 0.0f;
}

Vector3 Unit(const Vector3& v) {
  float m = v.Magnitude();
  return m > 1e-12f ? v / m : Vector3(1, 0, 0);
}

// Points newest first, as the classic formulation keeps them.
struct Simplex {
  Vector3 p[4];
  int n = 0;
  void PushFront(const Vector3& v) {
    for (int i = std::min(n, 3); i > 0; --i)
      p[i] = p[i - 1];
    p[0] = v;
    n = std::min(n + 1, 4);
  }
  void Set(std::initializer_list<Vector3> pts) {
    n = 0;
    for (const Vector3& v : pts)
      p[n++] = v;
  }
};

constexpr float kTinySq = 1e-14f;

bool Line(Simplex& s, Vector3& d) {
  Vector3 a = s.p[0], b = s.p[1];
  Vector3 ab = b - a, ao = -a;
  if (SameDirection(ab, ao)) {
    d = Vector3::Cross(Vector3::Cross(ab, ao), ab);
    if (d.SqrMagnitude() < kTinySq * std::max(1.0f, ab.SqrMagnitude() * ab.SqrMagnitude()))
      return true;  // The origin lies on the segment.
  } else {
    s.Set({a});
    d = ao;
  }
  return false;
}

bool Triangle(Simplex& s, Vector3& d) {
  Vector3 a = s.p[0], b = s.p[1], c = s.p[2];
  Vector3 ab = b - a, ac = c - a, ao = -a;
  Vector3 abc = Vector3::Cross(ab, ac);
  if (SameDirection(Vector3::Cross(abc, ac), ao)) {
    if (SameDirection(ac, ao)) {
      s.Set({a, c});
      d = Vector3::Cross(Vector3::Cross(ac, ao), ac);
      return false;
    }
    s.Set({a, b});
    return Line(s, d);
  }
  if (SameDirection(Vector3::Cross(ab, abc), ao)) {
    s.Set({a, b});
    return Line(s, d);
  }
  float side = Vector3::Dot(abc, ao);
  if (side == 0.0f) return true;  // The origin lies in the triangle.
  if (side > 0.0f) {
    d = abc;
  } else {
    s.Set({a, c, b});
    d = -abc;
  }
  return false;
}

bool Tetrahedron(Simplex& s, Vector3& d) {
  Vector3 a = s.p[0], b = s.p[1], c = s.p[2], e = s.p[3];
  Vector3 ab = b - a, ac = c - a, ae = e - a, ao = -a;
  Vector3 abc = Vector3::Cross(ab, ac);
  Vector3 ace = Vector3::Cross(ac, ae);
  Vector3 aeb = Vector3::Cross(ae, ab);
  if (SameDirection(abc, ao)) {
    s.Set({a, b, c});
    return Triangle(s, d);
  }
  if (SameDirection(ace, ao)) {
    s.Set({a, c, e});
    return Triangle(s, d);
  }
  if (SameDirection(aeb, ao)) {
    s.Set({a, e, b});
    return Triangle(s, d);
  }
  return true;
}

bool NextSimplex(Simplex& s, Vector3& d) {
  switch (s.n) {
    case 2:
      return Line(s, d);
    case 3:
      return Triangle(s, d);
    case 4:
      return Tetrahedron(s, d);
    default:
      return false;
  }
}

}  // namespace

Vector3 ConvexShape::Support(const Vector3& d) const {
  Vector3 core;
  switch (kind) {
    case Kind::Sphere:
      core = a;
      break;
    case Kind::Capsule:
      core = Vector3::Dot(d, b - a) > 0.0f ? b : a;
      break;
    case Kind::Box:
      core = a;
      for (const Vector3& axis : axes)
        core += Vector3::Dot(d, axis) >= 0.0f ? axis : -axis;
      break;
    case Kind::Triangle: {
      float da = Vector3::Dot(d, a), db = Vector3::Dot(d, b), dc = Vector3::Dot(d, c);
      core = da >= db && da >= dc ? a : (db >= dc ? b : c);
      break;
    }
  }
  return radius > 0.0f ? core + Unit(d) * radius : core;
}

Vector3 ConvexShape::Centre() const {
  switch (kind) {
    case Kind::Capsule:
      return (a + b) * 0.5f;
    case Kind::Triangle:
      return (a + b + c) / 3.0f;
    default:
      return a;
  }
}

bool Overlap(const ConvexShape& x, const ConvexShape& y, float margin) {
  auto support = [&](const Vector3& d) {
    Vector3 p = x.Support(d) - y.Support(-d);
    return margin > 0.0f ? p + Unit(d) * margin : p;
  };
  Vector3 d = x.Centre() - y.Centre();
  if (d.SqrMagnitude() < kTinySq) d = {1, 0, 0};
  Simplex s;
  s.PushFront(support(d));
  d = -s.p[0];
  // Converges in a handful of steps; running out means touching within rounding.
  for (int iteration = 0; iteration < 64; ++iteration) {
    if (d.SqrMagnitude() < kTinySq) return true;
    Vector3 p = support(d);
    if (Vector3::Dot(p, d) < 0.0f) return false;
    s.PushFront(p);
    if (NextSimplex(s, d)) return true;
  }
  return true;
}

}  // namespace Engine::detail
