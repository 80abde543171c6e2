// The level tables as content reads them from content/data: the level layouts (levels.json),
// the turn tables (turn_tables.json), the hand types (hands.json) and the free / coin lists of
// the workshop's items (price_lists.json). Readers check every field and say what is wrong;
// a malformed entry is skipped, never half-read.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.hpp"

namespace Content::Level {

struct HumanSpot {
  int kind = 0;              // EnumHuman.
  Engine::Vector3 position;  // Where its feet stand.
  float yaw = 180.0f;        // Facing the player by default.
  bool isLeft = false;
  std::optional<Engine::Vector3> target;  // Where it walks to, if anywhere.
  int voice = 0;                          // Picks its cry.
};

struct Obstacle {
  enum class Shape { Box, Wall, Tree, Crate, Barrel, Rock };
  Shape shape = Shape::Box;
  Engine::Vector3 position;
  Engine::Vector3 size = Engine::Vector3::One();
  float yaw = 0.0f;
  Engine::Color color = Engine::Color::Gray();
};

struct WaterPatch {
  Engine::Vector3 position;
  Engine::Vector2 size{6, 6};
};

struct Vehicle {
  Engine::Vector3 position;
  float yaw = 90.0f;
  float distance = 60.0f;
  float timeMove = 12.0f;
  Engine::Color color = Engine::Color::Red();
};

// Tiers of spectators: a crowd of baked figures facing the level (its local -z), `rows` rows
// rising behind `position` (the front of the lowest tier, on the ground), `width` wide.
struct Stands {
  Engine::Vector3 position;
  float yaw = 0.0f;
  float width = 40.0f;
  int rows = 10;
  float base = 3.0f;  // Height of the lowest tier.
  float seat = 0.5f;  // Spacing of the spectators along a row.
};

struct LevelLayout {
  int map = 0;
  std::string name;
  // The device's pose, and the camera's own rotation on it.
  Engine::Vector3 devicePosition{0, 1.6f, 0};
  float deviceYaw = 0.0f;
  Engine::Vector3 rotCam;
  int limitAngleX = 20;
  int limitAngleY = 35;
  int scopedFOV = 30;
  Engine::Color sky = Engine::Color::FromHex(0x8fc6f0);
  Engine::Color ground = Engine::Color::FromHex(0x7fae6a);
  float groundSize = 90.0f;
  std::vector<HumanSpot> humans;
  Engine::Vector3 cagePosition;
  float cageYaw = 0.0f;
  std::vector<Obstacle> obstacles;
  std::vector<WaterPatch> water;
  std::vector<Vehicle> vehicles;
  std::vector<Stands> stands;
};

struct TurnTables {
  std::vector<int> base;       // By map - 1.
  std::vector<int> unlimited;  // By map - 1.
  std::vector<int> bonus;      // By level - 1, levels 1 to 15.
};

struct HandStyle {
  Engine::Color body = Engine::Color::Gray();
  Engine::Color fingers = Engine::Color::Gray();
  Engine::Color accent = Engine::Color::White();
  int fingerCount = 3;
  float fingerLength = 0.34f;
  float palmRadius = 0.17f;
  bool spiky = false;  // Pointed finger tips.
};

struct HandType {
  int Id = 0;
  std::string NameHand;
  int LevelUnlock = 0;
  HandStyle style;
  // Stencil textures: the pattern over a ground `a` in `b` (and `c`, the flames' cores and the
  // camouflage's third colour).
  struct Stencil {
    std::string pattern;  // "stripes", "dots", "checker", "zigzag", "camo", "flames".
    Engine::Color a, b, c;
  };
  std::vector<Stencil> stencils;
};

struct ItemList {
  std::vector<int> Free, Coin, Ads;
};

struct PriceLists {
  ItemList stickers, paints, textures;
};

// Each returns what could be read; `errors` (when given) gets one line per problem.
std::vector<LevelLayout> ParseLevels(std::string_view json, std::vector<std::string>* errors);
TurnTables ParseTurnTables(std::string_view json, std::vector<std::string>* errors);
std::vector<HandType> ParseHands(std::string_view json, std::vector<std::string>* errors);
PriceLists ParsePriceLists(std::string_view json, std::vector<std::string>* errors);

// The tables of the running game (content/data, or their replacements), read once per process
// and logged when something is wrong.
const std::vector<LevelLayout>& Levels();
const TurnTables& Turns();
const std::vector<HandType>& Hands();
const PriceLists& Prices();
// Reads the tables again (after the replacement directory changed).
void ReloadTables();

// "#rrggbb" as a colour; nothing for any other text.
std::optional<Engine::Color> ParseColor(std::string_view text);

}  // namespace Content::Level
