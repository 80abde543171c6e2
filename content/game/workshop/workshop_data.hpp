// The workshop's data table (content/data/workshop.json): the spray paints, the stickers, the
// brush sizes and the number of dirt marks on a hand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.hpp"

namespace Content::Workshop {

struct PaintType {
  int Id = 0;
  std::string name;
  std::vector<Engine::Color> colors;  // One colour, or a gradient the can cycles through.
  float cycleSpeed = 0.5f;
  bool Cycles() const { return colors.size() > 1; }
};

struct StickerType {
  int Id = 0;
  std::string name;
  std::string shape;  // "star", "heart", "smile", "bolt", "skull", "flame", "crown", "paw",
                      // "gem", "number".
  std::string text;   // A number's digits.
  Engine::Color face, detail;
};

struct WorkshopTable {
  std::vector<PaintType> paints;
  std::vector<StickerType> stickers;
  float stickerRadius = 0.09f;
  float brushMin = 0.03f, brushMax = 0.1f, brushDefault = 0.055f;
  int dirtMarks = 10;
};

// Reads a table; what is wrong goes to `errors` naming the entry and field, and is left out.
WorkshopTable ParseWorkshop(std::string_view text, std::vector<std::string>* errors);
// The built-in (or replaced) table, read once; its errors are logged.
const WorkshopTable& Table();

}  // namespace Content::Workshop
