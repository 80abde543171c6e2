// Soft shadows on the ground: a dark disc drawn once, laid under the movers (humans, the claw, the
// cars) as blobs that follow them, and under the props as one mesh per level.
#include <algorithm>
#include <cmath>

#include "content/game/level_art.hpp"
#include "engine/render/texture.hpp"
#include "game/effects/blob_shadow.hpp"

namespace Content::Level::Art {

using namespace Engine;

namespace {

// Black, fully dark in the middle and fading out smoothly to the rim.
std::shared_ptr<Texture2D> Disc() {
  // Painted on the first call and shared from then on by every shadow material.
  static const std::shared_ptr<Texture2D> tex = [] {
    constexpr int kSize = 64;
    auto t = Texture2D::Create(kSize, kSize, Color32(0, 0, 0, 0));
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        // Maps pixel centres to -1..1, so the disc is symmetric: x = 0 gives about -0.984 and x =
        // 63 about 0.984.
        const float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        // Full darkness holds out to r = 0.3 and reaches zero at r = 1; the clamp keeps the
        // corners, where r exceeds 1, clear. The next line smooths the ramp so neither end shows
        // an edge: r = 0.65 gives k = 0.5 and half alpha.
        const float k = std::clamp((1.0f - r) / 0.7f, 0.0f, 1.0f);
        const float a = k * k * (3.0f - 2.0f * k);
        t->SetPixel(x, y, Color32(0, 0, 0, static_cast<uint8_t>(std::lround(a * 255))));
      }
    t->Apply();
    t->name = "Shadow Disc";
    return t;
  }();
  return tex;
}

// Each call makes a new material around the shared disc, so callers that want to share one must
// keep it.
std::shared_ptr<Material> ShadowMaterial(float opacity) {
  auto m = Material::Create("Shadow", Color(0, 0, 0, opacity), false);
  m->SetMainTexture(Disc());
  m->SetTransparent(true);
  return m;
}

const std::shared_ptr<Mesh>& Flat() {
  static auto m = Mesh::CreatePlane(1.0f, 1);
  return m;
}

}  // namespace

void AddBlobShadow(GameObject* caster, float radius, float restHeight) {
  // One material serves all blob shadows, so changing it through one caster changes every other.
  static const std::shared_ptr<Material> material = ShadowMaterial(1.0f);
  auto* shadow = caster->AddComponent<Velora::BlobShadow>();
  shadow->material = material;
  shadow->mesh = Flat();
  shadow->radius = radius;
  shadow->restHeight = restHeight;
}

// Only records the spot; a mesh that Build has already made does not change.
void PropShadows::Add(const Vector3& centre, Vector2 size, float yaw) {
  spots_.push_back({centre, size, yaw});
}

GameObject* PropShadows::Build(Transform* parent) const {
  // With no spots there is no object at all, and the caller gets null.
  if (spots_.empty()) return nullptr;
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Prop Shadows";
  const Vector2 corners[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  for (const Spot& s : spots_) {
    // Index of this spot's first corner. Each spot adds four vertices, so the third starts at 8
    // and its triangles are 8, 9, 10 and 8, 10, 11.
    const auto base = static_cast<uint32_t>(mesh->vertices.size());
    const Quaternion turn = Quaternion::Euler(0, s.yaw, 0);
    for (const Vector2& c : corners) {
      // The corner is scaled before it is turned, so the rectangle keeps its shape and rotates
      // about its own centre. The lift comes last and raises it off the ground it would otherwise
      // coincide with.
      mesh->vertices.push_back(s.centre + turn * Vector3(c.x * s.size.x, 0.0f, c.y * s.size.y) +
                               Vector3(0, Velora::BlobShadow::kLift, 0));
      mesh->normals.push_back(Vector3::Up());
      mesh->uv.push_back({c.x + 0.5f, c.y + 0.5f});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
      mesh->triangles.push_back(base + i);
  }
  mesh->MarkChanged();
  GameObject* go = GameObject::Create("Prop Shadows", parent);
  go->AddComponent<MeshFilter>()->SetMesh(mesh);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(ShadowMaterial(0.32f));
  return go;
}

}  // namespace Content::Level::Art
