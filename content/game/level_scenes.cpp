// The level scenes and keyed level assets, the hand templates and the configuration assets,
// all made from the level tables.
#include <algorithm>
#include <string>
#include <vector>

#include "content/game/hand_previews.hpp"
#include "content/game/level_art.hpp"
#include "content/game/level_data.hpp"
#include "content/game/level_internal.hpp"
#include "content/game/levels.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/workshop/workshop.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/core/keyed_assets.hpp"
#include "engine/render/render.hpp"
#include "framework/events/event.hpp"
#include "framework/levels/level_root.hpp"
#include "framework/pooling/pools.hpp"
#include "game/hand/hand.hpp"
#include "game/launch/launchers.hpp"
#include "game/level/human.hpp"
#include "game/level/level_config.hpp"
#include "game/level/loader.hpp"

namespace Content::Game {

using namespace Engine;
namespace L = Content::Level;

namespace {

// Gives the main camera the level's sky and the scene its ambient light when the level starts.
class LevelLook : public Behaviour {
 public:
  // Filled in by BuildLevel right after the component is added; Start reads it later.
  Color sky;
  void Start() override {
    if (Camera* main = Camera::GetMain()) main->SetBackgroundColor(sky);
    // The ambient light is 40% sky and 60% grey, so a sky with red at 1.0 gives 0.4 + 0.27 = 0.67.
    // It is set even when there is no main camera to colour.
    RenderSettings::SetAmbientColor(Color::Lerp(sky, Color(0.45f, 0.45f, 0.5f), 0.6f));
  }
};

// How many times each repeated item stands in a level, never below 1. It is read when a level is
// built, not when it is registered.
int g_load = 1;

// Where copy `k` of the load stands relative to the authored one.
Vector3 LoadOffset(int k) {
  // Copies stand four to a row, each row 0.6 further back: k = 1 to 4 give x = -0.225, 0.225,
  // 0.675, -0.675 at z = 0.6, and k = 5 starts the next row at z = 1.2. The integer division makes
  // the rows. k = 0 would still shift x by -0.675, so the authored items must not go through here.
  return {static_cast<float>(k % 4 - 1.5) * 0.45f, 0.0f, static_cast<float>((k + 3) / 4) * 0.6f};
}

// Keeps the authored items first and unmoved, then appends one whole pass of copies per extra
// load. Two items a, b at a load of 3 become a, b, a1, b1, a2, b2; at a load of 1 the list comes
// back as it was.
template <class T>
std::vector<T> Repeated(const std::vector<T>& items) {
  std::vector<T> out = items;
  for (int k = 1; k < g_load; ++k)
    for (T copy : items) {
      copy.position += LoadOffset(k);
      // For types with a target, the target moves by the same offset, so a copy keeps the distance
      // and direction to it. Types without that member drop this branch at compile time.
      if constexpr (requires { copy.target; })
        if (copy.target) *copy.target += LoadOffset(k);
      out.push_back(copy);
    }
  return out;
}

// Builds one level under `parent`, or as a root object when it is null. It repeats items in its
// own copy of the layout, so the registered layout stays as authored and a later build can use
// another load. Water, cage, sky and ground are not multiplied.
GameObject* BuildLevel(const L::LevelLayout& authored, Transform* parent) {
  L::LevelLayout l = authored;
  l.humans = Repeated(l.humans);
  l.obstacles = Repeated(l.obstacles);
  l.vehicles = Repeated(l.vehicles);
  l.stands = Repeated(l.stands);
  GameObject* root = GameObject::Create("Level " + std::to_string(l.map), parent);
  Transform* r = root->GetTransform();
  auto* loader = root->AddComponent<Loader>();
  GameObject* pose = GameObject::Create("posCam", r);
  pose->GetTransform()->SetLocalPosition(l.devicePosition);
  pose->GetTransform()->SetLocalEulerAngles({0, l.deviceYaw, 0});
  loader->posCam = pose->GetTransform();
  loader->rotCam = l.rotCam;
  loader->limitAngleX = l.limitAngleX;
  loader->limitAngleY = l.limitAngleY;
  loader->scopedFOV = l.scopedFOV;
  root->AddComponent<LevelLook>()->sky = l.sky;

  GameObject* sun = GameObject::Create("Sun", r);
  // A world rotation, unlike the local one of posCam, so the light falls the same way however the
  // parent is turned.
  sun->GetTransform()->SetEulerAngles({52, -35, 0});
  auto* light = sun->AddComponent<Light>();
  light->intensity = 1.0f;
  light->color = Color(1.0f, 0.97f, 0.9f);

  L::Art::BuildSky(r, l.sky, l.devicePosition, l.deviceYaw);
  L::Art::BuildGround(r, l.ground, l.groundSize);
  // Gathers the footprints of the obstacles and the cage while they are placed. Every Add has to
  // come before the Build below, which turns the list into a single mesh.
  L::Art::PropShadows shadows;
  for (const auto& o : l.obstacles) {
    L::Art::BuildObstacle(r, o);
    shadows.Add(o.position, L::Art::Footprint(o), o.yaw);
  }
  for (const auto& w : l.water)
    L::Art::BuildWater(r, w);
  for (const auto& v : l.vehicles)
    L::Art::BuildVehicle(r, v);
  for (const auto& s : l.stands)
    L::Art::BuildStands(r, s);
  L::Art::BuildCage(r, l.cagePosition, l.cageYaw);
  // The shadow is 0.8 larger than the cage in both directions, 0.4 on each side, so its faded rim
  // shows around the base.
  shadows.Add(l.cagePosition, {L::Art::kCageSize + 0.8f, L::Art::kCageSize + 0.8f}, l.cageYaw);
  shadows.Build(r);
  for (const auto& h : l.humans)
    L::Art::BuildHuman(r, h);
  return root;
}

// Registers the hand's models as templates and stores them in `config`. The builders capture the
// style by value because they run long after this call, when `type` may be gone.
void RegisterHandTemplates(const L::HandType& type, DataHandConfig& config) {
  const std::string id = std::to_string(type.Id);
  const L::HandStyle style = type.style;
  config.HandHold = Template::Register(
      "HandHold " + id, [style](Transform* parent) { return L::Art::BuildClaw(parent, style); });
  // The workshop stages add their own behaviours to these models.
  auto model = [style](const char* name) {
    // `name` is kept as a bare pointer, so pass only string literals; the text of a temporary
    // string would be gone by the time the template is built.
    return [style, name](Transform* parent) {
      GameObject* go = L::Art::BuildClawOnStand(parent, style);
      go->SetName(name);
      go->GetTransform()->SetLocalScale(Vector3::One() * 2.5f);
      return go;
    };
  };
  config.HandConnect = Workshop::RegisterHandConnect(type);
  config.HandPaint = Workshop::RegisterHandPaint(type);
  config.HandHome = Template::Register("HandHome " + id, model("HandHome"));
  config.HandShop = Template::Register("HandShop " + id, [style](Transform* parent) {
    GameObject* go = L::Art::BuildClawOnStand(parent, style);
    go->SetName("HandShop");
    go->GetTransform()->SetLocalScale(Vector3::One() * 2.5f);
    // Only the shop model gets this speed; the home model keeps the component's own default.
    if (auto* home = go->GetComponent<HandHome>()) home->speedRotation = 30.0f;
    return go;
  });
}

ConfigLevel* Table(const char* name, const std::vector<int>& values) {
  auto* t = Assets::Create<ConfigLevel>(name);
  t->MaxBulletLevel.assign(values.begin(), values.end());
  return t;
}

ConfigSticker* Items(const char* name, const L::ItemList& list) {
  auto* s = Assets::Create<ConfigSticker>(name);
  s->Free.assign(list.Free.begin(), list.Free.end());
  s->Coin.assign(list.Coin.begin(), list.Coin.end());
  s->Ads.assign(list.Ads.begin(), list.Ads.end());
  return s;
}

}  // namespace

// Zero and negative values count as 1. Levels already registered follow the new value too, since
// their builders read it on each build; levels already standing do not change.
void SetLevelLoad(int times) {
  g_load = std::max(1, times);
}

std::string LevelSceneName(int map) {
  return "Level " + std::to_string(map);
}

namespace LevelParts {

// The static outlives a world, so `hands` serves as the test of whether its assets still exist.
// Callers get a reference to that static, whose contents are replaced when a new world fills it.
const ConfigAssets& Configs() {
  static ConfigAssets assets;
  // Assets belong to the world: a new world (a test's) makes its own.
  if (assets.hands) return assets;
  // Clears what the last world left; without this the plain vector textureHands would grow by
  // another full set of hands.
  assets = ConfigAssets{};
  const L::TurnTables& turns = L::Turns();
  const size_t maps = L::Levels().size();
  // Both cases only log, and the tables are still made. With 10 maps, 9 entries are an error, 10
  // leave map 10 out of reach, and 11 are enough.
  if (turns.base.size() < maps)
    Log::Error("turn_tables.json has " + std::to_string(turns.base.size()) +
               " entries in m_ConfigLevel for " + std::to_string(maps) + " maps");
  else if (turns.base.size() == maps)
    // A win moves on only to maps below the table's length.
    Log::Warning("turn_tables.json has no entry past the last map in m_ConfigLevel: map " +
                 std::to_string(maps) + " is never reached by winning");
  assets.level = Table("ConfigLevel", turns.base);
  assets.unlimited = Table("ConfigLevelUnlimited", turns.unlimited);
  assets.bonus = Table("ConfigLevelBonus", turns.bonus);
  auto* hands = Assets::Create<ConfigHands>("ConfigHands");
  for (const L::HandType& type : L::Hands()) {
    DataHandConfig c;
    c.Id = type.Id;
    c.NameHand = type.NameHand;
    c.LevelUnlock = type.LevelUnlock;
    c.Avatar = Previews::Avatar(type.Id, false);
    c.AvatarBig = Previews::Avatar(type.Id, true);
    RegisterHandTemplates(type, c);
    // The list takes a copy of `c`, so the avatars and templates must be filled in before this
    // line.
    hands->handConfigs.push_back(c);
    TextureHand textures;
    textures.ID = std::to_string(type.Id);
    for (const auto& stencil : type.stencils)
      textures.texture2Ds.push_back(L::Art::StencilTexture(stencil));
    // One entry per hand, in the same order as handConfigs, with the hand's number as text for its
    // ID.
    assets.textureHands.push_back(textures);
  }
  assets.hands = hands;
  const L::PriceLists& prices = L::Prices();
  assets.sticker = Items("ConfigSticker", prices.stickers);
  assets.paint = Items("ConfigPaint", prices.paints);
  assets.texture = Items("ConfigTexture", prices.textures);
  return assets;
}

}  // namespace LevelParts

// Registers each map twice from the same layout: as a scene of its own and as a keyed template.
// Scene "Level 1" marks the work as done, so a second call in the same world returns at once.
void RegisterLevels() {
  if (SceneManager::IsRegistered(LevelSceneName(1))) return;
  // Called for its effects: it makes the configuration assets and registers the hand templates.
  LevelParts::Configs();
  for (const L::LevelLayout& layout : L::Levels()) {
    // The layout is captured by value and the level is built afresh each time the scene runs this
    // function. Here it has no parent and brings its own launcher.
    SceneManager::Register(LevelSceneName(layout.map), [layout](Scene&) {
      BuildLevel(layout, nullptr);
      // The scene's launcher reports readiness and keeps the key-value store on pause and quit.
      GameObject* go = GameObject::Create("GameLauncher");
      auto* launcher = go->AddComponent<Brindle::Launcher::GameLauncher>();
      launcher->pools = Shared<Quillmoor::ObjectPooling::Pools>(kPoolsAsset);
      launcher->loadingEventDoneEvent = Shared<Quillmoor::Events::Event>(Channel::LoadingDone);
    });
    // The keyed form hangs under the parent it is given and carries a LevelMap in place of the
    // launcher.
    Template* asset =
        Template::Register("Level Map " + std::to_string(layout.map), [layout](Transform* parent) {
          GameObject* root = BuildLevel(layout, parent);
          root->AddComponent<LevelMap>();
          return root;
        });
    KeyedAssets::Register(LevelRoot::LevelKey(layout.map), asset);
  }
  LevelParts::RegisterGameManager();
}

}  // namespace Content::Game
