// Paintable textures and the painters.
#include "engine/paint/paint.hpp"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera.hpp"
#include "engine/core/base64.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/paint/texel_map.hpp"
#include "engine/render/render.hpp"

namespace Engine {

namespace {

// Saved images larger than this on a side are refused: no paintable is made that big.
constexpr int kMaxSavedSide = 4096;

uint8_t Mix(uint8_t under, float over, float k) {
  const float v = under + (over * 255.0f - under) * k;
  return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
}

void Blend(Color32& px, const Color& c, float k) {
  px.r = Mix(px.r, c.r, k);
  px.g = Mix(px.g, c.g, k);
  px.b = Mix(px.b, c.b, k);
  px.a = Mix(px.a, 1.0f, k);
}

// The distance from `p` to the box, 0 inside.
float DistanceToBounds(const Bounds& b, const Vector3& p) {
  const Vector3 lo = b.Min(), hi = b.Max();
  const Vector3 q = Vector3::Max(lo, Vector3::Min(p, hi));
  return (p - q).Magnitude();
}

// `pixels` (w x h) resampled to `into`'s size, nearest texel.
void Resample(const Texture2D& from, Texture2D& into) {
  std::vector<Color32>& out = into.MutablePixels();
  for (int y = 0; y < into.Height(); ++y)
    for (int x = 0; x < into.Width(); ++x)
      out[static_cast<size_t>(y) * into.Width() + x] =
          from.GetPixel(x * from.Width() / into.Width(), y * from.Height() / into.Height());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Paintable texture.

const std::vector<PaintableTexture*>& PaintableTexture::Enabled() {
  return PaintModule::Get().enabled;
}

void PaintableTexture::OnEnable() {
  if (registered_) return;
  PaintModule::Get().enabled.push_back(this);
  registered_ = true;
}

void PaintableTexture::OnDisable() {
  if (!registered_) return;
  std::erase(PaintModule::Get().enabled, this);
  registered_ = false;
}

void PaintableTexture::OnDestroy() {
  OnDisable();
}

MeshRenderer* PaintableTexture::Renderer() const {
  return GetComponent<MeshRenderer>();
}

std::shared_ptr<Texture2D> PaintableTexture::GetMainTexture() const {
  MeshRenderer* r = Renderer();
  auto material = r != nullptr ? r->GetSharedMaterial() : nullptr;
  return material ? material->GetMainTexture() : nullptr;
}

void PaintableTexture::Awake() {
  TakeTint();
}

void PaintableTexture::TakeTint() {
  if (tintTaken_) return;
  MeshRenderer* r = Renderer();
  if (auto material = r != nullptr ? r->GetSharedMaterial() : nullptr) {
    tint_ = material->GetColor();
    tintTaken_ = true;
  }
}

void PaintableTexture::SetMainTexture(std::shared_ptr<Texture2D> texture) {
  TakeTint();
  MeshRenderer* r = Renderer();
  auto material = r != nullptr ? r->GetMaterial() : nullptr;
  if (!material) return;
  material->SetMainTexture(std::move(texture));
  // The material shows its own colour again, which the paint texture had taken in.
  material->SetColor(tint_);
}

bool PaintableTexture::IsActivated() const {
  return texture_ && GetMainTexture() == texture_;
}

bool PaintableTexture::Activate() {
  if (IsActivated()) return true;
  MeshRenderer* r = Renderer();
  auto material = r != nullptr ? r->GetMaterial() : nullptr;
  if (!material) {
    Log::Warning("The paintable '" + GetName() + "' has no renderer with a material to paint");
    return false;
  }
  TakeTint();
  const int w = std::max(1, width), h = std::max(1, height);
  if (!texture_ || texture_->Width() != w || texture_->Height() != h) {
    texture_ = Texture2D::Create(w, h);
    texture_->name = GetName() + " Paint";
  }
  std::vector<Color32>& px = texture_->MutablePixels();
  const std::shared_ptr<Texture2D> source = material->GetMainTexture();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Color base =
          source ? source->GetPixelBilinear((x + 0.5f) / w, (y + 0.5f) / h) : Color::White();
      px[static_cast<size_t>(y) * w + x] = Color32(base * tint_);
    }
  texture_->Apply();
  material->SetMainTexture(texture_);
  material->SetColor(Color::White());
  return true;
}

bool PaintableTexture::Save() {
  if (saveName_.empty()) {
    Log::Warning("The paintable '" + GetName() + "' has no save name; nothing saved");
    return false;
  }
  if (!IsActivated()) {
    Log::Warning("The paintable '" + GetName() + "' is not active; '" + saveName_ + "' not saved");
    return false;
  }
  Prefs::SetString(saveName_, Base64::Encode(texture_->EncodePNG()));
  return Prefs::Save();
}

bool PaintableTexture::Load() {
  if (saveName_.empty()) return false;
  const std::string text = Prefs::GetString(saveName_);
  if (text.empty()) return false;
  std::string png;
  if (!Base64::Decode(text, png)) {
    Log::Warning("The saved paint '" + saveName_ + "' is not valid Base64; not loaded");
    return false;
  }
  std::string error;
  auto image = Texture2D::Decode(png, &error, kMaxSavedSide);
  if (!image) {
    Log::Warning("The saved paint '" + saveName_ + "' is not an image (" + error + "); not loaded");
    return false;
  }
  if (!Activate()) return false;
  if (image->Width() == texture_->Width() && image->Height() == texture_->Height())
    texture_->MutablePixels() = image->Pixels();
  else
    Resample(*image, *texture_);
  texture_->Apply();
  return true;
}

void PaintableTexture::ClearSave() {
  if (saveName_.empty() || !Prefs::HasKey(saveName_)) return;
  Prefs::DeleteKey(saveName_);
  Prefs::Save();
}

bool PaintableTexture::HasSave() const {
  return !saveName_.empty() && !Prefs::GetString(saveName_).empty();
}

Bounds PaintableTexture::GetWorldBounds() const {
  MeshRenderer* r = Renderer();
  return r != nullptr ? r->GetWorldBounds() : Bounds();
}

const TexelMap* PaintableTexture::Map() {
  MeshRenderer* r = Renderer();
  std::shared_ptr<Mesh> mesh = r != nullptr ? r->GetMesh() : nullptr;
  if (!mesh || !texture_) return nullptr;
  const int w = texture_->Width(), h = texture_->Height();
  if (!map_ || map_->mesh.lock() != mesh || map_->meshVersion != mesh->Version() ||
      map_->width != w || map_->height != h)
    map_ = PaintModule::Get().MapFor(mesh, w, h);
  return map_.get();
}

template <class Shade>
bool PaintableTexture::Stroke(const Vector3& center, float radius, Shade&& shade) {
  if (radius <= 0.0f || !Activate()) return false;
  const TexelMap* map = Map();
  if (map == nullptr || map->Count() == 0) return false;
  const Matrix4x4& toWorld = GetTransform()->LocalToWorldMatrix();
  const Matrix4x4 toLocal = toWorld.Inverse();
  // The brush's box in local space: each local axis reaches as far as the inverse's row.
  const Vector3 c = toLocal.MultiplyPoint3x4(center);
  Vector3 reach;
  for (int i = 0; i < 3; ++i)
    reach[i] = radius * std::sqrt(toLocal(i, 0) * toLocal(i, 0) + toLocal(i, 1) * toLocal(i, 1) +
                                  toLocal(i, 2) * toLocal(i, 2));
  const float r2 = radius * radius;
  std::vector<Color32>& px = texture_->MutablePixels();
  const int w = texture_->Width();
  int firstRow = texture_->Height(), lastRow = -1;
  map->ForEachNear(c - reach, c + reach, [&](uint32_t i) {
    const Vector3& p = map->position[i];
    const Vector3 world(
        toWorld.m[0] * p.x + toWorld.m[4] * p.y + toWorld.m[8] * p.z + toWorld.m[12],
        toWorld.m[1] * p.x + toWorld.m[5] * p.y + toWorld.m[9] * p.z + toWorld.m[13],
        toWorld.m[2] * p.x + toWorld.m[6] * p.y + toWorld.m[10] * p.z + toWorld.m[14]);
    const float d2 = (world - center).SqrMagnitude();
    if (d2 > r2) return;
    Color color;
    const float k = shade(world, d2, map->normal[i], toLocal, color);
    if (k <= 0.0f) return;
    const uint32_t t = map->texel[i];
    Blend(px[t], color, std::min(1.0f, k));
    const int row = static_cast<int>(t) / w;
    firstRow = std::min(firstRow, row);
    lastRow = std::max(lastRow, row);
  });
  if (lastRow < 0) return false;
  texture_->ApplyRows(firstRow, lastRow);
  return true;
}

bool PaintableTexture::PaintSphere(const Vector3& center, float radius, const Color& color,
                                   float hardness) {
  const float inner = std::clamp(hardness, 0.0f, 0.999f);
  return Stroke(center, radius,
                [&](const Vector3&, float d2, const Vector3&, const Matrix4x4&, Color& out) {
                  out = color;
                  const float d = std::sqrt(d2) / radius;
                  if (d <= inner) return color.a;
                  const float t = (1.0f - d) / (1.0f - inner);
                  return color.a * t * t * (3.0f - 2.0f * t);
                });
}

bool PaintableTexture::PaintDecal(const Vector3& point, const Vector3& direction, const Vector3& up,
                                  float radius, const Texture2D& image, const Color& color) {
  const Vector3 forward = direction.Normalized();
  Vector3 right = Vector3::Cross(up, forward);
  if (right.SqrMagnitude() < 1e-8f) right = Vector3::Cross(Vector3::Forward(), forward);
  if (right.SqrMagnitude() < 1e-8f) right = Vector3::Right();
  right = right.Normalized();
  const Vector3 top = Vector3::Cross(forward, right);
  const float scale = 0.5f / radius;
  return Stroke(point, radius,
                [&](const Vector3& world, float, const Vector3& localNormal,
                    const Matrix4x4& toLocal, Color& out) {
                  // Normals go to world space by the inverse's transpose.
                  const Vector3 n(toLocal(0, 0) * localNormal.x + toLocal(1, 0) * localNormal.y +
                                      toLocal(2, 0) * localNormal.z,
                                  toLocal(0, 1) * localNormal.x + toLocal(1, 1) * localNormal.y +
                                      toLocal(2, 1) * localNormal.z,
                                  toLocal(0, 2) * localNormal.x + toLocal(1, 2) * localNormal.y +
                                      toLocal(2, 2) * localNormal.z);
                  const float facing = -Vector3::Dot(n.Normalized(), forward);
                  if (facing <= 0.0f) return 0.0f;
                  const Vector3 rel = world - point;
                  const float u = Vector3::Dot(rel, right) * scale + 0.5f;
                  const float v = Vector3::Dot(rel, top) * scale + 0.5f;
                  if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) return 0.0f;
                  const Color s = image.GetPixelBilinear(u, v);
                  out = Color(s.r * color.r, s.g * color.g, s.b * color.b, 1.0f);
                  // Grazing surfaces take less, so silhouettes do not end in a hard line.
                  const float edge = std::min(1.0f, facing * 4.0f);
                  return s.a * color.a * edge;
                });
}

// ---------------------------------------------------------------------------------------------
// Painters.

void PaintTool::Update() {
  for (const Finger& f : Input::GetFingers())
    if (f.touching) {
      PaintAtScreenPoint(f.screenPosition);
      return;
    }
}

bool PaintTool::PaintAtScreenPoint(Vector2 screenPoint) {
  Camera* camera = Camera::GetMain();
  if (camera == nullptr) return false;
  const Ray ray =
      camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y + pointerOffset, 0));
  RaycastHit hit;
  if (!Physics::Raycast(ray, hit, maxDistance, layerMask)) return false;
  return PaintAt(hit, ray);
}

bool SpherePainter::PaintAt(const RaycastHit& hit, const Ray&) {
  bool painted = false;
  const std::vector<PaintableTexture*> reached = PaintableTexture::Enabled();
  for (PaintableTexture* p : reached)
    if (DistanceToBounds(p->GetWorldBounds(), hit.point) <= radius)
      painted |= p->PaintSphere(hit.point, radius, color, hardness);
  return painted;
}

bool DecalPainter::PaintAt(const RaycastHit& hit, const Ray& ray) {
  if (!decal) return false;
  Camera* camera = Camera::GetMain();
  const Vector3 up = camera != nullptr ? camera->GetTransform()->Up() : Vector3::Up();
  bool painted = false;
  const std::vector<PaintableTexture*> reached = PaintableTexture::Enabled();
  for (PaintableTexture* p : reached)
    if (DistanceToBounds(p->GetWorldBounds(), hit.point) <= radius)
      painted |= p->PaintDecal(hit.point, ray.direction, up, radius, *decal, color);
  return painted;
}

}  // namespace Engine
