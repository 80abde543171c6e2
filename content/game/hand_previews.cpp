// Avatars and preview stands: hand models drawn by cameras into textures. Each camera stands
// far from everything else and sees no farther than its model, so it draws that model alone;
// its background is see-through, so the picture sits on whatever the screen shows behind it.
#include "content/game/hand_previews.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/render/render.hpp"
#include "engine/render/render_texture.hpp"
#include "game/hand/hand.hpp"
#include "game/level/level_config.hpp"

namespace Content::Game::Previews {

using namespace Engine;

namespace {

// Where the avatars are drawn: a corner of the world no scene uses.
constexpr Vector3 kAvatarStudio{-500, -500, 0};
constexpr float kAvatarSpacing = 40.0f;
constexpr float kFieldOfView = 30.0f;
// The avatars' three-quarter view and the stands' view from just above.
constexpr Vector3 kAvatarView{14, -28, 0};
constexpr Vector3 kStandView{8, 0, 0};
// The clear colour: see-through, in the cards' tone so filtered edges blend into them.
const Color kBackground = Color(0.96f, 0.95f, 1.0f, 0.0f);

Bounds ModelBounds(GameObject* model) {
  Bounds b(model->GetTransform()->GetPosition(), Vector3::Zero());
  RenderersBounds(*model, &b);
  return b;
}

// Puts `eye` where it shows `b` whole, looking along `view` at its centre; with `turning` the
// model turns about its vertical, so room is kept for every side of it.
void Frame(Camera* eye, const Bounds& b, const Quaternion& view, bool turning) {
  const Vector3 e = b.extents;
  const float across = turning ? std::sqrt(e.x * e.x + e.z * e.z) : std::max(e.x, e.z);
  // A turning model needs room for its widest side; a still one fills its picture.
  const float half = std::max({e.y, across, 0.05f}) * (turning ? 1.1f : 1.04f);
  const float distance =
      half / std::tan(kFieldOfView * 0.5f * Mathf::Deg2Rad) + (turning ? across : 0.0f);
  Transform* t = eye->GetTransform();
  t->SetPosition(b.center - (view * Vector3::Forward()) * distance);
  t->SetRotation(view);
  eye->SetNearClipPlane(std::max(0.05f, distance - across * 2.0f));
  eye->SetFarClipPlane(distance + across * 2.0f + 0.5f);
}

Camera* MakeCamera(const std::string& name, Transform* parent, std::shared_ptr<Texture2D> target) {
  GameObject* go = GameObject::Create(name, parent);
  auto* eye = go->AddComponent<Camera>();
  eye->SetFieldOfView(kFieldOfView);
  eye->SetBackgroundColor(kBackground);
  eye->SetTargetTexture(std::move(target));
  return eye;
}

// Draws every hand type's avatars at the frame it starts, and goes at the next.
class AvatarStudio : public Behaviour {
 public:
  Ref<ConfigHands> hands;

  void Start() override {
    startFrame_ = Time::FrameCount();
    ConfigHands* configs = hands.Get();
    if (configs == nullptr) return;
    const Quaternion view = Quaternion::Euler(kAvatarView);
    float x = 0.0f;
    for (const DataHandConfig& config : configs->handConfigs) {
      if (!config.HandHome) continue;
      GameObject* model = config.HandHome->Instantiate(GetTransform());
      if (model == nullptr) continue;
      if (auto* home = model->GetComponent<HandHome>()) home->isRotation = false;
      model->GetTransform()->SetPosition(kAvatarStudio + Vector3(x, 0, 0));
      x += kAvatarSpacing;
      const Bounds bounds = ModelBounds(model);
      for (bool big : {false, true})
        if (const std::shared_ptr<Sprite> avatar = Avatar(config.Id, big))
          Frame(MakeCamera("AvatarCamera " + std::to_string(config.Id), GetTransform(),
                           avatar->texture),
                bounds, view, false);
    }
  }
  void Update() override {
    if (Time::FrameCount() > startFrame_) Object::Destroy(GetGameObject());
  }

 private:
  int64_t startFrame_ = 0;
};

// Draws its stand's model while there is one, framed anew for each model that comes.
class StandCamera : public Behaviour {
 public:
  Ref<Transform> anchor;
  Ref<Camera> eye;

  void LateUpdate() override {
    Camera* camera = eye.Get();
    Transform* stand = anchor.Get();
    if (camera == nullptr || stand == nullptr) return;
    GameObject* model = nullptr;
    for (Transform* child : stand->Children())
      if (!child->GetGameObject()->IsDestroyed() && child->GetGameObject()->ActiveSelf()) {
        model = child->GetGameObject();
        break;
      }
    if (camera->IsEnabled() != (model != nullptr)) camera->SetEnabled(model != nullptr);
    if (model == nullptr || model->GetInstanceID() == framed_) return;
    framed_ = model->GetInstanceID();
    Frame(camera, ModelBounds(model), Quaternion::Euler(kStandView), true);
  }

 private:
  int64_t framed_ = 0;
};

}  // namespace

std::shared_ptr<Sprite> Avatar(int id, bool big) {
  static std::map<std::pair<int, bool>, std::shared_ptr<Sprite>> made;
  std::shared_ptr<Sprite>& sprite = made[{id, big}];
  if (!sprite) {
    const int size = big ? 512 : 256;
    sprite = Sprite::Create(
        RenderTexture::Create(size, size, "Avatar " + std::to_string(id) + (big ? " Big" : "")));
    sprite->name = sprite->texture->name;
  }
  return sprite;
}

void AddAvatarStudio(Transform* parent, ConfigHands* hands) {
  GameObject* go = GameObject::Create("AvatarStudio", parent);
  go->AddComponent<AvatarStudio>()->hands = hands;
}

std::shared_ptr<Texture2D> StandTexture(Stand stand) {
  static const std::shared_ptr<Texture2D> inventory =
      RenderTexture::Create(512, 512, "Inventory Stand");
  static const std::shared_ptr<Texture2D> shop = RenderTexture::Create(512, 512, "Shop Stand");
  return stand == Stand::Inventory ? inventory : shop;
}

void AddStandCamera(Transform* anchor, Stand stand) {
  Camera* camera =
      MakeCamera(stand == Stand::Inventory ? "InventoryStandCamera" : "ShopStandCamera",
                 anchor->GetParent(), StandTexture(stand));
  camera->SetEnabled(false);
  auto* watch = camera->GetGameObject()->AddComponent<StandCamera>();
  watch->anchor = anchor;
  watch->eye = camera;
}

}  // namespace Content::Game::Previews
