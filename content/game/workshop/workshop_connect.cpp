// The assembly's content: each hand type's model (the grabber standing on its control box, whose
// two doors open on three colour-coded sockets, and three loose connectors on cables), the
// stage root, and the animated pointer hand that shows the player what to do.
#include <cmath>

#include "content/game/level_art.hpp"
#include "content/game/screens/screen_kit.hpp"
#include "content/game/ui_art.hpp"
#include "content/game/workshop/workshop.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/core.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/human.hpp"
#include "game/workshop/connect_hand.hpp"

namespace Content::Workshop {

using namespace Engine;
using Level::Art::Piece;

namespace {

// The model's size: the grabber's own, and the control box under it (half extents).
constexpr float kHandSize = 0.95f;
constexpr Vector3 kBoxCentre{0.0f, -0.3f, 0.0f};
constexpr Vector2 kBoxHalf{0.45f, 0.19f};
// Depths along the camera's axis, from the box's middle: the doors in front, the socket panel
// at the back, and the board the connectors slide over just before it.
constexpr float kDoorZ = -0.07f;
constexpr float kPanelZ = 0.09f;
constexpr float kBoardZ = 0.085f;
constexpr float kDoorOpenDegrees = 115.0f;
constexpr float kSocketSpacing = 0.27f;
// Where the connectors rest: below the box, their colours in another order than the sockets'.
constexpr float kRestY = -0.72f;
constexpr int kRestOrder[] = {1, 2, 0};  // Rest place of connector 0, 1, 2.

const Color kWireColors[] = {Color::FromHex(0xe8303a), Color::FromHex(0xffcc1f),
                             Color::FromHex(0x2f7fe8)};
const Color kSteel = Color::FromHex(0x2d3142);
const Color kChrome = Color::FromHex(0xdfe4ee);

const std::shared_ptr<Mesh>& Cube() {
  static auto m = Mesh::CreateCube();
  return m;
}
const std::shared_ptr<Mesh>& Tube() {
  static auto m = Mesh::CreateCylinder(0.5f, 2.0f, 20);
  return m;
}

Color Darker(const Color& c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// The door animation: both doors swing out towards the camera about their outer edges.
std::shared_ptr<const AnimatorController> CoverController() {
  static std::shared_ptr<const AnimatorController> ctl = [] {
    const auto doors = [](float from, float to, float seconds) {
      auto clip = std::make_shared<AnimationClip>("Doors", false);
      clip->AddRotationTrack("Box/Cover/Door L", {{0, {0, from, 0}}, {seconds, {0, to, 0}}},
                             KeyInterpolation::Smooth);
      clip->AddRotationTrack("Box/Cover/Door R", {{0, {0, -from, 0}}, {seconds, {0, -to, 0}}},
                             KeyInterpolation::Smooth);
      return clip;
    };
    auto c = std::make_shared<AnimatorController>("Cover");
    c->AddTrigger("Open").AddTrigger("Close");
    c->AddState("Closed", doors(0, 0, 0.1f));
    c->AddState("Opening", doors(0, kDoorOpenDegrees, 0.45f));
    c->AddState("Closing", doors(kDoorOpenDegrees, 0, 0.35f));
    c->AddTransition(kAnyState, "Opening", {AnimatorCondition::If("Open")}, 0.0f);
    c->AddTransition(kAnyState, "Closing", {AnimatorCondition::If("Close")}, 0.0f);
    return c;
  }();
  return ctl;
}

// The control box: a frame open at the front, the socket panel at its back, and the cover with
// its two doors (one tap target for both).
Transform* BuildBox(Transform* root, const Level::HandType& type) {
  GameObject* box = GameObject::Create("Box", root);
  box->GetTransform()->SetLocalPosition(kBoxCentre);
  Transform* b = box->GetTransform();
  const Color body = type.style.body, accent = type.style.accent;
  const float w = kBoxHalf.x * 2, h = kBoxHalf.y * 2, depth = kPanelZ - kDoorZ + 0.06f;
  const float midZ = (kPanelZ + kDoorZ) * 0.5f + 0.03f;
  Piece("Panel", b, Cube(), Darker(body, 0.35f), {0, 0, kPanelZ + 0.015f}, {w, h, 0.03f});
  Piece("Top", b, Cube(), body, {0, kBoxHalf.y, midZ}, {w + 0.04f, 0.04f, depth});
  Piece("Bottom", b, Cube(), body, {0, -kBoxHalf.y, midZ}, {w + 0.04f, 0.04f, depth});
  Piece("Left", b, Cube(), body, {-kBoxHalf.x, 0, midZ}, {0.04f, h, depth});
  Piece("Right", b, Cube(), body, {kBoxHalf.x, 0, midZ}, {0.04f, h, depth});
  Piece("Trim", b, Cube(), accent, {0, -kBoxHalf.y - 0.03f, kDoorZ}, {w + 0.06f, 0.025f, 0.02f});

  GameObject* cover = GameObject::Create("Cover", b);
  cover->AddComponent<Rigidbody>()->SetKinematic(true);
  cover->GetComponent<Rigidbody>()->SetUseGravity(false);
  cover->AddComponent<OpenConnectHand>();
  for (int side = -1; side <= 1; side += 2) {
    GameObject* hinge = GameObject::Create(side < 0 ? "Door L" : "Door R", cover->GetTransform());
    hinge->GetTransform()->SetLocalPosition({side * kBoxHalf.x, 0, kDoorZ});
    // The door reaches from its hinge to the middle.
    GameObject* door =
        Piece("Door", hinge->GetTransform(), Cube(), Color::Lerp(body, kChrome, 0.15f),
              {-side * kBoxHalf.x * 0.5f, 0, 0}, {kBoxHalf.x - 0.005f, h, 0.025f});
    // The two doors' colliders overlap in the middle, so a tap on the seam opens them too.
    door->AddComponent<BoxCollider>()->SetSize({1.06f, 1.0f, 1.0f});
    Piece("Handle", door->GetTransform(), Cube(), kChrome, {-side * 0.36f, 0, -0.9f},
          {0.06f, 0.35f, 1.2f});
    Piece("Stripe", door->GetTransform(), Cube(), accent, {0, 0.3f, -0.6f}, {0.8f, 0.08f, 0.4f});
    Piece("Stripe", door->GetTransform(), Cube(), accent, {0, -0.3f, -0.6f}, {0.8f, 0.08f, 0.4f});
  }
  return b;
}

// A socket on the panel: a coloured rim round a dark hole, tagged for its connector.
Transform* BuildSocket(Transform* box, int index) {
  const float x = (index - 1) * kSocketSpacing;
  GameObject* socket = GameObject::Create(std::string(kSocketTags[index]), box);
  socket->SetTag(kSocketTags[index]);
  socket->GetTransform()->SetLocalPosition({x, 0, kPanelZ - 0.01f});
  auto* c = socket->AddComponent<BoxCollider>();
  c->SetSize({0.17f, 0.17f, 0.06f});
  Transform* s = socket->GetTransform();
  Piece("Rim", s, Tube(), kWireColors[index], {0, 0, 0}, {0.13f, 0.008f, 0.13f}, {90, 0, 0});
  Piece("Hole", s, Tube(), Color::FromHex(0x0c0b16), {0, 0, -0.004f}, {0.075f, 0.006f, 0.075f},
        {90, 0, 0});
  Piece("Label", s, Cube(), kWireColors[index], {0, 0.11f, 0}, {0.1f, 0.025f, 0.01f});
  return s;
}

// A connector: its rest point, the plug the player drags, and the cable from the box to it.
ClickConnectHand* BuildConnector(Transform* root, Transform* box, int index) {
  const float x = (kRestOrder[index] - 1) * 0.3f;
  GameObject* rest = GameObject::Create("Rest " + std::to_string(index), root);
  rest->GetTransform()->SetLocalPosition(
      {x, kRestY + (kRestOrder[index] == 1 ? -0.04f : 0), 0.03f});
  GameObject* plug = GameObject::Create("Connector " + std::to_string(index), root);
  plug->SetTag(kConnectorTag);
  plug->GetTransform()->SetPosition(rest->GetTransform()->GetPosition());
  // A thumb-sized grip round the small plug.
  auto* grip = plug->AddComponent<BoxCollider>();
  grip->SetSize({0.2f, 0.2f, 0.1f});
  Transform* p = plug->GetTransform();
  const Color color = kWireColors[index];
  // A chunky plug seen from the front: a coloured block in a dark frame, its grip ridged, the
  // pins at its back.
  Piece("Frame", p, Cube(), kSteel, {0, 0, 0.0f}, {0.11f, 0.11f, 0.05f});
  Piece("Body", p, Cube(), color, {0, 0, -0.01f}, {0.09f, 0.09f, 0.05f});
  for (int k = -1; k <= 1; ++k)
    Piece("Ridge", p, Cube(), Darker(color, 0.7f), {0, k * 0.025f, -0.037f},
          {0.07f, 0.008f, 0.01f});
  Piece("Pin", p, Tube(), kChrome, {-0.02f, 0, 0.04f}, {0.015f, 0.02f, 0.015f}, {90, 0, 0});
  Piece("Pin", p, Tube(), kChrome, {0.02f, 0, 0.04f}, {0.015f, 0.02f, 0.015f}, {90, 0, 0});
  auto* connector = plug->AddComponent<ClickConnectHand>();
  connector->start = rest->GetTransform();
  connector->end = plug->GetTransform();
  connector->tagObject = kSocketTags[index];

  // The cable leaves the box's underside and runs to the back of the plug.
  GameObject* exit = GameObject::Create("Cable Exit " + std::to_string(index), box);
  exit->GetTransform()->SetLocalPosition({x, -kBoxHalf.y, 0.0f});
  GameObject* back = GameObject::Create("Cable End", p);
  back->GetTransform()->SetLocalPosition({0, 0.05f, 0.0f});
  GameObject* cable = Piece("Cable " + std::to_string(index), root, Tube(), Darker(color, 0.7f), {},
                            {0.022f, 1, 0.022f});
  auto* wire = cable->AddComponent<AutoScaleWire>();
  wire->startObject = exit->GetTransform();
  wire->endObject = back->GetTransform();
  return connector;
}

GameObject* BuildHandConnect(Transform* parent, const Level::HandType& type) {
  GameObject* root = GameObject::Create("HandConnect", parent);
  root->GetTransform()->SetLocalPosition({0, 0, 1.0f});
  // The cover's animator comes first under the stage: the stage takes the first it finds.
  root->AddComponent<Animator>()->SetController(CoverController());
  auto* model = root->AddComponent<HandConnect>();
  Transform* r = root->GetTransform();

  Transform* box = BuildBox(r, type);
  std::vector<MeshRenderer*> pieces;
  Transform* grabber = Level::Art::BuildGrabber(r, type.style, kHandSize, pieces);
  grabber->SetLocalEulerAngles({74, 0, 0});
  grabber->SetLocalPosition({0, kBoxCentre.y + kBoxHalf.y + 0.05f, 0.02f});

  // The board the connectors slide over, as wide as the view; nothing to see.
  GameObject* board = GameObject::Create("Board", r);
  board->GetTransform()->SetLocalPosition({0, -0.2f, kBoardZ + kBoxCentre.z});
  board->AddComponent<BoxCollider>()->SetSize({4.0f, 4.0f, 0.01f});

  std::vector<Transform*> sockets;
  for (int i = 0; i < 3; ++i)
    sockets.push_back(BuildSocket(box, i));
  std::vector<ClickConnectHand*> connectors;
  for (int i = 0; i < 3; ++i)
    connectors.push_back(BuildConnector(r, box, i));
  model->m_TargetOpen = box->Find("Cover");
  model->m_TargetStartConnect = connectors[0]->start;
  model->m_TargetEndConnect = sockets[0];
  return root;
}

}  // namespace

Template* RegisterHandConnect(const Level::HandType& type) {
  const std::string name = "HandConnect " + std::to_string(type.Id);
  if (Template* t = Template::Find(name)) return t;
  return Template::Register(name,
                            [type](Transform* parent) { return BuildHandConnect(parent, type); });
}

void RegisterConnectTemplates() {
  if (Template::Find(kConnectHand) != nullptr) return;
  Template::Register(kConnectHand, [](Transform* parent) {
    GameObject* root = GameObject::Create(kConnectHand, parent);
    root->AddComponent<ConnectHandManager>();
    return root;
  });
}

// ---------------------------------------------------------------------------------------------
// The pointer hand.

namespace {

std::shared_ptr<const AnimatorController> PointerController() {
  static std::shared_ptr<const AnimatorController> ctl = [] {
    // A tap: the hand dips and presses, and a ring spreads from the fingertip.
    const auto tap = [](const char* name, float seconds) {
      auto clip = std::make_shared<AnimationClip>(name, true);
      clip->AddPositionTrack("Hand",
                             {{0, {0, 0, 0}},
                              {seconds * 0.45f, {0, -30, 0}},
                              {seconds * 0.6f, {0, -30, 0}},
                              {seconds, {0, 0, 0}}},
                             KeyInterpolation::Smooth);
      clip->AddScaleTrack("Hand", {{0, Vector3::One()},
                                   {seconds * 0.45f, Vector3::One() * 0.9f},
                                   {seconds, Vector3::One()}});
      clip->AddScaleTrack("Ring", {{0, Vector3::One() * 0.2f},
                                   {seconds * 0.45f, Vector3::One() * 0.2f},
                                   {seconds, Vector3::One() * 1.3f}});
      return clip;
    };
    // A drag: the hand stays pressed down, the ring held under the fingertip.
    auto drag = std::make_shared<AnimationClip>("Connect", true);
    drag->AddPositionTrack("Hand", {{0, {0, -30, 0}}, {1, {0, -30, 0}}});
    drag->AddScaleTrack("Hand", {{0, Vector3::One() * 0.9f}, {1, Vector3::One() * 0.9f}});
    drag->AddScaleTrack(
        "Ring",
        {{0, Vector3::One() * 0.55f}, {0.5f, Vector3::One() * 0.7f}, {1, Vector3::One() * 0.55f}},
        KeyInterpolation::Smooth);
    auto c = std::make_shared<AnimatorController>("Connect Pointer");
    c->AddTrigger("Connect").AddTrigger("Next");
    c->AddState("Tap", tap("Tap", 1.0f));
    c->AddState("Connect", drag);
    c->AddState("Next", tap("Next", 0.7f));
    c->AddTransition(kAnyState, "Connect", {AnimatorCondition::If("Connect")}, 0.1f);
    c->AddTransition(kAnyState, "Next", {AnimatorCondition::If("Next")}, 0.1f);
    return c;
  }();
  return ctl;
}

}  // namespace

Animator* BuildConnectPointer(Transform* canvas) {
  namespace Ui = Content::Game::Ui;
  using Content::Game::Screens::Icon;
  using Content::Game::Screens::IconSprite;
  // The fingertip is at the holder's place; nothing of it takes a touch.
  GameObject* holder = Ui::Placed("m_TutorialConnectHand", canvas, {0, 0}, {10, 10});
  Ui::RectOf(holder)->SetAnchors({0, 0}, {0, 0});
  GameObject* ring = Ui::Placed("Ring", holder->GetTransform(), {0, 0}, {150, 150});
  Ui::AddImage(ring, Color::White().WithAlpha(0.8f), IconSprite(Icon::Ring));
  GameObject* hand = Ui::Placed("Hand", holder->GetTransform(), {0, 0}, {190, 190});
  Transform* h = hand->GetTransform();
  GameObject* art = Ui::Placed("Art", h, {10, -85}, {190, 190});
  art->GetTransform()->SetLocalEulerAngles({0, 0, 15});
  Ui::AddImage(Ui::Placed("Shadow", art->GetTransform(), {7, -7}, {190, 190}),
               Color(0, 0, 0, 0.35f), IconSprite(Icon::PointingHand));
  Ui::AddImage(Ui::Stretched("Picture", art->GetTransform()), Color::White(),
               IconSprite(Icon::PointingHand));
  auto* animator = holder->AddComponent<Animator>();
  animator->SetController(PointerController());
  animator->SetUnscaledTime(true);
  holder->SetActive(false);
  return animator;
}

}  // namespace Content::Workshop
