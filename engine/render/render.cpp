// Materials and shader values, mesh renderers, lights and outlines.
#include "engine/render/render.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/render_module.hpp"

namespace Engine {

namespace {

// Overwrites the entry for `id` in place, or appends one. Because each setter goes through here, a
// list holds at most one entry per id. An append may move the list's storage, so pointers Get
// returned earlier for the same list must not be kept across it.
template <class V, class T>
void Put(std::vector<std::pair<int, V>>& list, int id, T&& value) {
  for (auto& [n, v] : list)
    if (n == id) {
      v = std::forward<T>(value);
      return;
    }
  list.emplace_back(id, std::forward<T>(value));
}

template <class V>
const V* Get(const std::vector<std::pair<int, V>>& list, int id) {
  for (const auto& [n, v] : list)
    if (n == id) return &v;
  return nullptr;
}

// The interned names; a handful in a run, so a scan beats a hash.
std::vector<std::string>& PropertyNames() {
  static std::vector<std::string> names;
  return names;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shader values and materials.

int ShaderProperty::ID(std::string_view name) {
  // An id is the name's index: the first name interned gets 0, the next 1. Names are not removed
  // or reordered, which keeps ids handed out earlier valid. The by-name Find and Has calls come
  // through here too, so even asking for an unset name interns it.
  std::vector<std::string>& names = PropertyNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  names.emplace_back(name);
  return static_cast<int>(names.size() - 1);
}

const std::string& ShaderProperty::Name(int id) {
  static const std::string none;
  const std::vector<std::string>& names = PropertyNames();
  // The sign is tested first, since a negative id cast to size_t would become a huge index.
  return id >= 0 && static_cast<size_t>(id) < names.size() ? names[static_cast<size_t>(id)] : none;
}

void ShaderValues::SetFloat(int id, float value) {
  Put(floats_, id, value);
}
void ShaderValues::SetColor(int id, const Color& value) {
  Put(colors_, id, value);
}
void ShaderValues::SetTexture(int id, std::shared_ptr<Texture2D> value) {
  Put(textures_, id, std::move(value));
}
const float* ShaderValues::FindFloat(int id) const {
  return Get(floats_, id);
}
const Color* ShaderValues::FindColor(int id) const {
  return Get(colors_, id);
}
const std::shared_ptr<Texture2D>* ShaderValues::FindTexture(int id) const {
  return Get(textures_, id);
}
// Clearing a vector keeps its capacity, so a block emptied and refilled every frame need not
// allocate again.
void ShaderValues::Clear() {
  floats_.clear();
  colors_.clear();
  textures_.clear();
}

std::shared_ptr<Material> Material::Create(std::string name, const Color& color, bool lit) {
  auto m = std::make_shared<Material>(std::move(name), lit);
  m->SetColor(color);
  return m;
}

Color Material::GetColor() const {
  const Color* c = values_.FindColor(kColorProperty);
  return c != nullptr ? *c : Color::White();
}

std::shared_ptr<Texture2D> Material::GetMainTexture() const {
  return GetTexture(kMainTexProperty);
}

float Material::GetFloat(std::string_view n) const {
  const float* f = values_.FindFloat(n);
  return f != nullptr ? *f : 0.0f;
}

Color Material::GetColor(std::string_view n) const {
  // An unset "_Color" reads as white, while other unset colours read as clear, so it has to take
  // the other overload.
  if (n == kColorProperty) return GetColor();
  const Color* c = values_.FindColor(n);
  return c != nullptr ? *c : Color::Clear();
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view n) const {
  const std::shared_ptr<Texture2D>* t = values_.FindTexture(n);
  return t != nullptr ? *t : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Mesh renderers.

void MeshFilter::OnAttached() {
  ForgetOnRenderers();
}

void MeshFilter::RequestDestroy() {
  Component::RequestDestroy();
  ForgetOnRenderers();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  // The renderers' cached filter pointer stays right here, as MeshSlot reads the mesh through it;
  // they only need marking. A filter without an object has no renderers to tell.
  if (GameObject* go = GetGameObject())
    for (MeshRenderer* r : go->GetComponents<MeshRenderer>())
      r->MarkChanged();
}

void MeshFilter::ForgetOnRenderers() {
  if (GameObject* go = GetGameObject())
    for (MeshRenderer* r : go->GetComponents<MeshRenderer>()) {
      // Dropping the flag is enough: MeshSlot looks the filter up again before it reads `filter_`.
      // That pointer is raw, so it has to be forgotten when the filter is on its way out.
      r->filterKnown_ = false;
      r->MarkChanged();
    }
}

MeshRenderer::~MeshRenderer() {
  if (entry_ < 0) return;
  // The world or its module may already be gone at this point, and then there is no list to leave.
  if (World* w = World::TryGet())
    if (auto* m = w->FindModule<RenderModule>()) m->Remove(this);
}

void MeshRenderer::OnEnable() {
  // A negative `entry_` means not listed, so enabling twice does not add the renderer twice.
  if (entry_ < 0) RenderModule::Get().Add(this);
}

void MeshRenderer::OnDisable() {
  if (entry_ >= 0) RenderModule::Get().Remove(this);
  // Goes through SetVisible so that a mirrored flag drops to false as well.
  SetVisible(false);
}

void MeshRenderer::MarkChanged() {
  if (entry_ < 0) return;
  if (World* w = World::TryGet())
    if (auto* m = w->FindModule<RenderModule>())
      m->entries[static_cast<size_t>(entry_)].stale = true;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  // Leaves exactly one slot, whatever the list held before.
  materials_.assign(1, std::move(material));
  // The new material is shared again, so the next GetMaterial must clone it rather than hand it
  // out as this renderer's own.
  ownMaterial_ = false;
  MarkChanged();
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  ownMaterial_ = false;
  MarkChanged();
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
  if (materials_.empty() || !materials_[0]) return nullptr;
  if (!ownMaterial_) {
    // Only the first slot is replaced; the others stay shared. The clone copies the values but
    // points at the same textures. "Stone" becomes "Stone (Instance)" once, as later calls skip
    // this branch.
    materials_[0] = materials_[0]->Clone();
    materials_[0]->name += " (Instance)";
    ownMaterial_ = true;
    MarkChanged();
  }
  return materials_[0];
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  MarkChanged();
}

void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  block_ = block;
  MarkChanged();
}

MaterialPropertyBlock& MeshRenderer::MutablePropertyBlock() {
  // Writes through a reference kept from an earlier call raise no mark themselves, so call this
  // again for each round of changes.
  MarkChanged();  // It is about to be written (and so be drawn with).
  return block_;
}

const std::shared_ptr<Mesh>* MeshRenderer::MeshSlot() const {
  if (mesh_) return &mesh_;
  // Finding no filter is remembered too, so an object without one is searched once, until a filter
  // attaches and clears the flag.
  if (!filterKnown_) {
    filter_ = GetGameObject()->GetComponent<MeshFilter>();
    filterKnown_ = true;
  }
  return filter_ != nullptr && filter_->GetMesh() ? &filter_->GetMesh() : nullptr;
}

std::shared_ptr<Mesh> MeshRenderer::GetMesh() const {
  const std::shared_ptr<Mesh>* slot = MeshSlot();
  return slot != nullptr ? *slot : nullptr;
}

Bounds MeshRenderer::GetWorldBounds() const {
  const std::shared_ptr<Mesh>* slot = MeshSlot();
  // Without a mesh the bounds shrink to a point at the object's position, which RenderersBounds
  // still takes in.
  if (slot == nullptr) return Bounds(GetTransform()->GetPosition(), Vector3::Zero());
  return TransformBounds((*slot)->GetBounds(), GetTransform()->LocalToWorldMatrix());
}

bool RenderersBounds(const GameObject& root, Bounds* out) {
  bool any = false;
  Bounds b;
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(false)) {
    if (!r->IsEnabled()) continue;
    // The first box is assigned, not merged, so that whatever a default Bounds covers does not
    // leak into the result.
    if (any)
      b.Encapsulate(r->GetWorldBounds());
    else
      b = r->GetWorldBounds();
    any = true;
  }
  if (any) *out = b;
  return any;
}

// Gives an axis-aligned box around the transformed one, without visiting its corners. Absolute
// values make each axis's contributions add up instead of cancelling: a quarter turn about z takes
// extents (2, 1, 3) to (1, 2, 3), where the signed terms would give x = -1. Translation affects
// only the centre. At slanted angles the box can be larger than the mesh needs.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
  Bounds out;
  out.center = m.MultiplyPoint3x4(local.center);
  const Vector3& e = local.extents;
  out.extents =
      Vector3(std::fabs(m(0, 0)) * e.x + std::fabs(m(0, 1)) * e.y + std::fabs(m(0, 2)) * e.z,
              std::fabs(m(1, 0)) * e.x + std::fabs(m(1, 1)) * e.y + std::fabs(m(1, 2)) * e.z,
              std::fabs(m(2, 0)) * e.x + std::fabs(m(2, 1)) * e.y + std::fabs(m(2, 2)) * e.z);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Lights, ambient and outlines.

void Light::OnEnable() {
  auto& lights = RenderModule::Get().lights;
  // Lights stand in the order they were enabled, without duplicates. Disabling and re-enabling the
  // first of two moves it behind the other.
  if (std::find(lights.begin(), lights.end(), this) == lights.end()) lights.push_back(this);
}

void Light::OnDisable() {
  std::erase(RenderModule::Get().lights, this);
}

Color RenderSettings::GetAmbientColor() {
  return RenderModule::Get().ambient;
}
void RenderSettings::SetAmbientColor(const Color& color) {
  RenderModule::Get().ambient = color;
}

void Outline::OnEnable() {
  auto& outlines = RenderModule::Get().outlines;
  // Compared by address, so a repeated enable leaves a single entry for OnDisable to erase.
  if (std::find(outlines.begin(), outlines.end(), this) == outlines.end()) outlines.push_back(this);
}

void Outline::OnDisable() {
  std::erase(RenderModule::Get().outlines, this);
}

}  // namespace Engine
