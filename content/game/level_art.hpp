// The art of the levels, made from primitives and procedural textures: the five kinds of human
// with their portraits, the cage with its swinging door, the claw on its cable in six styles,
// obstacles, water and a passing car; and the HUD's aiming reticle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/game/level_data.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/render.hpp"
#include "engine/render/texture.hpp"

class Cage;
class Hand;

namespace Velora {
class Human;
}

namespace Content::Level::Art {

// Where a human's waist stands above its feet: the human's object sits at its waist, so the
// claw holds it there.
inline constexpr float kWaistHeight = 0.95f;

// How a kind of human looks and is proportioned.
struct KindLook {
  Engine::Color skin, shirt, trousers, accent;
  float height;     // Feet to crown.
  float armLength;  // Shoulder to hand.
  float width;      // Shoulder half-width.
};
KindLook KindStyle(int kind);

// A lit material of one colour, shared by every renderer asking for the same colour.
std::shared_ptr<Engine::Material> Paint(const Engine::Color& color);
// A child with a mesh and a material.
Engine::GameObject* Piece(const std::string& name, Engine::Transform* parent,
                          const std::shared_ptr<Engine::Mesh>& mesh, const Engine::Color& color,
                          const Engine::Vector3& position, const Engine::Vector3& scale = {1, 1, 1},
                          const Engine::Vector3& euler = {});

// A human of `spot.kind` standing at `spot.position` (its feet), facing `spot.yaw`: its baked
// model with the motion that picks its clips, collider, body and outline.
Velora::Human* BuildHuman(Engine::Transform* parent, const HumanSpot& spot);
// The cage: floor, bars, roof, a door on its local -z side, the shell that keeps rays off the
// humans inside, the drop point for the hand and the camera pose for caging.
Cage* BuildCage(Engine::Transform* parent, const Engine::Vector3& position, float yaw);
void BuildObstacle(Engine::Transform* parent, const Obstacle& obstacle);
// The ground an obstacle's shadow covers (x, z across, in the obstacle's own turn).
Engine::Vector2 Footprint(const Obstacle& obstacle);
// The cage's floor is this wide on each side.
inline constexpr float kCageSize = 3.0f;
// A pond or the sea: tagged "Water", with a thin collider for the hand's ray.
void BuildWater(Engine::Transform* parent, const WaterPatch& water);
void BuildVehicle(Engine::Transform* parent, const Vehicle& vehicle);
// Tiers behind the field full of baked spectators, with the crowd that makes them cheer
// (level_stands.cpp).
void BuildStands(Engine::Transform* parent, const Stands& stands);
// `c` brightened or darkened by `k`.
Engine::Color Shade(const Engine::Color& c, float k);
// The sky: a gradient dome around `eye` from the level's sky colour to a pale horizon, with a few
// clouds ahead of a device turned by `yaw`. No colliders: rays pass through it.
void BuildSky(Engine::Transform* parent, const Engine::Color& sky, const Engine::Vector3& eye,
              float yaw);
// The ground plane with its collider.
void BuildGround(Engine::Transform* parent, const Engine::Color& color, float size);

// The grabber's rest place in front of the hand's root (on the camera), and its local rotation:
// the claw's fingers point along its local -z, so the camera that rides it in the final grab
// sits behind it.
inline constexpr Engine::Vector3 kGrabberRest{0.0f, 0.03f, 0.3f};
// The level claw's size against the models of home and shop: it sits close to the camera.
inline constexpr float kLevelClawSize = 0.55f;
// How the level claw's launcher and model are turned (pitch, yaw) from the camera's axis.
inline constexpr Engine::Vector3 kClawTurn{14.0f, -28.0f, 0.0f};
// The size of the textures the paintable pieces' texture islands are laid out for.
inline constexpr int kPaintTextureSize = 256;
// A piece whose mesh is `mesh` with its texture islands laid apart (one mesh for each primitive
// and scale, shared by every model), so a texture painted on it in the workshop shows the same
// on the hand in levels, at home and in the shop.
Engine::GameObject* PaintablePiece(const std::string& name, Engine::Transform* parent,
                                   const std::shared_ptr<Engine::Mesh>& mesh,
                                   const Engine::Color& color, const Engine::Vector3& position,
                                   const Engine::Vector3& scale, const Engine::Vector3& euler);

// The grabber: a drum-shaped hub, a cable mount at its back and hinged two-part fingers, the
// fingers pointing along local -z, with the grip's animator. The model is scaled by `size` under
// an unscaled grabber, so what the grabber holds keeps its own size. `out` gets the paintable
// pieces in a fixed order, their order in the hierarchy too (hub, mount, then each finger's
// joint, bone and tip: saved paints are kept by that index); pins, bolts and the face ring keep
// their machined colours.
Engine::Transform* BuildGrabber(Engine::Transform* parent, const HandStyle& style, float size,
                                std::vector<Engine::MeshRenderer*>& out);
// A claw in `style` under `parent`: launcher, cable and grabber on the "Hand" layer. Returns the
// root; `grabber` gets the moving part. Its hand's renderers are the grabber's paintable pieces,
// then the launcher and its grip.
Engine::GameObject* BuildClaw(Engine::Transform* parent, const HandStyle& style,
                              Engine::Transform** grabber = nullptr);
// The same claw on a stand for home, inventory and shop (no cable, default layer).
Engine::GameObject* BuildClawOnStand(Engine::Transform* parent, const HandStyle& style);

// Soft shadows on the ground (level_shadows.cpp). A blob under `caster` that follows it, `radius`
// across when its origin stands `restHeight` above the ground, smaller and fainter higher up.
void AddBlobShadow(Engine::GameObject* caster, float radius, float restHeight = 0.0f);
// The props' shadows: footprints gathered while a level is built, drawn as one mesh.
class PropShadows {
 public:
  // A soft footprint `size` across (x, z) centred at `centre` (on the ground), turned by `yaw`.
  void Add(const Engine::Vector3& centre, Engine::Vector2 size, float yaw = 0.0f);
  // The mesh under `parent`; null when there is no footprint.
  Engine::GameObject* Build(Engine::Transform* parent) const;

 private:
  struct Spot {
    Engine::Vector3 centre;
    Engine::Vector2 size;
    float yaw;
  };
  std::vector<Spot> spots_;
};

// Sprites and textures, made once per process.
std::shared_ptr<Engine::Sprite> Portrait(int kind);
std::shared_ptr<Engine::Texture2D> StencilTexture(const HandType::Stencil& stencil);
// The aiming reticle: a white ring with a dot, outlined for light skies.
std::shared_ptr<Engine::Sprite> Reticle();

}  // namespace Content::Level::Art
