// Procedural level art: primitive models with animators, and textures drawn with signed
// distances so their edges stay smooth at any size.
#include "content/game/level_art.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "content/audio/sounds.hpp"
#include "content/game/sdf_painter.hpp"
#include "content/game/shared_assets.hpp"
#include "content/humans/baked_humans.hpp"
#include "content/humans/human_models.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/layers.hpp"
#include "engine/paint/paint.hpp"
#include "engine/physics/physics.hpp"
#include "framework/common/common.hpp"
#include "framework/utils/extensions.hpp"
#include "game/baked_animation/baked_animator.hpp"
#include "game/effects/level_feedback.hpp"
#include "game/hand/hand.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/human.hpp"
#include "game/level/human_motion.hpp"
#include "game/screens/audio_manager.hpp"

namespace Content::Level::Art {

using namespace Engine;

namespace {

// ---------------------------------------------------------------------------------------------
// Shared meshes.

const std::shared_ptr<Mesh>& Cube() {
  // Built at the first call and kept for the run. PaintableMesh uses a primitive's address as part
  // of its cache key, so a primitive must stay alive at one address.
  static auto m = Mesh::CreateCube();
  return m;
}
// With a radius of 0.5 the ball is one unit across, so a piece's scale is its size in units, as
// with the cube.
const std::shared_ptr<Mesh>& Ball() {
  static auto m = Mesh::CreateSphere(0.5f, 20, 14);
  return m;
}
// Two units tall and one across: a piece's y scale is half its height, while x and z are its full
// width. The tubes below follow the same rule, which is why their callers pass halved heights.
const std::shared_ptr<Mesh>& Pill() {
  static auto m = Mesh::CreateCapsule(0.5f, 2.0f, 16, 6);
  return m;
}
const std::shared_ptr<Mesh>& Tube() {
  static auto m = Mesh::CreateCylinder(0.5f, 2.0f, 16);
  return m;
}
// Six sides are enough for cage bars and the cable, which are drawn only a few hundredths of a
// unit thick.
const std::shared_ptr<Mesh>& Thin() {
  static auto m = Mesh::CreateCylinder(0.5f, 2.0f, 6);
  return m;
}

// Packs the colour into one number, a byte per channel with red on top: opaque 0xffd23f becomes
// 0xffd23fff. Colours that round to the same bytes get the same key, and so share a material in
// Paint.
uint32_t Key(const Color& c) {
  const Color32 k(c);
  return (uint32_t(k.r) << 24) | (uint32_t(k.g) << 16) | (uint32_t(k.b) << 8) | k.a;
}

// ---------------------------------------------------------------------------------------------
// 2D drawing into textures.

using Sdf::Box;
using Sdf::Circle;
using Sdf::Clamp01;
using Sdf::Ellipse;
using Sdf::Painter;
using Sdf::Segment;

std::shared_ptr<Sprite> SpriteOf(std::shared_ptr<Texture2D> texture, const std::string& name) {
  auto s = Sprite::Create(std::move(texture));
  s->name = name;
  return s;
}

}  // namespace

// Multiplies the three colour channels and leaves alpha alone. A factor above 1 brightens and is
// cut off at 1: 0.5 times 1.15 gives 0.575, but 0.9 times 1.15 stops at 1. There is no lower
// limit, so the factor must not be negative.
Color Shade(const Color& c, float k) {
  return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// ---------------------------------------------------------------------------------------------
// Human kinds.

KindLook KindStyle(int kind) {
  // The values are positional and have to follow the member order of KindLook. Kind 0 has no case
  // of its own: it takes the default, as does a number outside 1 to 4.
  switch (kind) {
    case 1:  // Huggy: tall, thin and all blue, with long arms.
      return {Color::FromHex(0x2f6fd6),
              Color::FromHex(0x2f6fd6),
              Color::FromHex(0x2a5fba),
              Color::FromHex(0xffd23f),
              2.05f,
              0.78f,
              0.26f};
    case 2:  // Willy: short and round, green.
      return {Color::FromHex(0x6cc85a),
              Color::FromHex(0x4fae46),
              Color::FromHex(0x2f7d43),
              Color::FromHex(0xf2f2f2),
              1.55f,
              0.46f,
              0.36f};
    case 3:  // From: an orange suit and a black top hat.
      return {Color::FromHex(0xf5c99b),
              Color::FromHex(0xf28c28),
              Color::FromHex(0xd9731c),
              Color::FromHex(0x1e1e24),
              1.85f,
              0.6f,
              0.27f};
    case 4:  // Toilet: white and blocky, with a square head.
      return {Color::FromHex(0xf1f4fa),
              Color::FromHex(0xe3e8f0),
              Color::FromHex(0x3b6ea8),
              Color::FromHex(0x9aa6b8),
              1.8f,
              0.56f,
              0.3f};
    default:  // Rainbow: a rainbow-striped shirt.
      return {Color::FromHex(0xf5c99b),
              Color::White(),
              Color::FromHex(0x3b4a8c),
              Color::FromHex(0x5a3a22),
              1.8f,
              0.6f,
              0.27f};
  }
}

// ---------------------------------------------------------------------------------------------
// Pieces.

std::shared_ptr<Material> Paint(const Color& color) {
  // One material per colour for the whole run. Pieces of one colour share it, so a change to a
  // material from here shows on all of them; code that needs a texture, such as the ground or the
  // cage's sign, makes its own material and swaps it in.
  static std::map<uint32_t, std::shared_ptr<Material>> cache;
  auto& m = cache[Key(color)];
  if (!m) m = Material::Create("Paint", color);
  return m;
}

// Position, scale and angles are local to the parent. The piece gets no collider; callers add one
// to the root or to the piece where something has to be hit.
GameObject* Piece(const std::string& name, Transform* parent, const std::shared_ptr<Mesh>& mesh,
                  const Color& color, const Vector3& position, const Vector3& scale,
                  const Vector3& euler) {
  GameObject* go = GameObject::Create(name, parent);
  Transform* t = go->GetTransform();
  t->SetLocalPosition(position);
  t->SetLocalScale(scale);
  t->SetLocalEulerAngles(euler);
  go->AddComponent<MeshFilter>()->SetMesh(mesh);
  go->AddComponent<MeshRenderer>()->SetSharedMaterial(Paint(color));
  return go;
}

namespace {
const std::shared_ptr<Mesh>& PaintableMesh(const std::shared_ptr<Mesh>& primitive,
                                           const Vector3& scale) {
  // The key is the primitive's address and its scale in ten-thousandths, so 0.075 counts as 750.
  // Rounding to whole numbers lets scales that differ by float noise find the same mesh, and claws
  // of equal measures share their meshes.
  static std::map<std::tuple<const Mesh*, int, int, int>, std::shared_ptr<Mesh>> cache;
  auto key = std::make_tuple(primitive.get(), static_cast<int>(std::lround(scale.x * 1e4f)),
                             static_cast<int>(std::lround(scale.y * 1e4f)),
                             static_cast<int>(std::lround(scale.z * 1e4f)));
  auto& mesh = cache[key];
  if (!mesh) mesh = MakePaintableMesh(*primitive, scale, kPaintTextureSize);
  return mesh;
}
}  // namespace

// The scale is used twice: to pick a mesh made for these proportions, and as the scale of the
// piece itself. Rescaling the piece unevenly later would leave it with a mesh made for other
// proportions.
GameObject* PaintablePiece(const std::string& name, Transform* parent,
                           const std::shared_ptr<Mesh>& mesh, const Color& color,
                           const Vector3& position, const Vector3& scale, const Vector3& euler) {
  return Piece(name, parent, PaintableMesh(mesh, scale), color, position, scale, euler);
}

// ---------------------------------------------------------------------------------------------
// Humans.

Velora::Human* BuildHuman(Transform* parent, const HumanSpot& spot) {
  // Clamped before use, because the number goes on to pick the model, the baked data and the enum
  // value below. A kind of -1 builds kind 0.
  const int kind = std::clamp(spot.kind, 0, Humans::kKindCount - 1);
  const KindLook k = KindStyle(kind);
  const Humans::HumanModel& model = Humans::Model(kind);
  GameObject* root = GameObject::Create("Human " + model.name, parent);
  // The spot is given at the feet, and the human's origin is at the waist, so the root is raised
  // by the waist height.
  root->GetTransform()->SetLocalPosition(spot.position + Vector3(0, kWaistHeight, 0));
  root->GetTransform()->SetLocalEulerAngles({0, spot.yaw, 0});

  // The model, its origin at the waist like the human's; drawn from its baked animation.
  GameObject* body = GameObject::Create("Body", root->GetTransform());
  auto* filter = body->AddComponent<MeshFilter>();
  auto* renderer = body->AddComponent<MeshRenderer>();
  BakedAnimator* animator = nullptr;
  // With a bake the filter gets no mesh here; the animator receives the filter and the renderer to
  // work with. Without one `animator` stays null, and that null is what HumanMotion is given
  // further down.
  if (BakedAnimationData* data = Humans::BakedData(kind)) {
    renderer->SetSharedMaterial(Humans::BakedMaterial(data->Texture(), model.palette));
    animator = body->AddComponent<BakedAnimator>();
    animator->bakedData = data;
    animator->meshRenderer = renderer;
    animator->meshFilter = filter;
    animator->materials = renderer->GetSharedMaterials();
  } else {
    // Without its bake the model stands in its rest pose (the reason is logged).
    auto material = Material::Create(model.name, Color::White());
    material->SetMainTexture(model.palette);
    renderer->SetSharedMaterial(material);
    filter->SetMesh(model.mesh);
  }

  // One body for the whole figure: it falls and settles as one when it goes limp.
  auto* collider = root->AddComponent<CapsuleCollider>();
  // Measured from the waist, the centre at half the height less the waist height puts the
  // capsule's bottom exactly at the feet. For a height of 1.8 it runs from the waist height below
  // the origin to 1.8 above that point.
  const float half = k.height * 0.5f;
  collider->SetCenter({0, half - kWaistHeight, 0});
  collider->SetHeight(k.height);
  collider->SetRadius(kind == 2 ? 0.36f : 0.3f);
  // Kinematic from the start, so that gravity does not move a human who is merely standing at its
  // spot.
  root->AddComponent<Rigidbody>()->SetKinematic(true);

  auto* human = root->AddComponent<Velora::Human>();
  // A plain cast: the enum's values have to stay in the same order as the kinds in KindStyle.
  human->m_EnumHuman = static_cast<Velora::EnumHuman>(kind);
  human->isLeft = spot.isLeft;
  human->m_AudioHold = Sounds::MakeCry(spot.voice);
  auto* outline = root->AddComponent<Outline>();
  outline->color = Color::FromHex(0xffd23f);
  outline->width = 5.0f;
  // The outline is made ready but switched off, and the human keeps a reference to it for later.
  outline->SetEnabled(false);
  human->outline = outline;
  // The target is optional. It becomes a sibling of the human, not a child, so it stays where it
  // is when the human moves, and it is raised to waist height so that the two origins compare
  // directly.
  if (spot.target) {
    GameObject* target = GameObject::Create(root->GetName() + " Target", parent);
    target->GetTransform()->SetLocalPosition(*spot.target + Vector3(0, kWaistHeight, 0));
    human->m_Target = target->GetTransform();
  }
  AddBlobShadow(root, 0.6f, kWaistHeight);
  auto* motion = root->AddComponent<Velora::HumanMotion>();
  motion->human = human;
  motion->animator = animator;
  motion->body = body->GetTransform();
  motion->clipIdle = Humans::kIdle;
  motion->clipWalk = Humans::kWalk;
  motion->clipWave = Humans::kWave;
  motion->clipPanic = Humans::kPanic;
  motion->clipStruggle = Humans::kStruggle;
  motion->clipSitUp = Humans::kSitUp;
  motion->clipSit = Humans::kSit;
  // A model without recorded rotations keeps the motion's own default; front() on an empty list
  // would be undefined.
  if (!model.rotations.empty()) motion->sitUpFromEuler = model.rotations.front().fromEuler;
  return human;
}

// ---------------------------------------------------------------------------------------------
// The cage.

namespace {

// The floor, posts, bars, roof and trigger are all measured from these constants, with the cage's
// root in the middle of the floor at ground level.
constexpr float kCageHalf = kCageSize * 0.5f;
constexpr float kCageHeight = 2.6f;
constexpr float kDoorWidth = 2.0f;

std::shared_ptr<AnimatorController> DoorController() {
  // One controller, built at the first cage and shared by those that follow.
  static std::shared_ptr<AnimatorController> ctl = [] {
    auto closed = std::make_shared<AnimationClip>("Closed");
    // A single key holds the door shut from the beginning. No transition leads back here: after
    // the first opening the door goes between Open and Shut.
    closed->AddRotationTrack("Door", {{0, {0, 0, 0}}});
    auto open = std::make_shared<AnimationClip>("Open");
    // The track names the child "Door" of the object with the animator, so the two names must stay
    // equal. The door swings 115 degrees, and Shut begins at the angle where Open ends, so closing
    // a fully open door shows no jump.
    open->AddRotationTrack("Door", {{0, {0, 0, 0}}, {0.35f, {0, -115, 0}}},
                           KeyInterpolation::Smooth);
    auto shut = std::make_shared<AnimationClip>("Shut");
    shut->AddRotationTrack("Door", {{0, {0, -115, 0}}, {0.3f, {0, 0, 0}}},
                           KeyInterpolation::Smooth);
    auto c = std::make_shared<AnimatorController>("Cage Door");
    c->AddTrigger("Open Door").AddTrigger("Close Door");
    c->AddState("Closed", closed).AddState("Open", open).AddState("Shut", shut);
    // A blend time of 0 starts the clip at its first key at once, which is why those keys have to
    // match the pose the door is left in.
    c->AddTransition(kAnyState, "Open", {AnimatorCondition::If("Open Door")}, 0.0f);
    c->AddTransition(kAnyState, "Shut", {AnimatorCondition::If("Close Door")}, 0.0f);
    return c;
  }();
  return ctl;
}

// Stands `count` bars evenly between the two points, with a bar on either end: nine bars leave
// eight equal gaps. A single bar goes in the middle, which also avoids dividing by zero; a count
// of 0 draws nothing.
void Bars(Transform* parent, Vector3 from, Vector3 to, int count, const Color& color) {
  for (int i = 0; i < count; ++i) {
    const float f = count > 1 ? static_cast<float>(i) / (count - 1) : 0.5f;
    const Vector3 at = Vector3::Lerp(from, to, f);
    // The point is the bar's foot. The mesh is two units tall, so half the cage's height as scale
    // gives the full 2.6, and raising it by 1.3 stands it on the point.
    Piece("Bar", parent, Thin(), color, at + Vector3(0, kCageHeight * 0.5f, 0),
          {0.05f, kCageHeight * 0.5f, 0.05f});
  }
}

}  // namespace

namespace {

// When a human lands in the cage: a chime (one of two sounds at random, through the game's
// sound source, so the sound setting applies), sparks and a "+1" over the cage, and, for the
// last one, confetti over the screen. Once per human: the shell's trigger hears it arrive.
class CageCheer : public Behaviour {
 public:
  Ref<Quillmoor::Common::Trigger> trigger;
  Ref<Quillmoor::Common::PlayAudioRandom> chime;
  void Start() override {
    Quillmoor::Common::PlayAudioRandom* c = chime.Get();
    // A source that was set beforehand is kept. Otherwise it is looked up at Start rather than
    // while the level is being built, and if no audio manager exists the chime is left without
    // one.
    if (c != nullptr && !c->audioSource)
      if (auto* sounds = GameObject::FindObjectOfType<AudioManager>())
        c->audioSource = sounds->m_AudioSource;
    if (Quillmoor::Common::Trigger* t = trigger.Get())
      t->onTriggerEnter.AddListener(this, [this](Collider& other) { Landed(other); });
  }

 private:
  // Runs for whatever enters the shell, so it first looks for a human on the collider's object or
  // above it and drops the rest.
  void Landed(Collider& other) {
    Velora::Human* human = other.GetGameObject()->GetComponentInParent<Velora::Human>();
    // A human who is still live is passed over without being remembered, so a later entry can
    // still count.
    if (human == nullptr || human->IsLive()) return;
    for (const Ref<Velora::Human>& seen : landed_)
      if (seen.Get() == human) return;
    // Remembered before the effects run, so a missing feedback object does not make the same human
    // count again on its next entry.
    landed_.emplace_back(human);
    if (Quillmoor::Common::PlayAudioRandom* play = chime.Get()) play->PlayOneShot();
    Velora::LevelFeedback* feedback = Velora::LevelFeedback::Find();
    if (feedback == nullptr) return;
    // Where the human lands, in the middle of the cage, rising from there.
    feedback->Burst(GetTransform()->TransformPoint({0, kCageHeight * 0.55f, 0}), "+1");
    const Velora::GameManager* gm = Velora::GameManager::instance.Get();
    // The count is read at the moment of landing: confetti flies when the manager has no human
    // left to catch by then.
    if (gm != nullptr && gm->GetCurrentHuman() == 0) feedback->Confetti();
  }
  std::vector<Ref<Velora::Human>> landed_;
};

// These components go on the cage's root, the object that also carries the shell's trigger
// collider. The references are filled in here, ahead of the cheer's Start, which reads both.
void AddCageCheer(GameObject* cage) {
  auto* trigger = cage->AddComponent<Quillmoor::Common::Trigger>();
  auto* chime = cage->AddComponent<Quillmoor::Common::PlayAudioRandom>();
  chime->audioClips = {Content::Sounds::Make(Content::Sounds::Effect::Coin),
                       Content::Sounds::Make(Content::Sounds::Effect::FinishDIY)};
  auto* cheer = cage->AddComponent<CageCheer>();
  cheer->trigger = trigger;
  cheer->chime = chime;
}

// Sets its follower's offset, when it starts, to just above everything drawn of the target.
class AboveTarget : public Behaviour {
 public:
  float clearance = 0.9f;
  // Done at Start, when the cage has all its parts, so its real height can be measured. The offset
  // is counted from the target's origin: a top at 3.0 over a cage at height 0.5 gives 3.0 + 0.9 -
  // 0.5 = 3.4. Without a KeepFollow on the same object, or without a target, the offset stays as
  // it was.
  void Start() override {
    auto* follow = GetComponent<Quillmoor::Common::KeepFollow>();
    Transform* target = follow != nullptr ? follow->target.Get() : nullptr;
    if (target == nullptr) return;
    const Bounds b = Quillmoor::Utils::TransformExtensions::GetBounds(target);
    follow->offset = {0, b.Max().y + clearance - target->GetPosition().y, 0};
  }
};

std::shared_ptr<Material> MarkerMaterial() {
  static const std::shared_ptr<Material> material = [] {
    Painter p(64, 64);
    // Builds the arrow for a given stroke width as the smallest of three distances, which joins
    // the stem and the two barbs into one shape without seams.
    const auto arrow = [](float r) {
      return [r](Vector2 q) {
        const float stem = Segment({32, 58}, {32, 18}, r)(q);
        const float left = Segment({14, 30}, {32, 10}, r)(q);
        const float right = Segment({50, 30}, {32, 10}, r)(q);
        return std::min(stem, std::min(left, right));
      };
    };
    // Within the box of its three strokes.
    const auto fill = [&p, &arrow](float r, const Color& c) {
      // The box reaches 1.5 pixels past the strokes to leave room for their soft edge. At a width
      // of 8 it runs from 4.5 to 59.5 across.
      p.FillIn(arrow(r), c, {14 - r - 1.5f, 10 - r - 1.5f}, {50 + r + 1.5f, 58 + r + 1.5f});
    };
    // The wide dark arrow goes first and the narrower yellow one over it, so 3 pixels of dark
    // remain around it as an outline.
    fill(8.0f, Color::FromHex(0x1e1e24));
    fill(5.0f, Color::FromHex(0xffd23f));
    auto m = Material::Create("Cage Marker", Color::White(), false);
    m->SetMainTexture(p.Done());
    m->SetTransparent(true);
    m->SetDoubleSided(true);
    return m;
  }();
  return material;
}

// An arrow over the cage that always faces the camera: where the humans go.
void AddCageMarker(Transform* parent, Transform* cage) {
  // A sibling of the cage, so it does not turn with the cage and is not part of the bounds that
  // AboveTarget measures.
  GameObject* marker = GameObject::Create("CageMarker", parent);
  marker->AddComponent<MeshFilter>()->SetMesh(Mesh::CreateQuad(1.2f));
  marker->AddComponent<MeshRenderer>()->SetSharedMaterial(MarkerMaterial());
  auto* face = marker->AddComponent<Quillmoor::Common::Billboard>();
  face->mainCamera = Game::Shared<Quillmoor::Variables::CameraVariable>(Game::kMainCameraVariable);
  auto* follow = marker->AddComponent<Quillmoor::Common::KeepFollow>();
  follow->target = cage;
  // A first guess from the cage's height, replaced when AboveTarget measures the cage at Start.
  follow->offset = {0, kCageHeight + 0.9f, 0};
  marker->AddComponent<AboveTarget>();
}

}  // namespace

// Assembles the cage around a root on the ground: its front faces the root's negative z, where the
// door hangs. The returned component carries the two places used for the final grab, for the
// camera and for the hand.
Cage* BuildCage(Transform* parent, const Vector3& position, float yaw) {
  const Color metal = Color::FromHex(0xaab4c3);
  const Color frame = Color::FromHex(0x2b5ea8);
  const Color floor = Color::FromHex(0x3d4048);
  GameObject* root = GameObject::Create("Cage", parent);
  root->GetTransform()->SetLocalPosition(position);
  root->GetTransform()->SetLocalEulerAngles({0, yaw, 0});
  Transform* r = root->GetTransform();

  GameObject* base =
      Piece("Floor", r, Cube(), floor, {0, 0.1f, 0}, {kCageHalf * 2, 0.2f, kCageHalf * 2});
  base->AddComponent<BoxCollider>();  // Solid: the caged fall onto it.
  Piece("Roof", r, Cube(), frame, {0, kCageHeight, 0},
        {kCageHalf * 2 + 0.1f, 0.16f, kCageHalf * 2 + 0.1f});
  // A hazard-striped board on the roof's front edge, and a grate on the floor.
  GameObject* sign = Piece("Sign", r, Cube(), Color::White(),
                           {0, kCageHeight + 0.22f, -kCageHalf + 0.2f}, {1.6f, 0.3f, 0.08f});
  // Painted once and shared by the cages of the run.
  static const std::shared_ptr<Material> hazard = [] {
    Painter p(96, 16);
    // A distance of -1 everywhere counts as inside, so this paints the whole texture yellow before
    // the stripes go on.
    p.Fill([](Vector2) { return -1.0f; }, Color::FromHex(0xffd23f));
    // Each stripe leans 12 pixels to the right on its way up. Starting two steps before the left
    // edge and running on past the right one leaves no bare corner.
    for (int i = -2; i < 14; ++i)
      p.Fill(Segment({i * 12.0f, -2}, {i * 12.0f + 12, 18}, 3.0f), Color::FromHex(0x1e1e24));
    auto m = Material::Create("Hazard", Color::White());
    m->SetMainTexture(p.Done());
    return m;
  }();
  // Replaces the shared white paint that Piece put on; setting the texture on that one would
  // stripe other white pieces too.
  sign->GetComponent<MeshRenderer>()->SetSharedMaterial(hazard);
  // Five strips from half a unit inside one wall to half a unit inside the other. The floor's top
  // is at 0.2 and the strips' at 0.215, so they show without flickering against it.
  for (int i = 0; i < 5; ++i)
    Piece("Grate", r, Cube(), Color::FromHex(0x2b2e36),
          {-kCageHalf + 0.5f + i * (kCageHalf * 2 - 1.0f) / 4, 0.205f, 0},
          {0.06f, 0.02f, kCageHalf * 2 - 0.3f});
  for (float x : {-kCageHalf, kCageHalf})
    for (float z : {-kCageHalf, kCageHalf})
      Piece("Post", r, Tube(), frame, {x, kCageHeight * 0.5f, z},
            {0.14f, kCageHeight * 0.5f, 0.14f});
  // The rows stop 0.3 short of the corners, where the posts stand.
  Bars(r, {-kCageHalf, 0, -kCageHalf + 0.3f}, {-kCageHalf, 0, kCageHalf - 0.3f}, 9, metal);
  Bars(r, {kCageHalf, 0, -kCageHalf + 0.3f}, {kCageHalf, 0, kCageHalf - 0.3f}, 9, metal);
  Bars(r, {-kCageHalf + 0.3f, 0, kCageHalf}, {kCageHalf - 0.3f, 0, kCageHalf}, 9, metal);
  // The front: a bar either side of the door, and the door on its hinge.
  Bars(r, {-kCageHalf + 0.25f, 0, -kCageHalf}, {-kCageHalf + 0.25f, 0, -kCageHalf}, 1, metal);
  // Both ends are the same point because a single bar is wanted here.
  Bars(r, {kCageHalf - 0.25f, 0, -kCageHalf}, {kCageHalf - 0.25f, 0, -kCageHalf}, 1, metal);
  GameObject* door = GameObject::Create("Door", r);
  // The door's origin lies on its left edge, not in its middle, so turning the object swings the
  // door as on a hinge. The bars, rails and lock are therefore placed from x = 0 at the hinge to
  // the door's full width.
  door->GetTransform()->SetLocalPosition({-kDoorWidth * 0.5f, 0, -kCageHalf});
  Transform* d = door->GetTransform();
  Bars(d, {0.15f, 0.2f, 0}, {kDoorWidth - 0.15f, 0.2f, 0}, 6, metal);
  for (float y : {0.3f, kCageHeight - 0.15f})
    Piece("Rail", d, Cube(), frame, {kDoorWidth * 0.5f, y, 0}, {kDoorWidth, 0.1f, 0.08f});
  Piece("Lock", d, Cube(), Color::FromHex(0xffd23f), {kDoorWidth - 0.15f, 1.3f, -0.06f},
        {0.14f, 0.22f, 0.08f});

  // The shell: rays stop at the cage, so a human inside is never a target again.
  auto* shell = root->AddComponent<BoxCollider>();
  // As a trigger it lets bodies through, so the humans drop in and land on the solid floor while
  // their entry is still reported.
  shell->SetTrigger(true);
  shell->SetCenter({0, kCageHeight * 0.5f, 0});
  shell->SetSize({kCageHalf * 2, kCageHeight, kCageHalf * 2});

  auto* cage = root->AddComponent<Cage>();
  // The animator has to sit on the root, since its clips look for "Door" among the children of its
  // own object.
  root->AddComponent<Animator>()->SetController(DoorController());
  AddCageCheer(root);
  AddCageMarker(parent, root->GetTransform());
  // The camera stands in front of the door, above it, looking in.
  GameObject* view = GameObject::Create("posCamera", r);
  view->GetTransform()->SetLocalPosition({0.8f, 3.4f, -7.0f});
  // LookAt takes a point in the world, so the spot inside the cage is first converted from the
  // cage's own space; this keeps the view right for any position and yaw of the cage.
  view->GetTransform()->LookAt(view->GetTransform()->GetParent()->TransformPoint({0, 1.1f, 0}));
  cage->posCamera = view->GetTransform();
  // The hand's root goes here so that its grabber, holding the human, is inside the cage.
  GameObject* drop = GameObject::Create("posHand", r);
  // BuildClaw places the grabber at kGrabberRest from the hand's root. Taking that off here brings
  // the grabber, not the root, to 1.5 above the ground near the cage's middle, provided the hand
  // also takes this object's rotation.
  drop->GetTransform()->SetLocalPosition(Vector3(0, 1.5f, 0.1f) - kGrabberRest);
  cage->posHand = drop->GetTransform();
  return cage;
}

// ---------------------------------------------------------------------------------------------
// Scenery.

namespace {

// Soft value noise around 1, for a ground that reads as a surface rather than a flat sheet.
std::shared_ptr<Texture2D> GroundMottle() {
  static std::shared_ptr<Texture2D> tex = [] {
    constexpr int kSize = 128, kCell = 8;
    // One more point than there are cells: 128 / 8 = 16 cells need 17 corners, so the last cell
    // can read its right and upper neighbours within the array.
    constexpr int kGrid = kSize / kCell + 1;
    float grid[kGrid][kGrid];
    uint32_t seed = 0x9e3779b9u;
    for (auto& row : grid)
      for (float& v : row) {
        // Unsigned arithmetic wraps around by definition, and the seed is fixed, so the ground has
        // the same pattern on each run.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2 to the 24th give a value from 0 up to but not including
        // 1, which a float holds exactly.
        v = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
      }
    auto t = Texture2D::Create(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const int gx = x / kCell, gy = y / kCell;
        const float fx = static_cast<float>(x % kCell) / kCell;
        const float fy = static_cast<float>(y % kCell) / kCell;
        // Eases the position within the cell, so the slope is zero at the cell borders and no
        // creases show there. A quarter of the way across, 0.25 becomes about 0.16; the middle
        // stays 0.5.
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float n = Mathf::Lerp(Mathf::Lerp(grid[gy][gx], grid[gy][gx + 1], sx),
                                    Mathf::Lerp(grid[gy + 1][gx], grid[gy + 1][gx + 1], sx), sy);
        // The texture stays between 0.9 and 1, so it darkens the ground's colour by a tenth at the
        // most.
        const float k = 0.9f + 0.1f * n;
        t->SetPixel(x, y, Color32(Color(k, k, k, 1.0f)));
      }
    t->name = "Ground Mottle";
    t->Apply();
    return t;
  }();
  return tex;
}

}  // namespace

void BuildSky(Transform* parent, const Color& sky, const Vector3& eye, float yaw) {
  // A dome around the eye: the level's sky colour overhead, paler toward a hazy horizon, and
  // the haze below it, so the ground's far edge melts into it.
  const Color horizon = Color::Lerp(sky, Color::White(), 0.55f);
  const Color zenith = Shade(sky, 0.88f);
  auto gradient = Texture2D::Create(2, 64);
  for (int y = 0; y < 64; ++y) {
    const float v = (y + 0.5f) / 64.0f;  // 0 at the bottom pole.
    // The change of colour takes place between v = 0.5 and v = 0.85, and above that the sky is
    // fully the zenith's. The square root makes it quick near the horizon: a quarter of the way up
    // that band the colour is already half way.
    const float up = Clamp01((v - 0.5f) / 0.35f);
    const Color c = v < 0.5f ? horizon : Color::Lerp(horizon, zenith, std::sqrt(up));
    for (int x = 0; x < 2; ++x)
      gradient->SetPixel(x, y, Color32(c));
  }
  gradient->name = "Sky Gradient";
  gradient->Apply();
  auto material = Material::Create("Sky", Color::White(), false);
  material->SetMainTexture(gradient);
  // The eye is inside the sphere, so its inner faces have to be drawn.
  material->SetDoubleSided(true);
  GameObject* dome = GameObject::Create("Sky", parent);
  dome->GetTransform()->SetLocalPosition(eye);
  // A radius of 0.5 times 600 puts the dome 300 units away. The clouds have to stay nearer than
  // that, and so does whatever else should be seen in front of the sky.
  dome->GetTransform()->SetLocalScale(Vector3::One() * 600.0f);
  dome->AddComponent<MeshFilter>()->SetMesh(Mesh::CreateSphere(0.5f, 32, 24));
  dome->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  // A few flat clouds far off in front, where the player looks.
  auto cloud = Material::Create("Cloud", Color(1.0f, 1.0f, 1.0f, 1.0f), false);
  GameObject* clouds = GameObject::Create("Clouds", parent);
  clouds->GetTransform()->SetLocalPosition(eye);
  // The cloud angles below are counted from this yaw, so the clouds turn along with the direction
  // of the view.
  clouds->GetTransform()->SetLocalEulerAngles({0, yaw, 0});
  const struct {
    float angle, distance, height, width;
  } kClouds[] = {{-34, 230, 34, 44},
                 {-13, 260, 46, 56},
                 {5, 240, 28, 36},
                 {19, 250, 42, 50},
                 {38, 220, 32, 40}};
  for (const auto& c : kClouds) {
    GameObject* puff = GameObject::Create("Cloud", clouds->GetTransform());
    const float a = c.angle * Mathf::Deg2Rad;
    // Sine for x and cosine for z make angle 0 straight ahead: -34 degrees at 230 gives about x =
    // -129, z = 191. The same angle as yaw then sets the cloud square to the line from the eye.
    puff->GetTransform()->SetLocalPosition(
        {std::sin(a) * c.distance, c.height, std::cos(a) * c.distance});
    puff->GetTransform()->SetLocalEulerAngles({0, c.angle, 0});
    // Three flattened balls in a row, the middle one larger and slightly raised. At a width of 50
    // the outer two sit 16 to either side, 21 wide, and the middle one is 30 wide and 4 higher.
    for (int i = 0; i < 3; ++i) {
      GameObject* part = Piece("Puff", puff->GetTransform(), Ball(), Color::White(),
                               {(i - 1) * c.width * 0.32f, i == 1 ? c.width * 0.08f : 0.0f, 0},
                               Vector3(c.width * (i == 1 ? 0.6f : 0.42f),
                                       c.width * (i == 1 ? 0.26f : 0.18f), c.width * 0.2f));
      part->GetComponent<MeshRenderer>()->SetSharedMaterial(cloud);
    }
  }
}

// The plane is moved forward by 0.3 of its size, as more of it is needed ahead than behind: a size
// of 100 covers z from -20 to 80.
void BuildGround(Transform* parent, const Color& color, float size) {
  GameObject* g = Piece("Ground", parent, Mesh::CreatePlane(1.0f, 1), color, {0, 0, size * 0.3f},
                        {size, 1, size});
  // A material of its own, because the one from Paint is shared by colour and the mottling would
  // appear on other pieces.
  auto mottled = Material::Create("Ground", color);
  mottled->SetMainTexture(GroundMottle());
  g->GetComponent<MeshRenderer>()->SetSharedMaterial(mottled);
  // The box is in the piece's own units, which the scale stretches to `size` across but leaves at
  // 1 in height. It is 0.1 thick and hangs below the surface, so its top is level with the drawn
  // ground.
  auto* box = g->AddComponent<BoxCollider>();
  box->SetCenter({0, -0.05f, 0});
  box->SetSize({1, 0.1f / 1.0f, 1});
}

// The position is the middle of the foot, and the size is the full extent. The shapes that break
// share the box collider at the end; the tree returns early, since it has a capsule of its own.
void BuildObstacle(Transform* parent, const Obstacle& o) {
  GameObject* root = GameObject::Create("Obstacle", parent);
  root->GetTransform()->SetLocalPosition(o.position);
  root->GetTransform()->SetLocalEulerAngles({0, o.yaw, 0});
  Transform* r = root->GetTransform();
  const Vector3 s = o.size;
  switch (o.shape) {
    case Obstacle::Shape::Tree: {
      root->SetName("Tree");
      const float trunk = s.y * 0.35f;
      Piece("Trunk", r, Tube(), Color::FromHex(0x7a5230), {0, trunk * 0.5f, 0},
            {0.3f * s.x, trunk * 0.5f, 0.3f * s.z});
      Piece("Leaves", r, Ball(), o.color, {0, trunk + s.y * 0.28f, 0},
            {s.x * 2.2f, s.y * 0.5f, s.z * 2.2f});
      Piece("Top", r, Ball(), Shade(o.color, 1.15f), {0, trunk + s.y * 0.55f, 0},
            {s.x * 1.4f, s.y * 0.35f, s.z * 1.4f});
      auto* c = root->AddComponent<CapsuleCollider>();
      c->SetCenter({0, s.y * 0.5f, 0});
      c->SetHeight(s.y);
      // Narrower than the foliage, which reaches 1.1 times the x size from the middle: what
      // brushes the outermost leaves passes by.
      c->SetRadius(s.x * 0.9f);
      return;
    }
    case Obstacle::Shape::Barrel: {
      root->SetName("Barrel");
      Piece("Drum", r, Tube(), o.color, {0, s.y * 0.5f, 0}, {s.x, s.y * 0.5f, s.z});
      // The hoops are 4 percent wider than the drum, so they stand out from its side instead of
      // lying hidden in it.
      for (float y : {0.2f, 0.8f})
        Piece("Hoop", r, Tube(), Shade(o.color, 0.6f), {0, s.y * y, 0},
              {s.x * 1.04f, 0.03f, s.z * 1.04f});
      break;
    }
    case Obstacle::Shape::Rock: {
      root->SetName("Rock");
      // The centre is below half the height, so a twentieth of the stone is sunk in the ground and
      // it does not balance on a point.
      Piece("Stone", r, Ball(), o.color, {0, s.y * 0.45f, 0}, {s.x, s.y, s.z});
      Piece("Pebble", r, Ball(), Shade(o.color, 0.85f), {s.x * 0.45f, s.y * 0.2f, -s.z * 0.2f},
            s * 0.4f);
      break;
    }
    case Obstacle::Shape::Crate: {
      root->SetName("Crate");
      Piece("Box", r, Cube(), o.color, {0, s.y * 0.5f, 0}, s);
      const Color slat = Shade(o.color, 0.7f);
      for (float y : {0.1f, 0.9f})
        Piece("Slat", r, Cube(), slat, {0, s.y * y, 0}, {s.x * 1.02f, s.y * 0.12f, s.z * 1.02f});
      // The plank is turned by 45 degrees, so its length of 1.2 heights rises about 0.85 of the
      // crate's. It lies at the depth of the slats' front, clear of the box.
      Piece("Brace", r, Cube(), slat, {0, s.y * 0.5f, -s.z * 0.51f},
            {s.x * 0.14f, s.y * 1.2f, 0.02f}, {0, 0, 45});
      break;
    }
    case Obstacle::Shape::Wall: {
      root->SetName("Wall");
      Piece("Block", r, Cube(), o.color, {0, s.y * 0.5f, 0}, s);
      Piece("Coping", r, Cube(), Shade(o.color, 0.8f), {0, s.y, 0},
            {s.x * 1.01f, 0.12f, s.z * 1.1f});
      // A building gets rows of windows on its front.
      if (s.y > 4.0f) {
        const Color glass = Color::FromHex(0x2c3e66);
        // About one window per 1.8 units, spread evenly over the width: a wall 6 wide gets three,
        // at x = -2, 0 and 2. The minimum of 1 keeps the division by `cols` below valid on a
        // narrow wall.
        const int cols = std::max(1, static_cast<int>(s.x / 1.8f));
        // The first 1.5 units at the foot are left out of the count. A wall 6 high gets (6 - 1.5)
        // / 1.8, cut down to two rows, centred at 1.6 and 3.4.
        const int rows = std::max(1, static_cast<int>((s.y - 1.5f) / 1.8f));
        for (int row = 0; row < rows; ++row)
          for (int col = 0; col < cols; ++col)
            Piece("Window", r, Cube(), glass,
                  {-s.x * 0.5f + (col + 0.5f) * s.x / cols, 1.6f + row * 1.8f, -s.z * 0.5f - 0.01f},
                  {0.8f, 1.0f, 0.04f});
      }
      break;
    }
    case Obstacle::Shape::Box:
      Piece("Block", r, Cube(), o.color, {0, s.y * 0.5f, 0}, s);
      break;
  }
  // The collider follows the plain size and ignores trim such as slats, hoops and coping that juts
  // out a little.
  auto* box = root->AddComponent<BoxCollider>();
  box->SetCenter({0, s.y * 0.5f, 0});
  box->SetSize(s);
}

// Gives the patch of ground the obstacle covers, somewhat larger than the obstacle, with x along
// its width and y along its depth. The yaw is not applied: the axes are the obstacle's own.
Vector2 Footprint(const Obstacle& o) {
  const Vector3 s = o.size;
  switch (o.shape) {
    case Obstacle::Shape::Tree:
      return {s.x * 2.6f, s.z * 2.6f};  // Under the leaves.
    case Obstacle::Shape::Wall:
      return {s.x + 0.5f, s.z + 0.9f};  // A strip along its foot.
    default:
      return {s.x * 1.35f + 0.2f, s.z * 1.35f + 0.2f};
  }
}

void BuildWater(Transform* parent, const WaterPatch& w) {
  GameObject* root = GameObject::Create("Water", parent);
  // The tag sits on the object that also has the collider, so whoever hits the water can read it
  // straight from there.
  root->SetTag("Water");
  // Lifted slightly, so the surface does not flicker against the ground at the same height. The
  // collider's top is raised with it, so a ray from above meets the water before the ground.
  root->GetTransform()->SetLocalPosition(w.position + Vector3(0, 0.03f, 0));
  auto material = Material::Create("Water", Color(0.16f, 0.55f, 0.86f, 0.88f));
  material->SetDoubleSided(true);
  GameObject* surface = GameObject::Create("Surface", root->GetTransform());
  surface->GetTransform()->SetLocalScale({w.size.x, 1, w.size.y});
  surface->AddComponent<MeshFilter>()->SetMesh(Mesh::CreatePlane(1.0f, 1));
  surface->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
  // Light ripples on the surface.
  const int ripples = std::clamp(static_cast<int>(w.size.x * w.size.y / 12.0f), 2, 14);
  for (int i = 0; i < ripples; ++i) {
    // Stepping by a fixed fraction and keeping the remainder scatters the ripples without random
    // numbers. The result lies from -0.5 up to 0.5, and the factor 0.8 below keeps the centres off
    // the edges.
    const float fx = std::fmod(0.37f + i * 0.618f, 1.0f) - 0.5f;
    const float fz = std::fmod(0.21f + i * 0.382f, 1.0f) - 0.5f;
    Piece("Ripple", root->GetTransform(), Tube(), Color(0.75f, 0.9f, 1.0f),
          {fx * w.size.x * 0.8f, 0.01f, fz * w.size.y * 0.8f}, {0.9f, 0.004f, 0.18f});
  }
  auto* box = root->AddComponent<BoxCollider>();
  box->SetCenter({0, -0.05f, 0});
  box->SetSize({w.size.x, 0.1f, w.size.y});
}

// The car's front is at positive z, where the lights are, and its origin is on the road between
// the wheels.
void BuildVehicle(Transform* parent, const Vehicle& v) {
  GameObject* root = GameObject::Create("Car", parent);
  root->GetTransform()->SetLocalPosition(v.position);
  root->GetTransform()->SetLocalEulerAngles({0, v.yaw, 0});
  Transform* r = root->GetTransform();
  Piece("Body", r, Cube(), v.color, {0, 0.62f, 0}, {1.8f, 0.6f, 4.0f});
  Piece("Cabin", r, Cube(), Shade(v.color, 0.9f), {0, 1.18f, -0.2f}, {1.6f, 0.55f, 2.1f});
  // One block serves for the side windows: it is wider than the cabin, so it shows at the sides,
  // and shorter, so its ends stay hidden inside.
  Piece("Windows", r, Cube(), Color::FromHex(0x2c3e66), {0, 1.2f, -0.2f}, {1.64f, 0.4f, 1.9f});
  // Tubes stand upright, so a quarter turn lays their axles across the car. The radius and the
  // height of the centre are both 0.36, which sets the wheels on the road.
  for (float x : {-0.92f, 0.92f})
    for (float z : {-1.3f, 1.3f})
      Piece("Wheel", r, Tube(), Color::FromHex(0x1e1e24), {x, 0.36f, z}, {0.72f, 0.12f, 0.72f},
            {0, 0, 90});
  for (float x : {-0.6f, 0.6f})
    Piece("Light", r, Cube(), Color::FromHex(0xfff3b0), {x, 0.7f, 2.0f}, {0.35f, 0.16f, 0.04f});
  auto* box = root->AddComponent<BoxCollider>();
  box->SetCenter({0, 0.8f, 0});
  box->SetSize({1.8f, 1.4f, 4.0f});
  // The car's shadow rides with it, flat on the road.
  GameObject* shade = GameObject::Create("Shadow", r);
  // Built with the vehicle's own object as parent rather than the level's, so it moves along. The
  // builder may return no quad, hence the check before its position is reset.
  PropShadows footprint;
  footprint.Add({0, 0, 0}, {2.5f, 4.8f});
  if (GameObject* quad = footprint.Build(shade->GetTransform()))
    quad->GetTransform()->SetLocalPosition({0, 0, 0});
  auto* car = root->AddComponent<AutoMoveCar>();
  car->distance = v.distance;
  car->timeMove = v.timeMove;
}

// ---------------------------------------------------------------------------------------------
// The claw.

namespace {

std::shared_ptr<AnimatorController> GripController(int fingers) {
  // One controller per number of fingers, because the clips hold a track for each finger.
  static std::map<int, std::shared_ptr<AnimatorController>> cache;
  auto& slot = cache[fingers];
  if (slot) return slot;
  auto open = std::make_shared<AnimationClip>("Open");
  auto close = std::make_shared<AnimationClip>("Close");
  auto release = std::make_shared<AnimationClip>("Release");
  for (int i = 0; i < fingers; ++i) {
    // The path starts at the object with the animator, the Grabber, and has to match the names
    // that BuildGrabber gives its parts.
    const std::string path = "Model/Finger " + std::to_string(i) + "/Knuckle";
    // 26 degrees is also the angle the knuckles are built with, so the claw does not twitch when
    // the animator takes over. Closing swings them to -24, and releasing starts from there.
    open->AddRotationTrack(path, {{0, {26, 0, 0}}});
    close->AddRotationTrack(path, {{0, {26, 0, 0}}, {0.2f, {-24, 0, 0}}}, KeyInterpolation::Smooth);
    release->AddRotationTrack(path, {{0, {-24, 0, 0}}, {0.25f, {26, 0, 0}}},
                              KeyInterpolation::Smooth);
  }
  auto ctl = std::make_shared<AnimatorController>("Grip");
  // Opening ends in the same pose as Open, so it needs no way back to it; it has its own
  // transition to Closed instead, and a claw can be closed again while it is still opening.
  ctl->AddBool("Hold")
      .AddState("Open", open)
      .AddState("Closed", close)
      .AddState("Opening", release)
      .AddTransition("Open", "Closed", {AnimatorCondition::If("Hold")}, 0.0f)
      .AddTransition("Opening", "Closed", {AnimatorCondition::If("Hold")}, 0.0f)
      .AddTransition("Closed", "Opening", {AnimatorCondition::IfNot("Hold")}, 0.0f);
  slot = ctl;
  return slot;
}

}  // namespace

// Appends the renderers of the paintable pieces to `out` in a fixed order: palm, collar, then
// joint, bone and tip of each finger, so three fingers give 2 + 3 * 3 = 11. Plain steel and chrome
// parts are left out. Callers keep the list in this order, so adding or moving a paintable piece
// shifts the places of those after it.
Transform* BuildGrabber(Transform* parent, const HandStyle& style, float size,
                        std::vector<MeshRenderer*>& out) {
  GameObject* grabber = GameObject::Create("Grabber", parent);
  GameObject* model = GameObject::Create("Model", grabber->GetTransform());
  // The size is put on the inner node, so the Grabber itself keeps a scale of 1 and can be placed,
  // turned and animated in plain units.
  model->GetTransform()->SetLocalScale(Vector3::One() * size);
  Transform* g = model->GetTransform();
  const float r = style.palmRadius;
  const float hub = r * 0.72f;  // The drum's radius: the fingers, not the hub, make the shape.
  const Color steel = Color::FromHex(0x2d3142);
  const Color chrome = Color::FromHex(0xdfe4ee);
  // A quarter turn about x lays the drum along z. Being two units tall, the tube reaches 0.42 of
  // the palm's radius to either side, and the thin steel face lies just beyond its front end.
  out.push_back(PaintablePiece("Palm", g, Tube(), style.body, {0, 0, 0},
                               {hub * 2, r * 0.42f, hub * 2}, {90, 0, 0})
                    ->GetComponent<MeshRenderer>());
  out.push_back(PaintablePiece("Collar", g, Tube(), style.accent, {0, 0, r * 0.52f},
                               {hub * 1.1f, r * 0.14f, hub * 1.1f}, {90, 0, 0})
                    ->GetComponent<MeshRenderer>());
  Piece("Face", g, Tube(), steel, {0, 0, -r * 0.44f}, {hub * 2.25f, 0.018f, hub * 2.25f},
        {90, 0, 0});
  Piece("Bolt", g, Ball(), chrome, {0, 0, r * 0.7f}, Vector3::One() * hub * 0.55f);
  // An empty node that marks where the cable is fastened; BuildClaw finds it by this name.
  GameObject* back = GameObject::Create("Cable End", g);
  back->GetTransform()->SetLocalPosition({0, 0, r * 0.8f});
  const float len = style.fingerLength;
  for (int i = 0; i < style.fingerCount; ++i) {
    // Spreads the fingers evenly round the hub: three stand at 0, 120 and 240 degrees. Two would
    // come out one above the other, so they are turned to 90 and 270, side by side.
    const float angle = 360.0f * i / style.fingerCount + (style.fingerCount == 2 ? 90.0f : 0.0f);
    GameObject* finger = GameObject::Create("Finger " + std::to_string(i), g);
    finger->GetTransform()->SetLocalEulerAngles({0, 0, angle});
    // A bracket on the hub's rim carries the hinge.
    Piece("Bracket", finger->GetTransform(), Cube(), steel, {0, hub * 0.92f, -r * 0.38f},
          {0.085f, 0.07f, 0.09f});
    GameObject* knuckle = GameObject::Create("Knuckle", finger->GetTransform());
    knuckle->GetTransform()->SetLocalPosition({0, hub * 0.98f, -r * 0.44f});
    knuckle->GetTransform()->SetLocalEulerAngles({26, 0, 0});
    Transform* k = knuckle->GetTransform();
    out.push_back(
        PaintablePiece("Joint", k, Ball(), style.accent, {0, 0, 0}, Vector3::One() * 0.075f, {})
            ->GetComponent<MeshRenderer>());
    Piece("Pin", k, Tube(), chrome, {0, 0, 0}, {0.04f, 0.055f, 0.04f}, {0, 0, 90});
    // The bone is centred at half its length, so it runs from the knuckle to 0.68 of the finger's
    // length, where the elbow sits.
    out.push_back(PaintablePiece("Bone", k, Cube(), style.fingers, {0, 0, -len * 0.34f},
                                 {0.075f, 0.05f, len * 0.68f}, {})
                      ->GetComponent<MeshRenderer>());
    // The second hinge, and the tip bending inward from it.
    Piece("Elbow", k, Tube(), steel, {0, -0.004f, -len * 0.68f}, {0.062f, 0.04f, 0.062f},
          {0, 0, 90});
    // A pill is long along y and a block along z, so the two tips need different scales and angles
    // to point the same general way. The pill's y scale counts double, giving it 0.4 of the
    // finger's length against the block's 0.34.
    GameObject* tip = PaintablePiece(
        "Tip", k, style.spiky ? Pill() : Cube(), style.fingers, {0, -0.055f, -len * 0.8f},
        style.spiky ? Vector3(0.05f, len * 0.2f, 0.05f) : Vector3(0.065f, 0.045f, len * 0.34f),
        {style.spiky ? -60.0f : -42.0f, 0, 0});
    out.push_back(tip->GetComponent<MeshRenderer>());
  }
  grabber->AddComponent<Animator>()->SetController(GripController(style.fingerCount));
  return grabber->GetTransform();
}

// Builds the claw as held in a level: launcher, cable and grabber under one root. The root's list
// of renderers starts as the stand's model does and adds the launcher's two pieces at the end.
GameObject* BuildClaw(Transform* parent, const HandStyle& style, Transform** grabberOut) {
  GameObject* root = GameObject::Create("Hand", parent);
  Transform* r = root->GetTransform();
  std::vector<MeshRenderer*> renderers;
  const float k = kLevelClawSize;
  // The launcher and the claw's model are turned a little inward and down so the fingers show
  // around the palm; the grabber itself stays square with the camera, which rides it in the final
  // grab.
  GameObject* pivot = GameObject::Create("Launcher Pivot", r);
  pivot->GetTransform()->SetLocalEulerAngles(kClawTurn);
  Transform* l = pivot->GetTransform();
  std::vector<MeshRenderer*> launcher;
  launcher.push_back(PaintablePiece("Launcher", l, Tube(), style.body, {0, -0.02f * k, 0.05f * k},
                                    Vector3(0.11f, 0.14f, 0.11f) * k, {90, 0, 0})
                         ->GetComponent<MeshRenderer>());
  launcher.push_back(PaintablePiece("Grip", l, Cube(), Shade(style.body, 0.7f),
                                    Vector3(0, -0.14f, -0.02f) * k,
                                    Vector3(0.06f, 0.16f, 0.08f) * k, {-20, 0, 0})
                         ->GetComponent<MeshRenderer>());
  // The cable's reel on the launcher's side, wound with the same dark cable, and the muzzle
  // ring the cable runs out of.
  const Color steel = Color::FromHex(0x2d3142);
  // Reel, coil and hub lie over one another, each narrower than the one before but reaching a
  // little farther out, so all three show from the side as rings.
  Piece("Reel", l, Tube(), steel, Vector3(0.075f, -0.01f, 0.02f) * k,
        Vector3(0.16f, 0.03f, 0.16f) * k, {0, 0, 90});
  Piece("Coil", l, Tube(), Color::FromHex(0x1e1e24), Vector3(0.078f, -0.01f, 0.02f) * k,
        Vector3(0.12f, 0.034f, 0.12f) * k, {0, 0, 90});
  Piece("Hub", l, Tube(), style.accent, Vector3(0.08f, -0.01f, 0.02f) * k,
        Vector3(0.05f, 0.036f, 0.05f) * k, {0, 0, 90});
  Piece("Muzzle Ring", l, Tube(), style.accent, Vector3(0, -0.02f, 0.19f) * k,
        Vector3(0.125f, 0.012f, 0.125f) * k, {90, 0, 0});
  GameObject* muzzle = GameObject::Create("Muzzle", l);
  muzzle->GetTransform()->SetLocalPosition(Vector3(0, -0.02f, 0.2f) * k);
  Transform* grabber = BuildGrabber(r, style, k, renderers);
  // The grabber's pieces come first, as in every model of the hand: the launcher's follow.
  renderers.insert(renderers.end(), launcher.begin(), launcher.end());
  grabber->SetLocalPosition(kGrabberRest);
  // The fingers point to the grabber's negative z, so half a turn makes them face forward from the
  // hand.
  const Quaternion facing = Quaternion::Euler(0, 180, 0);
  grabber->SetLocalRotation(facing);
  // The grabber is already turned round, so the claw's turn has to be converted into its axes. Put
  // together, facing * inverse(facing) * turn * facing leaves turn * facing: the model tilts just
  // as the launcher does, while the grabber stays straight.
  grabber->Find("Model")->SetLocalRotation(Quaternion::Inverse(facing) *
                                           Quaternion::Euler(kClawTurn) * facing);
  // The cable is handed over with its two ends, the muzzle and the claw's back, and the wire
  // component fits it between them. Its thickness is set here.
  GameObject* cable = Piece("Cable", r, Thin(), Color::FromHex(0x1e1e24), {}, {0.012f, 1, 0.012f});
  auto* wire = cable->AddComponent<AutoScaleWire>();
  wire->startObject = muzzle->GetTransform();
  wire->endObject = grabber->Find("Model/Cable End");
  // Comes after the pieces and the cable are in place, since children added later would not get
  // the layer. The shadow is added after this call, so the call does not put it on the hand's
  // layer.
  root->SetLayerRecursively(LayerMask::kHand);
  // Out over the level the claw's shadow runs over the ground ahead of it.
  AddBlobShadow(grabber->GetGameObject(), 0.3f);
  auto* hand = root->AddComponent<Hand>();
  hand->hand = grabber;
  for (MeshRenderer* m : renderers)
    hand->renderers.emplace_back(m);
  // The grabber is handed back only to callers that ask for it; the pointer may be null.
  if (grabberOut != nullptr) *grabberOut = grabber;
  return root;
}

// The same grabber at its full size, without launcher or cable, and with HandHome in place of
// Hand. Its renderers are in the order of BuildGrabber, so the places match the first ones of the
// level's claw.
GameObject* BuildClawOnStand(Transform* parent, const HandStyle& style) {
  GameObject* root = GameObject::Create("HandModel", parent);
  Transform* r = root->GetTransform();
  std::vector<MeshRenderer*> renderers;
  Transform* grabber = BuildGrabber(r, style, 1.0f, renderers);
  grabber->SetLocalPosition({0, 0.36f, 0});
  grabber->SetLocalEulerAngles({90, 0, 0});  // Fingers up.
  // A low plinth with a short post: the claw, not its stand, is what the eye lands on.
  Piece("Stand", r, Tube(), Color::FromHex(0x2d3142), {0, 0.04f, 0}, {0.36f, 0.04f, 0.36f});
  Piece("StandRing", r, Tube(), style.accent, {0, 0.085f, 0}, {0.3f, 0.008f, 0.3f});
  Piece("Rod", r, Tube(), Color::FromHex(0xdfe4ee), {0, 0.17f, 0}, {0.06f, 0.09f, 0.06f});
  auto* home = root->AddComponent<HandHome>();
  for (MeshRenderer* m : renderers)
    home->renderers.emplace_back(m);
  return root;
}

// ---------------------------------------------------------------------------------------------
// Sprites.

std::shared_ptr<Sprite> Portrait(int kind) {
  // One slot for each kind; the clamp below has to keep to this size. Kinds out of range share the
  // nearest portrait.
  static std::shared_ptr<Sprite> cache[5];
  const int k = std::clamp(kind, 0, 4);
  if (cache[k]) return cache[k];
  const KindLook style = KindStyle(k);
  Painter p(128, 128);
  const Vector2 c(64, 58);
  // Shoulders, then the head and its features.
  p.Fill(Ellipse({64, 4}, {50, 30}), k == 0 ? Color::FromHex(0xf28c28) : style.shirt);
  // Later shapes cover earlier ones, so the order of the fills is the order of depth. The head
  // comes after the shoulders; hair, hat and face come after the head.
  if (k == 4) {
    p.Fill(Box(c, {34, 32}, 6), style.skin);
    p.Fill(Box({64, 94}, {38, 7}, 3), style.accent);
  } else {
    const float r = k == 2 ? 40.0f : 34.0f;
    // Painted before the head, so the head hides their lower inner parts and they seem to grow out
    // from behind it.
    if (k == 1)
      for (float side : {-1.0f, 1.0f})
        p.Fill(Ellipse({64 + side * 30, 92}, {11, 16}), style.accent);
    p.Fill(Circle(c, r), style.skin);
    if (k == 0) p.Fill(Ellipse({64, 84}, {34, 16}), style.accent);
    if (k == 3) {
      p.Fill(Box({64, 92}, {40, 4}), style.accent);
      p.Fill(Box({64, 108}, {24, 16}, 2), style.accent);
      p.Fill(Box({64, 97}, {24, 3}), Color::FromHex(0xe8553c));
    }
    if (k == 2) p.Fill(Segment({64, 96}, {64, 112}, 4), Color::FromHex(0x2f7d43));
  }
  // Eyes and mouth.
  const Color ink = Color::FromHex(0x1e1e24);
  for (float side : {-1.0f, 1.0f}) {
    if (k == 1) {
      p.Fill(Circle({64 + side * 13, 64}, 10), Color::White());
      p.Fill(Circle({64 + side * 13, 63}, 5), ink);
    } else {
      p.Fill(Circle({64 + side * 12, 64}, 5), ink);
    }
  }
  p.Fill(Box({64, 42}, {k == 1 ? 16.0f : 10.0f, 3}, 2),
         k == 1 ? Color::FromHex(0xe8553c) : Color::FromHex(0x8a3b2e));
  cache[k] = SpriteOf(p.Done(), "Portrait " + std::to_string(k));
  return cache[k];
}

namespace {

// A shape moved by `shift`, keeping the row spans of a shape that has them.
template <class F>
struct Shifted {
  // Held by reference, so the shape has to outlive this object; StencilTexture creates it just for
  // one fill.
  const F& shape;
  Vector2 shift;
  float operator()(Vector2 q) const { return shape(q - shift); }
  std::pair<float, float> RowSpan(float y) const requires requires(const F& f) { f.RowSpan(0.0f); }
  {
    // The row is looked up in the shape's own place and the answer moved back: with a shift of 128
    // across, a span of 10 to 20 becomes 138 to 148.
    const auto [lo, hi] = shape.RowSpan(y - shift.y);
    return {lo + shift.x, hi + shift.x};
  }
};

// A flame's tongue: a run of circles along its spine.
struct Tongue {
  std::vector<std::pair<Vector2, float>> spine;
  float operator()(Vector2 q) const {
    // The smallest distance to any circle joins them into one shape. With an empty spine the start
    // value remains, far outside, and nothing is drawn.
    float d = 1e9f;
    for (const auto& [at, r] : spine)
      d = std::min(d, Vector2::Distance(q, at) - r);
    return d;
  }
  // Only the circles within reach of the row can cover a pixel of it.
  std::pair<float, float> RowSpan(float y) const {
    // If no circle reaches the row these stay as they are, with the start beyond the end, which
    // stands for an empty span.
    float lo = 1e9f, hi = -1e9f;
    for (const auto& [at, r] : spine) {
      // The extra 1.5 pixels keep the soft edge within the span; without them the tongue's sides
      // would be cut off hard.
      const float reach = r + 1.5f;
      if (std::fabs(y - at.y) > reach) continue;
      lo = std::min(lo, at.x - reach);
      hi = std::max(hi, at.x + reach);
    }
    return {lo, hi};
  }
};

}  // namespace

std::shared_ptr<Texture2D> StencilTexture(const HandType::Stencil& st) {
  // The side of the tile in pixels, equal to the painter's size below; the copies in `tiled` are
  // shifted by it.
  constexpr float n = 128.0f;
  Painter p(128, 128);
  p.Fill([](Vector2) { return -1.0f; }, st.a);
  // A shape within `lo`..`hi` is drawn again a tile away wherever that reaches over an edge, so
  // the texture repeats seamlessly.
  const auto tiled = [&p](const auto& shape, Vector2 lo, Vector2 hi, const Color& c) {
    for (float dy = -n; dy <= n; dy += n)
      for (float dx = -n; dx <= n; dx += n) {
        const Vector2 shift(dx, dy);
        // Skips the copies that fall wholly outside. A blotch from x = -5 to 13 is drawn in place
        // and once more at 123 to 141, but not at -133 to -115.
        if (hi.x + dx < 0 || lo.x + dx > n || hi.y + dy < 0 || lo.y + dy > n) continue;
        p.FillIn(Shifted<std::decay_t<decltype(shape)>>{shape, shift}, c, lo + shift, hi + shift);
      }
  };
  // The stripes are 16 apart and lean 64 over the full height, four whole steps, so their upper
  // ends meet the lower ends of the next tile. They start at -64 to fill the upper left corner.
  if (st.pattern == "stripes") {
    for (int i = -4; i < 12; ++i)
      p.Fill(Segment({i * 16.0f, 0}, {i * 16.0f + 64, 128}, 4), st.b);
  } else if (st.pattern == "dots") {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        p.Fill(Circle({16 + x * 32.0f + (y % 2) * 16.0f, 16 + y * 32.0f}, 8), st.b);
  } else if (st.pattern == "checker") {
    // Four squares a side is an even number, so the pattern goes on unbroken when the texture
    // repeats.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        if ((x + y) % 2 == 0) p.Fill(Box({16 + x * 32.0f, 16 + y * 32.0f}, {16, 16}), st.b);
  } else if (st.pattern == "camo") {
    // Blotches of two colours, each a few overlapping ellipses, laid by a fixed sequence.
    uint32_t seed = 0x9e3779b9u;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // The first layer is finished before the second begins, so blotches of the second colour lie
    // over those of the first.
    for (int layer = 0; layer < 2; ++layer)
      for (int i = 0; i < 9; ++i) {
        const Vector2 at(next() * n, next() * n);
        for (int k = 0; k < 3; ++k) {
          const Vector2 off((next() - 0.5f) * 22.0f, (next() - 0.5f) * 16.0f);
          const Vector2 r(9.0f + next() * 9.0f, 6.0f + next() * 6.0f);
          tiled(Ellipse(at + off, r), at + off - r, at + off + r, layer == 0 ? st.b : st.c);
        }
      }
  } else if (st.pattern == "flames") {
    // Two rows of licking flames, each tongue a curved run of shrinking circles, cores inside.
    for (int row = 0; row < 2; ++row)
      for (int i = 0; i < 4; ++i) {
        // Tongues stand 32 apart; the second row is 64 higher and moved by half a step, so its
        // flames rise between those below.
        const float baseX = i * 32.0f + row * 16.0f + 16.0f, baseY = row * 64.0f + 6.0f;
        const float lean = (i % 2 == 0 ? 1.0f : -1.0f) * 6.0f;
        for (int layer = 0; layer < 2; ++layer) {
          const float width = layer == 0 ? 13.0f : 7.0f, height = layer == 0 ? 54.0f : 34.0f;
          std::vector<std::pair<Vector2, float>> spine;
          for (int k = 0; k <= 12; ++k) {
            const float t = k / 12.0f;
            // The circles shrink toward the tip: with a width of 13 the radius is about 7.7 half
            // way up. The lower limit of 0.8 keeps the tip from vanishing where the power reaches
            // 0.
            spine.push_back({{baseX + lean * std::sin(t * 3.3f), baseY + t * height},
                             std::max(0.8f, width * std::pow(1.0f - t, 0.75f))});
          }
          const Tongue tongue{std::move(spine)};
          // The 7 pixels added on each side make room for the sway of up to 6 in the spine; a
          // larger lean needs a larger margin here, or the flame is cut off.
          tiled(tongue, {baseX - width - 7, baseY - width}, {baseX + width + 7, baseY + height},
                layer == 0 ? st.b : st.c);
        }
      }
  } else {
    // Zigzags, and also what a pattern name not listed above ends up with. Each line goes up and
    // down within 16 pixels, eight times over the width of 128, so it leaves the tile at the
    // height where it enters.
    for (int row = 0; row < 4; ++row)
      for (int i = 0; i < 8; ++i) {
        const float y = 16 + row * 32.0f;
        p.Fill(Segment({i * 16.0f, y - 8}, {i * 16.0f + 8, y + 8}, 3), st.b);
        p.Fill(Segment({i * 16.0f + 8, y + 8}, {i * 16.0f + 16, y - 8}, 3), st.b);
      }
  }
  auto tex = p.Done();
  // Repeating is what the matching edges above are for: the pattern carries on past the borders of
  // the tile.
  tex->wrap = WrapMode::Repeat;
  tex->name = "Stencil " + st.pattern;
  return tex;
}

std::shared_ptr<Sprite> Reticle() {
  static std::shared_ptr<Sprite> s = [] {
    Painter p(128, 128);
    const Vector2 c(64, 64);
    // A ring, four ticks pointing in and a dot, each drawn first as a soft dark outline so the
    // reticle reads on a pale sky as well as on a dark wall.
    auto ring = [c](float width) {
      // The distance from a circle of radius 34, less half the band's thickness: a width of 4.2
      // fills from 29.8 to 38.2 pixels off the centre.
      return [c, width](Vector2 q) { return std::fabs(Vector2::Distance(q, c) - 34.0f) - width; };
    };
    const Vector2 dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    auto ticks = [c, dirs](float width) {
      // The inner function gets its own copies of the centre and the directions, so it does not
      // depend on variables of the enclosing one.
      return [c, dirs, width](Vector2 q) {
        float d = 1e9f;
        for (const Vector2& dir : dirs)
          d = std::min(d, Segment(c + dir * 44.0f, c + dir * 58.0f, width)(q));
        return d;
      };
    };
    const Color shade(0, 0, 0, 0.4f);
    const auto fillRing = [&p, &ring, c](float width, const Color& colour) {
      // The box reaches the ring's outer edge plus 1.5 pixels for its softness, so the fill leaves
      // out the rest of the picture.
      const float reach = 34.0f + width + 1.5f;
      p.FillIn(ring(width), colour, c - Vector2(reach, reach), c + Vector2(reach, reach));
    };
    // The three dark shapes come first and the white ones over them, each narrower by about 2
    // pixels. The dark is half see-through, so overlaps would show darker; the ring ends at 38.2
    // and the ticks begin at 39, which keeps them apart.
    fillRing(4.2f, shade);
    p.Fill(ticks(5.0f), shade);
    p.Fill(Circle(c, 6.5f), shade);
    fillRing(2.4f, Color::White());
    p.Fill(ticks(3.2f), Color::White());
    p.Fill(Circle(c, 4.2f), Color::White());
    return SpriteOf(p.Done(), "Reticle");
  }();
  return s;
}

}  // namespace Content::Level::Art
