// The workshop's 3D content: each hand type's paintable model with its dirt marks and finish
// sparkle, the cleaning stage with its spray bottle, the paint route's stage root and the set of
// spray cans, and the stencil route's stage root and its spray.
#include <algorithm>
#include <cmath>
#include <map>

#include "content/audio/sounds.hpp"
#include "content/game/level_art.hpp"
#include "content/game/workshop/workshop.hpp"
#include "content/game/workshop/workshop_art.hpp"
#include "content/game/workshop/workshop_data.hpp"
#include "engine/audio/audio.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/paint/paint.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "game/workshop/clear.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/paint_ui.hpp"
#include "game/workshop/stencil.hpp"
#include "game/workshop/sticker.hpp"

namespace Content::Workshop {

using namespace Engine;
using Level::Art::Piece;

namespace {

// The paint model's size against the grabber's own, and the paint textures' sizes: the big
// pieces get more texels.
constexpr float kHandSize = 1.7f;
constexpr int kBigTexture = 256;
constexpr int kSmallTexture = 128;
// A dirt mark's width against the hand's size.
constexpr float kMarkWidth = 0.14f;

// Where the tools stand in their stage roots (the stages stand where the controller does; the
// camera is at the origin looking along +z).
constexpr Vector3 kBottleRest{0.26f, -0.72f, -0.55f};
constexpr float kBottleHeight = 0.27f;
constexpr Vector3 kCanRest{0.24f, -0.3f, -0.8f};
constexpr float kCanHeight = 0.25f;

const std::shared_ptr<Mesh>& Quad() {
  static auto m = Mesh::CreateQuad(1.0f);
  return m;
}
const std::shared_ptr<Mesh>& Ball() {
  static auto m = Mesh::CreateSphere(0.5f, 16, 10);
  return m;
}
const std::shared_ptr<Mesh>& Cone() {
  // A cylinder narrowed to a point at one end: the spray's mist.
  static auto m = [] {
    auto c = Mesh::CreateCylinder(0.5f, 1.0f, 16);
    for (Vector3& v : c->vertices) {
      const float k = v.y + 0.5f;  // 0 at the nozzle, 1 at the far end.
      v.x *= k;
      v.z *= k;
      v.y += 0.5f;
    }
    c->RecalculateNormals();
    c->MarkChanged();
    return c;
  }();
  return m;
}

// Turns its quads to face the main camera.
class FaceCamera : public Behaviour {
 public:
  void LateUpdate() override {
    if (Camera* c = Camera::GetMain())
      GetTransform()->SetRotation(c->GetTransform()->GetRotation());
  }
};

// The finish sparkle: stars burst from the middle of the hand, spin, grow and fade, each time it
// is shown.
class Sparkles : public Behaviour {
 public:
  float seconds = 1.4f;
  float reach = 0.9f;
  void OnEnable() override {
    elapsed_ = 0.0f;
    Place(0.0f);
  }
  void Update() override {
    if (elapsed_ > seconds) return;
    elapsed_ += Time::DeltaTime();
    Place(std::min(1.0f, elapsed_ / seconds));
  }

 private:
  void Place(float t) {
    Transform* root = GetTransform();
    const int n = root->ChildCount();
    for (int i = 0; i < n; ++i) {
      Transform* star = root->GetChild(i);
      const float angle = 6.2831853f * (i + 0.37f * (i % 3)) / n;
      const float out =
          (1.0f - (1.0f - t) * (1.0f - t)) * reach * (0.6f + 0.4f * ((i * 7) % 5) / 4.0f);
      star->SetLocalPosition({std::cos(angle) * out, std::sin(angle) * out, -0.2f});
      const float size = std::sin(3.14159265f * t) * (0.12f + 0.06f * (i % 3));
      star->SetLocalScale(Vector3::One() * std::max(0.0f, size));
      star->SetLocalEulerAngles({0, 0, t * 180.0f + i * 40.0f});
    }
  }
  float elapsed_ = 0.0f;
};

// Stretches the jet along its up direction to whatever it hits (or its full length).
class JetReach : public Behaviour {
 public:
  float maxLength = 3.0f;
  void LateUpdate() override {
    Transform* t = GetTransform();
    RaycastHit hit;
    const float length =
        Physics::Raycast(t->GetPosition(), t->Up(), hit, maxLength) ? hit.distance : maxLength;
    const Vector3 s = t->GetLocalScale();
    t->SetLocalScale({s.x, std::max(0.01f, length), s.z});
  }
};

// ---------------------------------------------------------------------------------------------
// The paint model.

struct SurfaceHit {
  Vector3 point, normal;  // In the model root's space.
};

// Where a ray along +z through (x, y) of the root's space first meets the pieces' fronts.
bool FrontHit(const std::vector<std::pair<const Mesh*, Matrix4x4>>& pieces, float x, float y,
              SurfaceHit& out) {
  const Vector3 o(x, y, -50.0f), d(0, 0, 1);
  float best = 1e30f;
  for (const auto& [mesh, m] : pieces) {
    const auto& v = mesh->vertices;
    for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
      const Vector3 a = m.MultiplyPoint3x4(v[mesh->triangles[t]]);
      const Vector3 b = m.MultiplyPoint3x4(v[mesh->triangles[t + 1]]);
      const Vector3 c = m.MultiplyPoint3x4(v[mesh->triangles[t + 2]]);
      const Vector3 e1 = b - a, e2 = c - a;
      const Vector3 p = Vector3::Cross(d, e2);
      const float det = Vector3::Dot(e1, p);
      if (std::fabs(det) < 1e-9f) continue;
      const Vector3 s = o - a;
      const float u = Vector3::Dot(s, p) / det;
      if (u < 0 || u > 1) continue;
      const Vector3 q = Vector3::Cross(s, e1);
      const float w = Vector3::Dot(d, q) / det;
      if (w < 0 || u + w > 1) continue;
      const float dist = Vector3::Dot(e2, q) / det;
      if (dist <= 0 || dist >= best) continue;
      Vector3 n = Vector3::Cross(e1, e2).Normalized();
      if (n.z > 0) n = -n;
      best = dist;
      out = {o + d * dist, n};
    }
  }
  return best < 1e30f;
}

// `count` well-spread places on the hand as the camera sees it: a grid of rays over the pieces,
// the fronts facing the camera kept, then each next place the farthest from those chosen.
std::vector<SurfaceHit> DirtPlaces(Transform* root, const std::vector<MeshRenderer*>& pieces,
                                   int count) {
  std::vector<std::pair<const Mesh*, Matrix4x4>> meshes;
  const Matrix4x4 toRoot = root->WorldToLocalMatrix();
  Vector3 lo(1e30f, 1e30f, 0), hi(-1e30f, -1e30f, 0);
  for (MeshRenderer* r : pieces) {
    const Mesh* mesh = r->GetMesh().get();
    const Matrix4x4 m = toRoot * r->GetTransform()->LocalToWorldMatrix();
    meshes.emplace_back(mesh, m);
    for (const Vector3& v : mesh->vertices) {
      const Vector3 p = m.MultiplyPoint3x4(v);
      lo = Vector3::Min(lo, p);
      hi = Vector3::Max(hi, p);
    }
  }
  std::vector<SurfaceHit> hits;
  constexpr int kGrid = 28;
  for (int j = 1; j < kGrid; ++j)
    for (int i = 1; i < kGrid; ++i) {
      SurfaceHit h;
      const float x = lo.x + (hi.x - lo.x) * i / kGrid, y = lo.y + (hi.y - lo.y) * j / kGrid;
      if (FrontHit(meshes, x, y, h) && h.normal.z < -0.55f) hits.push_back(h);
    }
  std::vector<SurfaceHit> chosen;
  if (hits.empty()) return chosen;
  const Vector3 middle = (lo + hi) * 0.5f;
  auto flat = [](const Vector3& a, const Vector3& b) {
    return Vector2::Distance({a.x, a.y}, {b.x, b.y});
  };
  chosen.push_back(*std::min_element(hits.begin(), hits.end(), [&](const auto& a, const auto& b) {
    return flat(a.point, middle) < flat(b.point, middle);
  }));
  while (static_cast<int>(chosen.size()) < count) {
    float bestGap = -1.0f;
    const SurfaceHit* best = nullptr;
    for (const SurfaceHit& h : hits) {
      float gap = 1e30f;
      for (const SurfaceHit& c : chosen)
        gap = std::min(gap, flat(h.point, c.point));
      if (gap > bestGap) {
        bestGap = gap;
        best = &h;
      }
    }
    if (best == nullptr || bestGap <= 1e-4f) break;
    chosen.push_back(*best);
  }
  return chosen;
}

void AddDirt(Transform* container, const SurfaceHit& at, int index, float width) {
  GameObject* mark = GameObject::Create("Dirt " + std::to_string(index), container);
  mark->SetTag("Clear");
  Transform* t = mark->GetTransform();
  // The quad's face (-z) turns out along the normal, rolled a little differently each time.
  const float roll = 47.0f * index;
  const Vector3 up = Quaternion::AngleAxis(roll, at.normal) *
                     Vector3::Cross(at.normal, Vector3::Right()).Normalized();
  t->SetLocalPosition(at.point + at.normal * (width * 0.05f));
  t->SetLocalRotation(Quaternion::LookRotation(-at.normal, up));
  t->SetLocalScale(Vector3::One() * width * (0.85f + 0.3f * ((index * 5) % 4) / 3.0f));
  mark->AddComponent<MeshFilter>()->SetMesh(Quad());
  mark->AddComponent<MeshRenderer>()->SetSharedMaterial(
      Art::Decal("Dirt", Art::Grime(index % Art::kGrimeVariants)));
  // The collider stands out of the surface, so the wiper's spray meets it before the hand.
  auto* c = mark->AddComponent<SphereCollider>();
  c->SetCenter({0, 0, -0.35f});
  c->SetRadius(0.5f);
  c->SetTrigger(true);
  mark->AddComponent<DirtMark>();
}

GameObject* BuildHandPaint(Transform* parent, const Level::HandType& type) {
  GameObject* root = GameObject::Create("HandPaint", parent);
  root->GetTransform()->SetLocalPosition({0, 0, 1.0f});
  auto* hand = root->AddComponent<HandPaint>();
  std::vector<MeshRenderer*> pieces;
  Transform* grabber =
      Level::Art::BuildGrabber(root->GetTransform(), type.style, kHandSize, pieces);
  // Fingers up and leaning back a little, the middle of the claw at the model's origin so it
  // turns about itself.
  grabber->SetLocalEulerAngles({74, 0, 0});
  grabber->SetLocalPosition({0, -type.style.fingerLength * 0.42f * kHandSize, 0.05f});
  for (size_t k = 0; k < pieces.size(); ++k) {
    MeshRenderer* r = pieces[k];
    GameObject* go = r->GetGameObject();
    go->SetLayer(kPaintableLayer);
    go->AddComponent<MeshCollider>()->SetSharedMesh(r->GetMesh());
    auto* paintable = go->AddComponent<PaintableTexture>();
    const bool small = go->GetName() == "Joint" || go->GetName() == "Collar";
    paintable->width = paintable->height = small ? kSmallTexture : kBigTexture;
    hand->paintableTextures.emplace_back(paintable);
    go->AddComponent<RotateHand>()->m_HandPaint = root->GetTransform();
  }
  GameObject* marks = GameObject::Create("m_TriggerClear", root->GetTransform());
  hand->m_TriggerClear = marks->GetTransform();
  const auto places = DirtPlaces(root->GetTransform(), pieces, Table().dirtMarks);
  for (size_t i = 0; i < places.size(); ++i)
    AddDirt(marks->GetTransform(), places[i], static_cast<int>(i), kMarkWidth * kHandSize);

  GameObject* effect = GameObject::Create("m_Effect", root->GetTransform());
  effect->AddComponent<FaceCamera>();
  effect->AddComponent<Sparkles>();
  const Color tints[] = {Color::FromHex(0xffe27a), Color::White(), Color::FromHex(0x9fe7ff)};
  for (int i = 0; i < 14; ++i) {
    GameObject* star = GameObject::Create("Sparkle", effect->GetTransform());
    star->AddComponent<MeshFilter>()->SetMesh(Quad());
    star->AddComponent<MeshRenderer>()->SetSharedMaterial(
        Art::Decal("Sparkle", Art::Sparkle(), tints[i % 3]));
  }
  effect->SetActive(false);
  hand->m_Effect = effect;
  return root;
}

// ---------------------------------------------------------------------------------------------
// The cleaning stage.

// A foam splash where the cleaning spray lands: a few white bubbles.
GameObject* Foam(Transform* parent) {
  GameObject* foam = GameObject::Create("vfxHit", parent);
  foam->AddComponent<FaceCamera>();
  const Vector3 bubbles[] = {{0, 0, 0},          {0.05f, 0.03f, 0},   {-0.05f, 0.02f, 0},
                             {0.02f, -0.05f, 0}, {-0.03f, -0.04f, 0}, {0.07f, -0.02f, 0}};
  const float sizes[] = {0.07f, 0.045f, 0.05f, 0.04f, 0.035f, 0.03f};
  auto foamMaterial = Material::Create("Foam", Color(0.95f, 0.98f, 1.0f, 0.85f), false);
  for (int i = 0; i < 6; ++i) {
    GameObject* b = GameObject::Create("Bubble", foam->GetTransform());
    b->GetTransform()->SetLocalPosition(bubbles[i] + Vector3(0, 0, -0.03f));
    b->GetTransform()->SetLocalScale(Vector3::One() * sizes[i]);
    b->AddComponent<MeshFilter>()->SetMesh(Ball());
    b->AddComponent<MeshRenderer>()->SetSharedMaterial(foamMaterial);
  }
  foam->SetActive(false);
  return foam;
}

// A mist cone and a jet from the nozzle along +z, as the spray object `name`.
GameObject* Spray(const std::string& name, Transform* nozzle, const Color& color, bool jet) {
  GameObject* spray = GameObject::Create(name, nozzle);
  // Its up is the nozzle's forward: the wiper's ray follows it.
  spray->GetTransform()->SetLocalRotation(
      Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward()));
  GameObject* mist = GameObject::Create("Mist", spray->GetTransform());
  mist->GetTransform()->SetLocalScale({0.16f, 0.34f, 0.16f});
  mist->AddComponent<MeshFilter>()->SetMesh(Cone());
  auto mistMaterial = Material::Create(name + " Mist", color.WithAlpha(0.42f), false);
  mistMaterial->SetDoubleSided(true);
  mist->AddComponent<MeshRenderer>()->SetSharedMaterial(mistMaterial);
  // A cloud of droplets drifting out of the nozzle.
  auto drops = Material::Create(name + " Drops", color.WithAlpha(0.6f), false);
  for (int i = 0; i < 5; ++i) {
    GameObject* drop = GameObject::Create("Drop", spray->GetTransform());
    const float along = 0.05f + 0.06f * i;
    drop->GetTransform()->SetLocalPosition(
        {std::sin(i * 2.4f) * along * 0.3f, along, std::cos(i * 2.4f) * along * 0.3f});
    drop->GetTransform()->SetLocalScale(Vector3::One() * (0.012f + 0.006f * (i % 3)));
    drop->AddComponent<MeshFilter>()->SetMesh(Ball());
    drop->AddComponent<MeshRenderer>()->SetSharedMaterial(drops);
  }
  if (jet) {
    GameObject* stream = GameObject::Create("Stream", spray->GetTransform());
    stream->GetTransform()->SetLocalScale({0.025f, 1.0f, 0.025f});
    GameObject* line = Piece("Line", stream->GetTransform(), Mesh::CreateCylinder(0.5f, 1.0f, 10),
                             color, {0, 0.5f, 0});
    line->GetComponent<MeshRenderer>()->SetSharedMaterial(
        Material::Create(name + " Stream", color.WithAlpha(0.55f), false));
    stream->AddComponent<JetReach>();
  }
  return spray;
}

GameObject* BuildClear(Transform* parent) {
  GameObject* root = GameObject::Create(kClear, parent);
  root->AddComponent<Clear>();
  GameObject* rig = GameObject::Create("Wiper", root->GetTransform());
  rig->GetTransform()->SetLocalPosition(kBottleRest);
  GameObject* wiper = GameObject::Create("ClearHand", rig->GetTransform());
  auto* box = wiper->AddComponent<BoxCollider>();
  box->SetCenter({0, kBottleHeight * 0.5f, 0});
  box->SetSize({kBottleHeight * 0.55f, kBottleHeight * 1.05f, kBottleHeight * 0.55f});
  auto* sound = wiper->AddComponent<AudioSource>();
  sound->SetClip(Sounds::MakeSpray(false));
  sound->SetLoop(true);
  sound->SetPlayOnAwake(false);
  auto* clear = wiper->AddComponent<ClearHand>();
  GameObject* nozzle = Art::SprayBottle(wiper->GetTransform(), kBottleHeight);
  GameObject* spray = Spray("m_Paint", nozzle->GetTransform(), Color::FromHex(0xbfeaff), true);
  spray->SetActive(false);
  clear->m_Paint = spray;
  clear->vfxHit = Foam(root->GetTransform());
  GameObject* target = GameObject::Create("targetScreen", wiper->GetTransform());
  target->GetTransform()->SetLocalPosition({0, kBottleHeight * 0.45f, 0});
  clear->targetScreen = target->GetTransform();
  return root;
}

// ---------------------------------------------------------------------------------------------
// The spray cans.

GameObject* BuildCan(Transform* parent, const PaintType& paint) {
  GameObject* can = GameObject::Create("PaintPot " + paint.name, parent);
  can->GetTransform()->SetLocalPosition(kCanRest);
  auto* box = can->AddComponent<BoxCollider>();
  box->SetCenter({0, kCanHeight * 0.5f, 0});
  box->SetSize({kCanHeight * 0.6f, kCanHeight * 1.1f, kCanHeight * 0.6f});
  auto* pot = can->AddComponent<PaintPot>();
  pot->Id = paint.Id;
  GameObject* nozzle = Art::SprayCan(can->GetTransform(), paint, kCanHeight);
  const Color mist = paint.colors.empty() ? Color::White() : paint.colors.front();
  GameObject* spray = Spray("m_Particle", nozzle->GetTransform(), mist, false);
  auto* sound = spray->AddComponent<AudioSource>();
  sound->SetClip(Sounds::MakeSpray(true));
  sound->SetLoop(true);
  sound->SetPlayOnAwake(true);
  auto* decal = spray->AddComponent<DecalPainter>();
  decal->decal = Art::SprayDot();
  decal->color = mist;
  decal->radius = Table().brushDefault;
  decal->layerMask = LayerMask::Of(kPaintableLayer);
  spray->SetActive(false);
  pot->m_Particle = spray;
  if (paint.Cycles()) {
    auto* cycle = can->AddComponent<GradientColorPaint>();
    cycle->color = Art::GradientOf(paint);
    cycle->speedChangeColor = paint.cycleSpeed;
    // The mist shows the colour being sprayed.
    cycle->m_IsGradient = true;
  }
  return can;
}

// ---------------------------------------------------------------------------------------------
// The stencil's spray: a can sweeping to and fro in front of the hand in a cloud of mist.

class StencilSweep : public Behaviour {
 public:
  Ref<Transform> can;
  float width = 0.42f;
  void Update() override {
    elapsed_ += Time::DeltaTime();
    if (Transform* t = can.Get())
      t->SetLocalPosition(
          {std::sin(elapsed_ * 5.5f) * width, -0.2f + 0.08f * std::sin(elapsed_ * 2.3f), 0});
    Transform* root = GetTransform();
    for (int i = 0; i < root->ChildCount(); ++i) {
      Transform* puff = root->GetChild(i);
      if (puff == can.Get()) continue;
      // Each puff swells and fades in turn.
      const float phase = std::fmod(elapsed_ * 1.6f + i * 0.37f, 1.0f);
      puff->SetLocalScale(Vector3::One() * (0.12f + 0.28f * phase));
      if (auto* r = puff->GetComponent<MeshRenderer>())
        if (auto m = r->GetMaterial()) m->SetColor(m->GetColor().WithAlpha(0.55f * (1.0f - phase)));
    }
  }

 private:
  float elapsed_ = 0.0f;
};

GameObject* BuildPaintStencil(Transform* parent) {
  GameObject* root = GameObject::Create(kPaintStencil, parent);
  // In front of the hand, wherever the screen's shape set the stage.
  root->GetTransform()->SetPosition({0.0f, 0.12f, 3.3f});
  auto* effect = root->AddComponent<PaintStencil>();
  auto* sound = root->AddComponent<AudioSource>();
  sound->SetClip(Sounds::MakeSpray(true));
  sound->SetLoop(true);
  sound->SetPlayOnAwake(true);
  effect->audioSources.emplace_back(sound);
  const Color tints[] = {Color::FromHex(0xffffff), Color::FromHex(0xd9d3f5),
                         Color::FromHex(0xbfeaff)};
  for (int i = 0; i < 9; ++i) {
    GameObject* puff = GameObject::Create("Mist", root->GetTransform());
    puff->GetTransform()->SetLocalPosition(
        {std::sin(i * 2.1f) * 0.35f, 0.05f + std::cos(i * 1.3f) * 0.3f, -0.1f - 0.02f * i});
    puff->AddComponent<MeshFilter>()->SetMesh(Ball());
    auto material = Material::Create("Stencil Mist", tints[i % 3].WithAlpha(0.5f), false);
    material->SetTransparent(true);
    puff->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  }
  PaintType rainbow;
  rainbow.name = "Stencil";
  rainbow.colors = {Color::FromHex(0xe8303a), Color::FromHex(0xffd23f), Color::FromHex(0x2f7fe8)};
  GameObject* holder = GameObject::Create("Can", root->GetTransform());
  GameObject* tilt = GameObject::Create("Tilt", holder->GetTransform());
  tilt->GetTransform()->SetLocalEulerAngles({-20, 0, 0});
  Art::SprayCan(tilt->GetTransform(), rainbow, kCanHeight);
  auto* sweep = root->AddComponent<StencilSweep>();
  sweep->can = holder->GetTransform();
  return root;
}

GameObject* BuildPaintTool(Transform* parent) {
  GameObject* root = GameObject::Create(kPaintTool, parent);
  const auto& paints = Table().paints;
  for (size_t i = 0; i < paints.size(); ++i)
    BuildCan(root->GetTransform(), paints[i])->SetActive(i == 0);
  return root;
}

}  // namespace

Template* RegisterHandPaint(const Level::HandType& type) {
  const std::string name = "HandPaint " + std::to_string(type.Id);
  if (Template* t = Template::Find(name)) return t;
  return Template::Register(name,
                            [type](Transform* parent) { return BuildHandPaint(parent, type); });
}

void RegisterStageTemplates() {
  if (Template::Find(kClear) != nullptr) return;
  LayerMask::SetLayerName(kPaintableLayer, "Paintable");
  Template::Register(kClear, BuildClear);
  Template::Register(kSticker, [](Transform* parent) {
    GameObject* root = GameObject::Create(kSticker, parent);
    root->AddComponent<Sticker>();
    return root;
  });
  Template::Register(kPaintTool, BuildPaintTool);
  Template::Register(kStencil, [](Transform* parent) {
    GameObject* root = GameObject::Create(kStencil, parent);
    root->AddComponent<Stencil>();
    return root;
  });
  Template::Register(kPaintStencil, BuildPaintStencil);
}

}  // namespace Content::Workshop
