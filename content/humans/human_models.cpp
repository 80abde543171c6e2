// The rigged human models: low-poly parts merged into one weighted mesh per kind (limbs are
// tubes that bend at the elbow and the knee), the skeleton, and each kind's clips.
#include "content/humans/human_models.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/game/level_art.hpp"
#include "engine/core/log.hpp"
#include "engine/render/render.hpp"
#include "engine/skin/skinned_mesh.hpp"

namespace Content::Humans {

using namespace Engine;

namespace {

// ---------------------------------------------------------------------------------------------
// Building one weighted mesh from parts.

// A vertex's bones: `a` alone, or blended towards `b` by `t`.
struct Weight {
  // Rigid names the same bone twice, which Finish turns into full weight on that one bone.
  int a = kHips, b = kHips;
  float t = 0.0f;
  static Weight Rigid(int bone) { return {bone, bone, 0.0f}; }
};

// Where a part's vertices take their colour from: a vertex colour times the palette texel at
// `uv` (white by default).
struct Look {
  // On the eight-texel-wide kind palette, u = 0.25 falls on texel 2, inside its white half, so the
  // vertex colour shows unchanged.
  Color color = Color::White();
  Vector2 uv{0.25f, 0.5f};
};

// Collects parts in model units into four parallel vertex arrays and one index list. The shape
// methods go through Add and Triangle, so a caller need not think about indices or winding. Finish
// comes last: it alone converts to metres and moves the origin.
class MeshBuilder {
 public:
  // `s`: model units to metres. The skin's origin is kWaistHeight above the soles.
  explicit MeshBuilder(float s) : s_(s) {}

  // A surface turned about `axis` (from `base`): `profile` holds (radius, height) pairs from one
  // end to the other, a radius of 0 closing the end with one vertex. `sideX` and `sideZ` scale the
  // radius across the axis. `weightAt` gives the weight from the height.
  void Revolve(const Vector3& base, const Vector3& axis, const std::vector<Vector2>& profile,
               int sides, Vector2 sideScale, const Look& look,
               const std::function<Weight(float)>& weightAt,
               const std::function<Vector2(float)>& uvAt = nullptr) {
    const Vector3 up = axis.Normalized();
    // A helper nearly parallel to the axis would give a cross product close to zero, so a steep
    // axis uses Forward instead. For a vertical axis this puts `x` along the width and `z` along
    // the depth, which is how `sideScale` is meant there.
    const Vector3 helper = std::fabs(up.y) > 0.9f ? Vector3::Forward() : Vector3::Up();
    const Vector3 x = Vector3::Cross(helper, up).Normalized();
    const Vector3 z = Vector3::Cross(up, x).Normalized();
    std::vector<std::vector<uint32_t>> rings;
    for (const Vector2& p : profile) {
      std::vector<uint32_t> ring;
      const Vector3 centre = base + up * p.y;
      const Vector2 uv = uvAt ? uvAt(p.y) : look.uv;
      // A whole ring of zero radius would be `sides` vertices in one place and give triangles
      // without area.
      if (p.x <= 0.0f) {
        ring.push_back(Add(centre, look.color, uv, weightAt(p.y)));
      } else {
        for (int i = 0; i < sides; ++i) {
          const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
          const Vector3 v = centre + x * (std::cos(a) * p.x * sideScale.x) +
                            z * (std::sin(a) * p.x * sideScale.y);
          // The vertices of a ring share one weight and one texture place, as both depend only on
          // the height.
          ring.push_back(Add(v, look.color, uv, weightAt(p.y)));
        }
      }
      rings.push_back(std::move(ring));
    }
    // Written as r + 1 < size because size - 1 would wrap around for an empty profile.
    for (size_t r = 0; r + 1 < rings.size(); ++r) {
      const auto& lo = rings[r];
      const auto& hi = rings[r + 1];
      for (int i = 0; i < sides; ++i) {
        const auto at = [&](const std::vector<uint32_t>& ring, int k) {
          // The index wraps, so the last side joins the first: with 8 sides, k = 8 gives vertex 0.
          // A closed end gives its single vertex for any k.
          return ring.size() == 1 ? ring[0] : ring[static_cast<size_t>((k + sides) % sides)];
        };
        const uint32_t a = at(lo, i), b = at(lo, i + 1), c = at(hi, i), d = at(hi, i + 1);
        // Each side is a quad cut in two. At a closed lower end a equals b and this half is
        // skipped; at a closed upper end c equals d and the other half is.
        if (a != b) Triangle(a, b, d, base, up);
        if (c != d) Triangle(a, d, c, base, up);
      }
    }
  }

  // An ellipsoid around `centre` with `radii`, turned by `euler`.
  void Ellipsoid(const Vector3& centre, const Vector3& radii, const Look& look, Weight w,
                 int sides = 8, int rings = 6, const Vector3& euler = {}) {
    // The outline of a unit sphere from -1 to 1. With 4 rings, step 1 is at 45 degrees: radius
    // 0.71, height -0.71. Both ends are set to exactly 0, as a rounded sine might not close them.
    std::vector<Vector2> profile;
    for (int r = 0; r <= rings; ++r) {
      const float phi = Mathf::PI * static_cast<float>(r) / static_cast<float>(rings);
      profile.push_back({r == 0 || r == rings ? 0.0f : std::sin(phi), -std::cos(phi)});
    }
    const Quaternion q = Quaternion::Euler(euler);
    // Remembers where this part starts, so that the loop below reshapes only its own vertices and
    // not earlier parts.
    const size_t first = vertices_.size();
    Revolve(Vector3::Zero(), Vector3::Up(), profile, sides, {1, 1}, look, [w](float) { return w; });
    // Scaled before it is turned, so `radii` apply along the ellipsoid's own axes.
    for (size_t i = first; i < vertices_.size(); ++i)
      vertices_[i] = centre + q * Vector3::Scale(vertices_[i], radii);
  }

  // A box around `centre` with half sizes `half`.
  void Box(const Vector3& centre, const Vector3& half, const Look& look, Weight w) {
    uint32_t v[8];
    // The bits of i choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is therefore
    // at +x, -y, +z.
    for (int i = 0; i < 8; ++i)
      v[i] = Add(centre + Vector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                  i & 4 ? half.z : -half.z),
                 look.color, look.uv, w);
    // Each row goes round the edge of its face, so the two triangles cut from it share a diagonal.
    // Their direction does not matter here, since Triangle corrects it.
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                             {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& f : faces) {
      Triangle(v[f[0]], v[f[1]], v[f[2]], centre, {});
      Triangle(v[f[0]], v[f[2]], v[f[3]], centre, {});
    }
  }

  // A closed cylinder along y around `centre`.
  void Cylinder(const Vector3& centre, float radius, float halfHeight, const Look& look, Weight w,
                int sides = 10) {
    // Revolve measures heights from its base, so the base is the lower end. Two profile points at
    // one height, radius 0 and full radius, make each flat cap.
    Revolve(centre - Vector3(0, halfHeight, 0), Vector3::Up(),
            {{0, 0}, {radius, 0}, {radius, 2 * halfHeight}, {0, 2 * halfHeight}}, sides, {1, 1},
            look, [w](float) { return w; });
  }

  // A limb from `from` to `to` (a joint in the middle, where `upper` hands over to `lower`), a
  // capsule `radius` thick that bends smoothly there.
  void Limb(const Vector3& from, const Vector3& to, float radius, int upper, int lower,
            const Look& look, int sides = 6) {
    // The two ends must lie apart: the length is a divisor in the weights below.
    const Vector3 d = to - from;
    const float length = d.Magnitude();
    const float r = radius;
    // The rounded ends reach 0.9 radius before `from` and 0.8 radius past `to`, so they fill the
    // joints there. The rings at 0.44 and 0.56 of the length lie close to the middle joint and
    // carry its bend.
    std::vector<Vector2> profile = {{0, -r * 0.9f},
                                    {r * 0.75f, -r * 0.45f},
                                    {r, 0},
                                    {r * 0.95f, length * 0.3f},
                                    {r * 0.9f, length * 0.44f},
                                    {r * 0.9f, length * 0.56f},
                                    {r * 0.85f, length * 0.75f},
                                    {r * 0.8f, length},
                                    {r * 0.6f, length + r * 0.45f},
                                    {0, length + r * 0.8f}};
    Revolve(from, d, profile, sides, {1, 1}, look, [=](float h) {
      // The hand-over runs from 40% to 60% of the length. The ring at 0.44 gets 0.2 of the lower
      // bone, the one at 0.56 gets 0.8, and the clamp keeps the rounded ends on one bone.
      const float u = h / length;
      return Weight{upper, lower, std::clamp((u - 0.4f) / 0.2f, 0.0f, 1.0f)};
    });
  }

  // Scales first and then lowers by the waist height, which is already in metres and so is the
  // same for tall and short kinds. BuildRig raises the skin by that amount again, which puts the
  // mesh back on its bones.
  std::shared_ptr<Mesh> Finish(const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    for (const Vector3& v : vertices_)
      mesh->vertices.push_back(v * s_ - Vector3(0, Level::Art::kWaistHeight, 0));
    mesh->colors = colors_;
    mesh->uv = uvs_;
    mesh->triangles = triangles_;
    for (const Weight& w : weights_) {
      BoneWeight bw;
      bw.boneIndex[0] = w.a;
      bw.weight[0] = 1.0f - w.t;
      bw.boneIndex[1] = w.b;
      bw.weight[1] = w.t;
      if (w.a == w.b) bw.weight[0] = 1.0f, bw.weight[1] = 0.0f;
      mesh->boneWeights.push_back(bw);
    }
    // Needs the final positions and triangles, so it comes after both. MarkChanged follows because
    // the arrays were filled directly.
    mesh->RecalculateNormals();
    mesh->MarkChanged();
    return mesh;
  }

 private:
  // Appends to all four arrays at once, which keeps them the same length; the returned index is
  // valid in each of them.
  uint32_t Add(const Vector3& v, const Color& c, const Vector2& uv, const Weight& w) {
    vertices_.push_back(v);
    colors_.push_back(c);
    uvs_.push_back(uv);
    weights_.push_back(w);
    return static_cast<uint32_t>(vertices_.size() - 1);
  }
  // Wound so that it faces away from the axis through `centre` along `axis` (away from `centre`
  // itself when `axis` is zero): front faces wind clockwise, facing Cross(b - a, c - a).
  void Triangle(uint32_t a, uint32_t b, uint32_t c, const Vector3& centre, const Vector3& axis) {
    // The cross product gives the direction the triangle faces. If it points towards the inner
    // point rather than away from it, two corners are swapped, which turns the triangle round.
    const Vector3 pa = vertices_[a], pb = vertices_[b], pc = vertices_[c];
    const Vector3 mid = (pa + pb + pc) / 3.0f;
    Vector3 inner = centre;
    if (axis.SqrMagnitude() > 0.0f) {
      const Vector3 up = axis.Normalized();
      // Takes the point on the axis level with the triangle, so that only the sideways direction
      // counts. With a vertical axis through 0 and a middle at (0.2, 3, 0), the inner point is (0,
      // 3, 0) and outwards is +x.
      inner = centre + up * Vector3::Dot(mid - centre, up);
    }
    if (Vector3::Dot(Vector3::Cross(pb - pa, pc - pa), mid - inner) < 0.0f) std::swap(b, c);
    triangles_.insert(triangles_.end(), {a, b, c});
  }

  float s_;
  std::vector<Vector3> vertices_;
  std::vector<Color> colors_;
  std::vector<Vector2> uvs_;
  std::vector<Weight> weights_;
  std::vector<uint32_t> triangles_;
};

// ---------------------------------------------------------------------------------------------
// Proportions, in model units (a 1.8 m figure; kinds are scaled to their height).

struct Body {
  float s = 1.0f;  // Model units to metres.
  float leg = 0.87f;
  float armLength = 0.6f;
  float width = 0.27f;  // Shoulder half-width.
  float shoulderY = 0.25f;
  float headR = 0.17f;
  float headY = 0.52f;  // Head centre above the spine.
  // The extra 0.085 is the height of the ankle above the ground: the default leg gives 0.955, kind
  // 2 gives 0.705.
  float HipY() const { return leg + 0.085f; }
};

Body BodyOf(int kind) {
  Body b;
  // Returns before the style lookup, so the spectator keeps the defaults, with a scale of 1.
  if (kind == kSpectator) return b;
  const Level::Art::KindLook k = Level::Art::KindStyle(kind);
  // The figure is laid out 1.8 units tall, so a kind 0.9 m high gets a scale of 0.5.
  b.s = k.height / 1.8f;
  b.armLength = k.armLength;
  b.width = k.width;
  if (kind == 2) b.leg = 0.62f, b.shoulderY = 0.22f, b.headY = 0.48f;
  if (kind == 1 || kind == 2) b.headR = 0.2f;
  return b;
}

// Joint places at rest, in model units from the rig's root.
struct Joints {
  // Index 0 is the left side, at negative x, and index 1 the right.
  Vector3 hips, spine, neck, shoulder[2], elbow[2], wrist[2], hip[2], knee[2], ankle[2];
};

// Limbs hang straight down at rest, so a clip's angles count from a hanging arm or leg.
Joints JointsOf(const Body& b) {
  Joints j;
  j.hips = {0, b.HipY(), 0};
  j.spine = j.hips + Vector3(0, 0.3f, 0);
  // The head turns about a point just inside its lower edge. By default that is 0.3755 above the
  // spine, while the head's centre is at 0.52 and its lowest point at 0.35.
  j.neck = j.spine + Vector3(0, b.headY - b.headR * 0.85f, 0);
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -1.0f : 1.0f;
    j.shoulder[side] = j.spine + Vector3(x * b.width, b.shoulderY, 0);
    // Halfway down the arm, where Limb blends its two bones equally; the knee is placed the same
    // way. Moving one without the other would bend the limb beside its joint.
    j.elbow[side] = j.shoulder[side] + Vector3(0, -b.armLength * 0.5f, 0);
    j.wrist[side] = j.shoulder[side] + Vector3(0, -b.armLength, 0);
    j.hip[side] = j.hips + Vector3(x * 0.12f, 0, 0);
    j.knee[side] = j.hip[side] + Vector3(0, -b.leg * 0.5f, 0);
    j.ankle[side] = j.hip[side] + Vector3(0, -b.leg, 0);
  }
  return j;
}

// Gives each bone's place relative to its parent by subtracting joint places, which works because
// no bone is turned at rest. The parents used here must match the paths in BonePath. The default
// forearm, for example, lies at (0, -0.3, 0).
std::array<Vector3, kBoneCount> BonePositions(const Body& b) {
  const Joints j = JointsOf(b);
  std::array<Vector3, kBoneCount> p;
  p[kHips] = j.hips;
  p[kSpine] = j.spine - j.hips;
  p[kHead] = j.neck - j.spine;
  p[kArmL] = j.shoulder[0] - j.spine;
  p[kForearmL] = j.elbow[0] - j.shoulder[0];
  p[kArmR] = j.shoulder[1] - j.spine;
  p[kForearmR] = j.elbow[1] - j.shoulder[1];
  p[kLegL] = j.hip[0] - j.hips;
  p[kShinL] = j.knee[0] - j.hip[0];
  p[kLegR] = j.hip[1] - j.hips;
  p[kShinR] = j.knee[1] - j.hip[1];
  // Scaled to metres only now, by the same factor the mesh gets in Finish, so bones and skin stay
  // together.
  for (Vector3& v : p)
    v *= b.s;
  return p;
}

// The palette of the five kinds: white (vertex colours show as they are), and beside it the
// rainbow shirt's stripes, which the rainbow chest maps onto.
std::shared_ptr<Texture2D> KindPalette() {
  // Made at the first call and then shared by the kinds.
  static std::shared_ptr<Texture2D> tex = [] {
    const Color bands[] = {Color::FromHex(0x9b59d0), Color::FromHex(0x3c6fe8),
                           Color::FromHex(0x5cc25a), Color::FromHex(0xf2c53d),
                           Color::FromHex(0xf28c28), Color::FromHex(0xe8553c)};
    auto t = Texture2D::Create(8, 48);
    // Texels 0 to 3 of a row are white, the rest hold the stripe. A stripe is 8 rows high, so row
    // 24 starts band 3.
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 8; ++x)
        t->SetPixel(x, y, x < 4 ? Color32(255, 255, 255, 255) : Color32(bands[(y / 8) % 6]));
    // Smooth filtering would blur the stripes into each other and into the white half.
    t->filter = FilterMode::Point;
    t->name = "Human Palette";
    t->Apply();
    return t;
  }();
  return tex;
}

// ---------------------------------------------------------------------------------------------
// The five kinds.

void BuildFace(MeshBuilder& m, int kind, const Vector3& c, float r) {
  // Offsets and sizes are parts of the head's radius, so the face fits a head of any size. The
  // front is +z.
  const Color ink = Color::FromHex(0x1e1e24);
  for (float side : {-1.0f, 1.0f}) {
    if (kind == 1) {
      const Vector3 eye = c + Vector3(side * r * 0.38f, r * 0.18f, r * 0.8f);
      m.Ellipsoid(eye, Vector3(1, 1, 0.6f) * r * 0.3f, {Color::White()}, Weight::Rigid(kHead), 5,
                  4);
      // The pupil is centred at 0.96 of the radius and reaches 1.00, while the eyeball ends at
      // 0.98, so a thin slab of it stands out in front.
      m.Box(eye + Vector3(0, 0, r * 0.16f), Vector3(0.12f, 0.12f, 0.04f) * r, {ink},
            Weight::Rigid(kHead));
    } else {
      // At this place the round head's surface lies at about 0.91 of the radius. The box runs from
      // 0.8 to 1.0, so its back is sunk in and its front shows.
      m.Box(c + Vector3(side * r * 0.38f, r * 0.18f, r * 0.9f), Vector3(0.11f, 0.15f, 0.1f) * r,
            {ink}, Weight::Rigid(kHead));
    }
  }
  const Color mouth = kind == 1 ? Color::FromHex(0xe8553c) : Color::FromHex(0x8a3b2e);
  m.Box(c + Vector3(0, -r * 0.34f, r * 0.88f), Vector3(kind == 1 ? 0.45f : 0.28f, 0.07f, 0.08f) * r,
        {mouth}, Weight::Rigid(kHead));
}

// Puts the parts together in the rest pose of JointsOf, which the skeleton is built from as well.
// Limbs blend two bones; the other parts follow one bone rigidly. `kind` must be one of the five
// kinds, as it indexes the name table at the end.
std::shared_ptr<Mesh> KindMesh(int kind) {
  const Level::Art::KindLook k = Level::Art::KindStyle(kind);
  const Body b = BodyOf(kind);
  const Joints j = JointsOf(b);
  MeshBuilder m(b.s);
  // Legs with shoes; Huggy's feet are its own colour.
  const Color shoe = kind == 1 ? Level::Art::Shade(k.trousers, 0.75f)
                               : (kind == 4 ? Color::FromHex(0x9aa6b8) : Color::FromHex(0x2b2530));
  for (int side = 0; side < 2; ++side) {
    m.Limb(j.hip[side], j.ankle[side], 0.085f, side == 0 ? kLegL : kLegR,
           side == 0 ? kShinL : kShinR, {k.trousers});
    // There is no foot bone, so the shoe follows the shin. Its lowest point is 0.085 - 0.02 -
    // 0.055 = 0.01 above the ground.
    m.Ellipsoid(j.ankle[side] + Vector3(0, -0.02f, 0.05f), {0.085f, 0.055f, 0.135f}, {shoe},
                Weight::Rigid(side == 0 ? kShinL : kShinR), 6, 4);
  }
  // Bridges the space between the two legs, which start 0.12 to either side of the middle.
  m.Ellipsoid(j.hips + Vector3(0, 0.05f, 0), {0.2f, 0.12f, 0.13f}, {k.trousers},
              Weight::Rigid(kHips), 8, 4);
  // The chest.
  const Vector3 chest = j.spine + Vector3(0, 0.02f, 0);
  if (kind == 2) {
    m.Ellipsoid(chest, {0.39f, 0.4f, 0.33f}, {k.shirt}, Weight::Rigid(kSpine), 10, 7);
  } else if (kind == 4) {
    m.Box(chest, {0.25f, 0.31f, 0.17f}, {k.shirt}, Weight::Rigid(kSpine));
    // Reaches from z = -0.31 to -0.17, where the back of the chest box lies, so the two meet
    // without a gap.
    m.Box(chest + Vector3(0, 0.14f, -0.24f), {0.23f, 0.2f, 0.07f}, {k.accent},
          Weight::Rigid(kSpine));
  } else {
    // The profile's radii go up to 1 and are stretched by `rx` across and 0.15 in depth, which
    // makes a chest wider than it is deep.
    const float rx = k.width * 0.85f, half = 0.33f;
    std::vector<Vector2> profile;
    for (int i = 0; i <= 6; ++i) {
      const float phi = Mathf::PI * static_cast<float>(i) / 6.0f;
      profile.push_back(
          {i == 0 || i == 6 ? 0.0f : std::max(0.5f, std::sin(phi)), -half * std::cos(phi)});
    }
    // Rainbow's shirt takes its stripes from the palette, bottom to top.
    std::function<Vector2(float)> stripes;
    // Maps heights from -0.33 to 0.33 onto 0 to 1. The middle gives 0.5, which is row 24 of the
    // palette; u = 0.75 lies in its striped half.
    if (kind == 0) stripes = [half](float h) { return Vector2(0.75f, (h + half) / (2 * half)); };
    // For the other kinds `stripes` is empty, and Revolve falls back to the white texel. The
    // striped chest has white vertices so that the palette's colours are not tinted.
    m.Revolve(
        chest, Vector3::Up(), profile, 10, {rx, 0.15f}, {kind == 0 ? Color::White() : k.shirt},
        [](float) { return Weight::Rigid(kSpine); }, stripes);
  }
  // Arms, with hands in the skin colour (white gloves for From).
  for (int side = 0; side < 2; ++side) {
    m.Limb(j.shoulder[side], j.wrist[side], 0.07f, side == 0 ? kArmL : kArmR,
           side == 0 ? kForearmL : kForearmR, {kind == 0 ? Color::FromHex(0xf28c28) : k.shirt});
    // As with the shoes, there is no hand bone: the hand follows the forearm.
    m.Ellipsoid(j.wrist[side] + Vector3(0, -0.02f, 0), Vector3::One() * 0.075f,
                {kind == 3 ? Color::White() : k.skin},
                Weight::Rigid(side == 0 ? kForearmL : kForearmR), 6, 4);
  }
  // The head and what it wears.
  const float r = b.headR;
  // This is the head's centre. The bone it follows turns about the neck, which lies lower.
  const Vector3 head = j.spine + Vector3(0, b.headY, 0);
  const Weight h = Weight::Rigid(kHead);
  if (kind == 4) {
    m.Box(head, {0.18f, 0.17f, 0.18f}, {k.skin}, h);
    // The slab starts at 0.166 above the centre, just below the box's top at 0.17, so no gap shows
    // between them.
    m.Box(head + Vector3(0, 0.19f, 0), {0.195f, 0.024f, 0.195f}, {k.accent}, h);
    for (float side : {-1.0f, 1.0f})
      m.Box(head + Vector3(side * 0.08f, 0.03f, 0.18f), {0.03f, 0.035f, 0.01f},
            {Color::FromHex(0x1e1e24)}, h);
    m.Box(head + Vector3(0, -0.075f, 0.18f), {0.07f, 0.012f, 0.01f}, {Color::FromHex(0x3b6ea8)}, h);
  } else {
    m.Ellipsoid(head, Vector3::One() * r, {k.skin}, h, 10, 6);
    BuildFace(m, kind, head, r);
    if (kind == 0) {
      // Slightly wider than the head and moved up and back, so it covers the top and the rear but
      // stays behind the face.
      m.Ellipsoid(head + Vector3(0, 0.44f * r, -0.1f * r), {1.04f * r, 0.6f * r, 1.04f * r},
                  {k.accent}, h, 10, 5);
    } else if (kind == 3) {
      // The brim ends at 0.90 of the radius and the crown starts at 0.84, so they overlap. The
      // band is 0.97 wide against the crown's 0.95, which keeps it visible on the outside.
      m.Cylinder(head + Vector3(0, 0.84f * r, 0), 1.5f * r, 0.06f * r, {k.accent}, h);
      m.Cylinder(head + Vector3(0, 1.44f * r, 0), 0.95f * r, 0.6f * r, {k.accent}, h);
      m.Cylinder(head + Vector3(0, 1.0f * r, 0), 0.97f * r, 0.1f * r, {Color::FromHex(0xe8553c)},
                 h);
    } else if (kind == 1) {
      for (float side : {-1.0f, 1.0f})
        m.Ellipsoid(head + Vector3(side * 0.84f * r, 0.8f * r, 0), {0.28f * r, 0.42f * r, 0.2f * r},
                    {k.accent}, h, 6, 4);
    } else if (kind == 2) {
      m.Ellipsoid(head + Vector3(0, 1.2f * r, 0), {0.12f * r, 0.3f * r, 0.12f * r},
                  {Color::FromHex(0x2f7d43)}, h, 6, 4);
    }
  }
  // Indexed by kind, in the same order as the names in MakeModel.
  static const char* const kNames[] = {"Rainbow", "Huggy", "Willy", "From", "Toilet"};
  return m.Finish(std::string(kNames[kind]) + " Skin");
}

// The spectator: fewer sides, no face; each part's palette texel picks its colour per look.
enum SpectatorPart { kSkin, kShirt, kTrousers, kHair };
// Aims at the middle of a texel in a palette four wide: the shirt, part 1, gets u = 1.5 / 4 =
// 0.375. The order of the parts must match the columns in SpectatorPalettes.
Look Part(SpectatorPart part) {
  return {Color::White(), {(static_cast<float>(part) + 0.5f) / 4.0f, 0.5f}};
}

// The vertices are white, so the palette alone decides the colours and one mesh serves all the
// looks.
std::shared_ptr<Mesh> SpectatorMesh() {
  const Body b = BodyOf(kSpectator);
  const Joints j = JointsOf(b);
  MeshBuilder m(b.s);
  for (int side = 0; side < 2; ++side) {
    m.Limb(j.hip[side], j.ankle[side], 0.09f, side == 0 ? kLegL : kLegR,
           side == 0 ? kShinL : kShinR, Part(kTrousers), 4);
    m.Limb(j.shoulder[side], j.wrist[side], 0.075f, side == 0 ? kArmL : kArmR,
           side == 0 ? kForearmL : kForearmR, Part(kShirt), 4);
  }
  m.Box(j.spine + Vector3(0, 0.0f, 0), {0.24f, 0.33f, 0.14f}, Part(kShirt), Weight::Rigid(kSpine));
  m.Ellipsoid(j.spine + Vector3(0, b.headY, 0), Vector3::One() * 0.17f, Part(kSkin),
              Weight::Rigid(kHead), 6, 4);
  // A little larger than the head and set 0.06 higher and slightly back, so it shows over the top
  // and leaves the front free.
  m.Ellipsoid(j.spine + Vector3(0, b.headY + 0.06f, -0.02f), {0.18f, 0.12f, 0.18f}, Part(kHair),
              Weight::Rigid(kHead), 6, 3);
  return m.Finish("Spectator Skin");
}

// ---------------------------------------------------------------------------------------------
// Clips. Angles in degrees; a positive x turn swings a hanging limb backwards, a positive z turn
// swings it towards +x (so the left arm rises with negative z, the right with positive).

using Keys = std::vector<std::pair<float, Vector3>>;

// Keys of `euler` sampled from a function over one loop of `length` seconds, `steps` keys.
Keys Wave(float length, int steps, const std::function<Vector3(float phase)>& f) {
  // Writes steps + 1 keys, because both ends of the loop get one; a function with whole cycles
  // then ends where it began. With 2 seconds and 8 steps the keys are 0.25 s and 45 degrees apart.
  // `steps` must not be 0.
  Keys keys;
  for (int i = 0; i <= steps; ++i) {
    const float t = length * static_cast<float>(i) / static_cast<float>(steps);
    keys.emplace_back(t, f(2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(steps)));
  }
  return keys;
}

// The second key, with the same value, makes the track last as long as the clip.
Keys Hold(float length, const Vector3& v) {
  return {{0.0f, v}, {length, v}};
}

void Rotate(AnimationClip& c, int bone, const Keys& keys) {
  c.AddRotationTrack(BonePath(bone), keys, KeyInterpolation::Smooth);
}

// A position key replaces the bone's place under its parent, so callers add their offset to the
// rest position.
void Move(AnimationClip& c, int bone, const Keys& keys) {
  c.AddPositionTrack(BonePath(bone), keys, KeyInterpolation::Smooth);
}

// Keys every bone a clip leaves alone at its rest pose, so each clip is a whole pose: sampled one
// after another, no clip inherits the last one's limbs.
void Complete(AnimationClip& c, const std::array<Vector3, kBoneCount>& rest) {
  // Has to run after the clip's own tracks are added: it looks at which ones exist and takes the
  // length of its own keys from the clip. Rotation and position are tested separately, so a bone
  // that only turns still gets its place.
  for (int bone = 0; bone < kBoneCount; ++bone) {
    bool rotated = false, moved = false;
    for (const AnimationTrack& t : c.Tracks()) {
      if (t.path != BonePath(bone)) continue;
      rotated = rotated || t.property == AnimatedProperty::LocalRotation;
      moved = moved || t.property == AnimatedProperty::LocalPosition;
    }
    // Zero is the rest rotation, since BuildRig places the bones without turning them.
    if (!rotated) Rotate(c, bone, Hold(c.Length(), Vector3::Zero()));
    if (!moved) Move(c, bone, Hold(c.Length(), rest[static_cast<size_t>(bone)]));
  }
}

// The rest positions are already in metres, so heights written here in model units are multiplied
// by `s`.
std::vector<std::shared_ptr<AnimationClip>> KindClips(const std::array<Vector3, kBoneCount>& rest,
                                                      float s) {
  const Vector3 hips = rest[kHips];
  const auto bob = [&](float length, int cycles, float height) {
    // Lifts the hips from rest to `height` and back, never below rest. With 2 cycles there are 8
    // keys, and the one at 90 degrees already has the full height. Four keys a cycle are enough to
    // hit each high and low point.
    return Wave(length, 4 * cycles, [=](float p) {
      return hips + Vector3(0, height * 0.5f * (1.0f - std::cos(p * cycles)), 0);
    });
  };
  std::vector<std::shared_ptr<AnimationClip>> clips;

  auto idle = std::make_shared<AnimationClip>(kIdle, true);
  const float li = 2.0f;
  Rotate(*idle, kSpine, Wave(li, 8, [](float p) { return Vector3(2.0f * std::sin(p), 0, 0); }));
  // The nod to the side runs twice as fast as the turn; keys every 45 degrees still catch its
  // peaks.
  Rotate(*idle, kHead, Wave(li, 8, [](float p) {
    return Vector3(0, 12.0f * std::sin(p), 2.0f * std::sin(2 * p));
  }));
  // The arms stay 3 to 9 degrees out from the body, with opposite signs so that both move outwards
  // together.
  Rotate(*idle, kArmL,
         Wave(li, 8, [](float p) { return Vector3(0, 0, -6.0f - 3.0f * std::sin(p)); }));
  Rotate(*idle, kArmR,
         Wave(li, 8, [](float p) { return Vector3(0, 0, 6.0f + 3.0f * std::sin(p)); }));
  Rotate(*idle, kForearmL, Hold(li, {-10, 0, 0}));
  Rotate(*idle, kForearmR, Hold(li, {-10, 0, 0}));
  Move(*idle, kHips, bob(li, 1, 0.012f * s));
  clips.push_back(idle);

  // Short steps: the humans walk at a tenth of a metre a second.
  auto walk = std::make_shared<AnimationClip>(kWalk, true);
  const float lw = 1.0f;
  // The legs are half a loop apart: at the start the left is 16 degrees forward and the right 16
  // degrees back.
  Rotate(*walk, kLegL, Wave(lw, 8, [](float p) { return Vector3(-16.0f * std::cos(p), 0, 0); }));
  Rotate(*walk, kLegR, Wave(lw, 8, [](float p) { return Vector3(16.0f * std::cos(p), 0, 0); }));
  // The max keeps the knee bending one way. The left goes from 6 to 24 degrees and back in the
  // first half of the loop and rests at 6 in the second, when the right bends.
  Rotate(*walk, kShinL, Wave(lw, 8, [](float p) {
    return Vector3(6.0f + 18.0f * std::max(0.0f, std::sin(p)), 0, 0);
  }));
  Rotate(*walk, kShinR, Wave(lw, 8, [](float p) {
    return Vector3(6.0f + 18.0f * std::max(0.0f, -std::sin(p)), 0, 0);
  }));
  // Each arm swings against the leg on its own side: the left arm is back while the left leg is
  // forward.
  Rotate(*walk, kArmL, Wave(lw, 8, [](float p) { return Vector3(14.0f * std::cos(p), 0, -6); }));
  Rotate(*walk, kArmR, Wave(lw, 8, [](float p) { return Vector3(-14.0f * std::cos(p), 0, 6); }));
  Rotate(*walk, kForearmL, Hold(lw, {-18, 0, 0}));
  Rotate(*walk, kForearmR, Hold(lw, {-18, 0, 0}));
  Rotate(*walk, kSpine, Wave(lw, 8, [](float p) { return Vector3(3, 5.0f * std::cos(p), 0); }));
  // Two rises in a loop, one for each step. The hips are lowest when the legs are spread and
  // highest when they pass each other.
  Move(*walk, kHips, bob(lw, 2, 0.02f * s));
  clips.push_back(walk);

  auto wave = std::make_shared<AnimationClip>(kWave, true);
  const float lv = 1.0f;
  Rotate(*wave, kArmR, Hold(lv, {0, 0, 150}));
  // Two swings of the raised forearm in each loop, up to 28 degrees to either side.
  Rotate(*wave, kForearmR,
         Wave(lv, 8, [](float p) { return Vector3(0, 0, 28.0f * std::sin(2 * p)); }));
  Rotate(*wave, kArmL, Hold(lv, {0, 0, -7}));
  Rotate(*wave, kForearmL, Hold(lv, {-10, 0, 0}));
  // Four steps put the keys at quarter turns, exactly where a single sine has its peaks.
  Rotate(*wave, kSpine, Wave(lv, 4, [](float p) { return Vector3(0, 0, -3.0f + std::sin(p)); }));
  Rotate(*wave, kHead, Wave(lv, 4, [](float p) { return Vector3(0, 0, 6.0f * std::sin(p)); }));
  Move(*wave, kHips, Hold(lv, hips));
  clips.push_back(wave);

  auto panic = std::make_shared<AnimationClip>(kPanic, true);
  const float lp = 0.8f;
  // Both arms add the same sign, so they sway to one side together: when the left is at -125 the
  // right is at 175. The forearms below have opposite signs and mirror each other.
  Rotate(*panic, kArmL,
         Wave(lp, 8, [](float p) { return Vector3(-10, 0, -150.0f + 25.0f * std::sin(2 * p)); }));
  Rotate(*panic, kArmR,
         Wave(lp, 8, [](float p) { return Vector3(-10, 0, 150.0f + 25.0f * std::sin(2 * p)); }));
  Rotate(*panic, kForearmL,
         Wave(lp, 8, [](float p) { return Vector3(0, 0, -20.0f * std::sin(2 * p)); }));
  Rotate(*panic, kForearmR,
         Wave(lp, 8, [](float p) { return Vector3(0, 0, 20.0f * std::sin(2 * p)); }));
  // The thigh lifts forward in one half of the loop while the shin of the same leg folds back,
  // then the other leg follows. The two bounces of the hips match the two lifts.
  Rotate(*panic, kLegL,
         Wave(lp, 8, [](float p) { return Vector3(-25.0f * std::max(0.0f, std::sin(p)), 0, 0); }));
  Rotate(*panic, kLegR,
         Wave(lp, 8, [](float p) { return Vector3(-25.0f * std::max(0.0f, -std::sin(p)), 0, 0); }));
  Rotate(*panic, kShinL,
         Wave(lp, 8, [](float p) { return Vector3(45.0f * std::max(0.0f, std::sin(p)), 0, 0); }));
  Rotate(*panic, kShinR,
         Wave(lp, 8, [](float p) { return Vector3(45.0f * std::max(0.0f, -std::sin(p)), 0, 0); }));
  Rotate(*panic, kHead,
         Wave(lp, 8, [](float p) { return Vector3(-8, 25.0f * std::sin(2 * p), 0); }));
  Move(*panic, kHips, bob(lp, 2, 0.05f * s));
  clips.push_back(panic);

  auto struggle = std::make_shared<AnimationClip>(kStruggle, true);
  const float ls = 0.8f;
  Rotate(*struggle, kArmL,
         Wave(ls, 8, [](float p) { return Vector3(0, 0, -130.0f + 25.0f * std::sin(2 * p)); }));
  Rotate(*struggle, kArmR,
         Wave(ls, 8, [](float p) { return Vector3(0, 0, 130.0f + 25.0f * std::sin(2 * p)); }));
  Rotate(*struggle, kForearmL, Wave(ls, 8, [](float p) {
    return Vector3(-30.0f * std::max(0.0f, std::sin(2 * p)), 0, 0);
  }));
  Rotate(*struggle, kForearmR, Wave(ls, 8, [](float p) {
    return Vector3(-30.0f * std::max(0.0f, -std::sin(2 * p)), 0, 0);
  }));
  // Three kicks in a loop need 12 steps: the keys are then 90 degrees of a kick apart and hit its
  // peaks. With 8 steps they would be 135 degrees apart and miss some.
  Rotate(*struggle, kLegL,
         Wave(ls, 12, [](float p) { return Vector3(-35.0f * std::sin(3 * p), 0, -8); }));
  Rotate(*struggle, kLegR,
         Wave(ls, 12, [](float p) { return Vector3(35.0f * std::sin(3 * p), 0, 8); }));
  // A cosine against the thigh's sine, so the knee is bent most as the thigh passes the middle.
  Rotate(*struggle, kShinL, Wave(ls, 12, [](float p) {
    return Vector3(30.0f * std::max(0.0f, std::cos(3 * p)), 0, 0);
  }));
  Rotate(*struggle, kShinR, Wave(ls, 12, [](float p) {
    return Vector3(30.0f * std::max(0.0f, -std::cos(3 * p)), 0, 0);
  }));
  Rotate(*struggle, kHead, Wave(ls, 8, [](float p) {
    return Vector3(0, 20.0f * std::sin(2 * p), 8.0f * std::sin(p));
  }));
  Move(*struggle, kHips, Hold(ls, hips));
  clips.push_back(struggle);

  // On the cage's floor, legs forward, arms on the knees, looking about.
  auto sit = std::make_shared<AnimationClip>(kSit, true);
  const float lt = 1.6f;
  // The height is set outright rather than as an offset: the hips drop to 0.16 model units above
  // the ground, whatever the kind's leg length.
  const Vector3 seated = Vector3(hips.x, 0.16f * s, hips.z - 0.05f * s);
  Move(*sit, kHips, Hold(lt, seated));
  // At -84 degrees the thighs point almost level to the front; the shins turn back by 12, which
  // leaves a slight bend at the knee.
  Rotate(*sit, kLegL, Hold(lt, {-84, -8, 0}));
  Rotate(*sit, kLegR, Hold(lt, {-84, 8, 0}));
  Rotate(*sit, kShinL, Hold(lt, {12, 0, 0}));
  Rotate(*sit, kShinR, Hold(lt, {12, 0, 0}));
  Rotate(*sit, kSpine, Wave(lt, 8, [](float p) { return Vector3(12, 0, 3.0f * std::sin(p)); }));
  Rotate(*sit, kArmL, Hold(lt, {-45, 0, -8}));
  Rotate(*sit, kArmR, Hold(lt, {-45, 0, 8}));
  Rotate(*sit, kForearmL, Hold(lt, {-25, 0, 0}));
  Rotate(*sit, kForearmR, Hold(lt, {-25, 0, 0}));
  Rotate(*sit, kHead, Wave(lt, 8, [](float p) { return Vector3(-6, 18.0f * std::sin(p), 0); }));
  clips.push_back(sit);
  // Done once all clips have their own tracks, so none is filled in too early.
  for (const auto& c : clips)
    Complete(*c, rest);
  return clips;
}

// Takes no scale, because the spectator's body has a scale of 1 and its model units are metres.
std::vector<std::shared_ptr<AnimationClip>> SpectatorClips(
    const std::array<Vector3, kBoneCount>& rest) {
  const Vector3 hips = rest[kHips];
  std::vector<std::shared_ptr<AnimationClip>> clips;
  auto idle = std::make_shared<AnimationClip>(kIdle, true);
  Rotate(*idle, kSpine, Wave(2.0f, 8, [](float p) { return Vector3(0, 0, 3.0f * std::sin(p)); }));
  Rotate(*idle, kHead, Wave(2.0f, 8, [](float p) { return Vector3(0, 10.0f * std::sin(p), 0); }));
  Rotate(*idle, kArmL, Hold(2.0f, {0, 0, -8}));
  Rotate(*idle, kArmR, Hold(2.0f, {0, 0, 8}));
  clips.push_back(idle);
  // Arms up and a hop.
  auto cheer = std::make_shared<AnimationClip>(kCheer, false);
  // Starts and ends at the 8 degrees at which idle holds the arms, so the change between the clips
  // has no jump in the arms.
  const Keys armL = {
      {0, {0, 0, -8}}, {0.25f, {0, 0, -160}}, {0.75f, {0, 0, -150}}, {1.0f, {0, 0, -8}}};
  Keys armR;
  // The right arm is the left one with its z turn reversed, so the two need not be kept equal by
  // hand.
  for (const auto& [t, v] : armL)
    armR.emplace_back(t, Vector3(v.x, v.y, -v.z));
  Rotate(*cheer, kArmL, armL);
  Rotate(*cheer, kArmR, armR);
  // Up 0.18 by 0.3 s and down again at 0.55 s. The last key keeps the hips at rest until the arms
  // have come down at 1 s.
  Move(*cheer, kHips,
       {{0, hips}, {0.3f, hips + Vector3(0, 0.18f, 0)}, {0.55f, hips}, {1.0f, hips}});
  // Only the left leg bends, and it is bent most at the top of the hop.
  Rotate(*cheer, kLegL, {{0, {0, 0, 0}}, {0.3f, {-20, 0, 0}}, {0.55f, {0, 0, 0}}});
  Rotate(*cheer, kShinL, {{0, {0, 0, 0}}, {0.3f, {30, 0, 0}}, {0.55f, {0, 0, 0}}});
  clips.push_back(cheer);
  auto wave = std::make_shared<AnimationClip>(kWave, false);
  Rotate(*wave, kArmR,
         {{0, {0, 0, 8}}, {0.2f, {0, 0, 150}}, {0.8f, {0, 0, 150}}, {1.0f, {0, 0, 8}}});
  Rotate(*wave, kForearmR,
         Wave(1.0f, 8, [](float p) { return Vector3(0, 0, 30.0f * std::sin(2 * p)); }));
  Rotate(*wave, kArmL, Hold(1.0f, {0, 0, -8}));
  clips.push_back(wave);
  for (const auto& c : clips)
    Complete(*c, rest);
  return clips;
}

// Expects a kind already clamped by Model, since it indexes the name table. The bone positions
// come first because the clips are built from them. The name is also used for the bake's files and
// the world's asset, so changing it separates a model from its bake.
HumanModel MakeModel(int kind) {
  HumanModel model;
  static const char* const kNames[] = {"Rainbow", "Huggy", "Willy", "From", "Toilet", "Spectator"};
  model.name = kNames[kind];
  const Body b = BodyOf(kind);
  model.bonePositions = BonePositions(b);
  // The spectator leaves here without any rotation clips; its first palette is the default look.
  if (kind == kSpectator) {
    model.mesh = SpectatorMesh();
    model.palette = SpectatorPalettes().front();
    model.clips = SpectatorClips(model.bonePositions);
    return model;
  }
  model.mesh = KindMesh(kind);
  model.palette = KindPalette();
  model.clips = KindClips(model.bonePositions, b.s);
  // Dropped in the cage on its side, it rolls up into sitting.
  RotationClip sitUp;
  sitUp.name = kSitUp;
  // The same clip at both ends keeps the sitting pose while the whole rig turns from 90 degrees to
  // upright in half a second.
  for (const auto& c : model.clips)
    if (c->Name() == kSit) sitUp.clipFrom = sitUp.clipTo = c;
  sitUp.fromEuler = {0, 0, 90};
  sitUp.toEuler = {0, 0, 0};
  sitUp.duration = 0.5f;
  model.rotations.push_back(sitUp);
  return model;
}

}  // namespace

// The entries stand in the order of the bone numbers, and each parent comes before its children;
// BuildRig relies on both. A number out of range gives an empty path.
const std::string& BonePath(int bone) {
  static const std::string paths[kBoneCount] = {
      "Hips",
      "Hips/Spine",
      "Hips/Spine/Head",
      "Hips/Spine/Arm L",
      "Hips/Spine/Arm L/Forearm L",
      "Hips/Spine/Arm R",
      "Hips/Spine/Arm R/Forearm R",
      "Hips/Leg L",
      "Hips/Leg L/Shin L",
      "Hips/Leg R",
      "Hips/Leg R/Shin R",
  };
  static const std::string none;
  return bone >= 0 && bone < kBoneCount ? paths[bone] : none;
}

const HumanModel& Model(int kind) {
  static HumanModel models[kKindCount + 1];
  const int k = std::clamp(kind, 0, kSpectator);
  // The mesh shows whether an entry has been built. Building on first use means a kind that is not
  // asked for costs nothing, and the static array keeps returned references valid.
  if (!models[k].mesh) models[k] = MakeModel(k);
  return models[k];
}

const std::vector<std::shared_ptr<Texture2D>>& SpectatorPalettes() {
  static const std::vector<std::shared_ptr<Texture2D>> palettes = [] {
    // Skin, shirt, trousers, hair.
    const uint32_t looks[][4] = {
        {0xf5c99b, 0xe8553c, 0x2d3142, 0x5a3a22}, {0xc68a5a, 0x3c6fe8, 0x3b4a8c, 0x1e1e24},
        {0xf1d1b5, 0xffd23f, 0x2f7d43, 0xd9a441}, {0x8d5a3a, 0xffffff, 0x2d3142, 0x1e1e24},
        {0xf5c99b, 0x27c46b, 0x5e3c22, 0x8a3b2e}, {0xe0ac7e, 0x9b59d0, 0x2a5fba, 0x2b2530},
        {0xc68a5a, 0xf28c28, 0x1e1e24, 0x5a3a22}, {0xf1d1b5, 0x17a2b8, 0x3b4a8c, 0xe8c070},
    };
    std::vector<std::shared_ptr<Texture2D>> out;
    for (const auto& look : looks) {
      auto t = Texture2D::Create(4, 1);
      // Column i holds the colour of part i, the order Part counts on.
      for (int i = 0; i < 4; ++i)
        t->SetPixel(i, 0, Color32(Color::FromHex(look[i])));
      t->filter = FilterMode::Point;
      t->name = "Spectator Palette";
      t->Apply();
      out.push_back(t);
    }
    return out;
  }();
  return palettes;
}

// Builds the bones, hangs the skin beside them and binds the two in the rest pose. The object
// names must give the paths in BonePath, because the clips' tracks address the bones by them.
GameObject* BuildRig(const HumanModel& model, Transform* parent) {
  GameObject* root = GameObject::Create("Rig " + model.name, parent);
  // Kept in bone-number order, since the mesh's weights refer to bones by these numbers.
  std::vector<Transform*> bones(kBoneCount, nullptr);
  for (int i = 0; i < kBoneCount; ++i) {
    const std::string& path = BonePath(i);
    const size_t cut = path.rfind('/');
    // For "Hips/Spine/Arm L" the parent is found at "Hips/Spine" and the new object is named "Arm
    // L". "Hips" has no slash and goes directly under the root.
    Transform* under = cut == std::string::npos ? root->GetTransform()
                                                : root->GetTransform()->Find(path.substr(0, cut));
    GameObject* bone =
        GameObject::Create(cut == std::string::npos ? path : path.substr(cut + 1), under);
    bone->GetTransform()->SetLocalPosition(model.bonePositions[static_cast<size_t>(i)]);
    bones[static_cast<size_t>(i)] = bone->GetTransform();
  }
  GameObject* skin = GameObject::Create("Skin", root->GetTransform());
  // Undoes the shift made in Finish. It has to be in place before BindPose, or the skin would be
  // bound away from its bones.
  skin->GetTransform()->SetLocalPosition({0, Level::Art::kWaistHeight, 0});
  auto* renderer = skin->AddComponent<SkinnedMeshRenderer>();
  // Each rig binds its own copy, so its bind poses are its own.
  auto mesh = std::make_shared<Mesh>(*model.mesh);
  // Bones and mesh are set before BindPose, while the rig still stands at rest; a pose applied
  // earlier would become the rest pose of the skin.
  renderer->SetBones(bones);
  renderer->SetSharedMesh(mesh);
  renderer->BindPose();
  auto material = Material::Create(model.name + " Skin", Color::White());
  material->SetMainTexture(model.palette);
  renderer->SetSharedMaterial(material);
  return root;
}

}  // namespace Content::Humans
