// The stands of a level: tiers rising behind the field, full of baked spectators that cheer.
#include <string>

#include "content/game/level_art.hpp"
#include "content/humans/baked_humans.hpp"
#include "content/humans/human_models.hpp"
#include "engine/physics/physics.hpp"
#include "game/level/crowd.hpp"

namespace Content::Level::Art {

using namespace Engine;

namespace {

// The tiers, the collider and the spectators all take their places from these two, so a change
// moves them together.
constexpr float kRowDepth = 0.8f;
constexpr float kRowRise = 0.55f;

}  // namespace

// Works in the stands' own space: x is centred on the width, the front edge lies at z = 0 and the
// rows go back along +z.
void BuildStands(Transform* parent, const Stands& stands) {
  GameObject* root = GameObject::Create("Stands", parent);
  Transform* r = root->GetTransform();
  r->SetLocalPosition(stands.position);
  r->SetLocalEulerAngles({0, stands.yaw, 0});
  // The tiers: each a step higher and further back, their fronts striped in two colours.
  const Color concrete = Color::FromHex(0xb9b4aa), seat = Color::FromHex(0x2a5fba);
  for (int row = 0; row < stands.rows; ++row) {
    // Each tier is a block from the ground up to `top`, hence the centre at half its height. With
    // a base of 1, row 2 has its top at 2.1 and its middle at z = 2.0.
    const float top = stands.base + kRowRise * static_cast<float>(row);
    const float z = kRowDepth * (static_cast<float>(row) + 0.5f);
    Piece("Tier", r, Mesh::CreateCube(), row % 2 == 0 ? concrete : Shade(concrete, 0.9f),
          {0, top * 0.5f, z}, {stands.width, top, kRowDepth});
    // The strip is 0.12 high and centred 0.06 above the tier, so it rests on it, 0.24 behind the
    // tier's middle.
    Piece("Seats", r, Mesh::CreateCube(), row % 2 == 0 ? seat : Shade(seat, 1.2f),
          {0, top + 0.06f, z + kRowDepth * 0.3f}, {stands.width, 0.12f, 0.16f});
  }
  // One solid block for the claw's ray, under the whole of the tiers.
  auto* box = root->AddComponent<BoxCollider>();
  const float depth = kRowDepth * static_cast<float>(stands.rows);
  // Counts one rise more than the last tier's top: four rows on a base of 1 end at 2.65, and the
  // box reaches 3.2.
  const float height = stands.base + kRowRise * static_cast<float>(stands.rows);
  box->SetCenter({0, height * 0.5f, depth * 0.5f});
  box->SetSize({stands.width, height, depth});

  BakedAnimationData* data = Humans::BakedData(Humans::kSpectator);
  if (data == nullptr) return;  // Logged: the stands stay empty.
  const auto& palettes = Humans::SpectatorPalettes();
  auto* crowd = root->AddComponent<Crowd>();
  crowd->clipIdle = Humans::kIdle;
  crowd->clipCheer = Humans::kCheer;
  crowd->clipsNowAndThen = {Humans::kCheer, Humans::kWave};
  // Rounds down to whole seats, so a width of 10 with seats of 0.6 holds 16; stands narrower than
  // one seat still get one column.
  const int perRow = std::max(1, static_cast<int>(stands.width / stands.seat));
  // A fixed seed, set again for each stands, so the same layout always gets the same crowd.
  uint32_t look = 0x9e3779b9u;
  // Column by column, so a cheer runs along the stands.
  for (int column = 0; column < perRow; ++column)
    for (int row = 0; row < stands.rows; ++row) {
      // Steps the generator, relying on unsigned wrap-around. The uses below shift down to higher
      // bits because the lowest bits of such a sequence repeat quickly.
      look = look * 1664525u + 1013904223u;
      // Centres the columns on x = 0, then adds up to 0.099 so they do not line up exactly: 16
      // seats of 0.6 run from -4.5 to 4.5 before that.
      const float x =
          (static_cast<float>(column) - 0.5f * static_cast<float>(perRow - 1)) * stands.seat +
          ((look >> 20) % 100) * 0.001f;
      const float top = stands.base + kRowRise * static_cast<float>(row);
      GameObject* fan = GameObject::Create("Spectator", r);
      fan->GetTransform()->SetLocalPosition(
          {x, top + kWaistHeight, kRowDepth * (static_cast<float>(row) + 0.35f)});
      // Turned to face the front edge, give or take 15 degrees: 165 to 194.
      fan->GetTransform()->SetLocalEulerAngles(
          {0, 180.0f + static_cast<float>((look >> 12) % 30) - 15.0f, 0});
      auto* filter = fan->AddComponent<MeshFilter>();
      auto* renderer = fan->AddComponent<MeshRenderer>();
      // The remainder needs at least one palette.
      renderer->SetSharedMaterial(
          Humans::BakedMaterial(data->Texture(), palettes[(look >> 16) % palettes.size()]));
      auto* animator = fan->AddComponent<BakedAnimator>();
      animator->bakedData = data;
      animator->meshRenderer = renderer;
      animator->meshFilter = filter;
      // Read back from the renderer, so the shared material has to be set first.
      animator->materials = renderer->GetSharedMaterials();
      // The list runs through a column's rows before the next column: with four rows, column 2,
      // row 1 is entry 9.
      crowd->spectators.emplace_back(animator);
    }
}

}  // namespace Content::Level::Art
