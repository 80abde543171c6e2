// Reading the workshop table.
#include "content/game/workshop/workshop_data.hpp"

#include <set>

#include "content/game/table_reader.hpp"

namespace Content::Workshop {

using Tables::json;
using Tables::Reader;

// Turns the workshop's JSON text into a WorkshopTable, starting from the struct's defaults. Each
// paint and sticker entry gets its own Reader, whose ok() decides whether the entry is kept, so
// one bad entry is reported and dropped while the others still load. Table() runs this once,
// passes the collected errors to Tables::Report and keeps the result for later callers.
WorkshopTable ParseWorkshop(std::string_view text, std::vector<std::string>* errors) {
  WorkshopTable out;
  auto j = Tables::ParseObject(text, "workshop", errors);
  // Text that does not parse as an object gives no paints or stickers, but the default radius,
  // brush sizes and dirt count still hold.
  if (!j) return out;
  Reader root(*j, "workshop", errors);
  const json& paints = root.List("paints", true);
  std::set<int> ids;
  for (size_t i = 0; i < paints.size(); ++i) {
    Reader r(paints[i], "paints[" + std::to_string(i) + "]", errors);
    PaintType p;
    p.Id = r.Int("Id", 0, true, 0, 999);
    p.name = r.Text("name", "Paint " + std::to_string(p.Id));
    p.cycleSpeed = r.Float("cycleSpeed", p.cycleSpeed, 0.01f, 10.0f);
    const json& colors = r.List("colors", true);
    for (size_t k = 0; k < colors.size(); ++k) {
      const auto c =
          colors[k].is_string() ? Level::ParseColor(colors[k].get<std::string>()) : std::nullopt;
      if (!c) {
        r.Fail("colors[" + std::to_string(k) + "] must be a colour \"#rrggbb\"");
        continue;
      }
      p.colors.push_back(*c);
    }
    if (r.ok() && p.colors.empty()) r.Fail("needs at least one colour");
    // The Id is claimed only by an entry that passed so far: if a paint with Id 3 fails on a
    // colour, a later valid Id 3 is still accepted.
    if (r.ok() && !ids.insert(p.Id).second) r.Fail("repeats Id " + std::to_string(p.Id));
    if (r.ok()) out.paints.push_back(p);
  }
  static const std::set<std::string> kShapes = {"star",  "heart", "smile", "bolt", "skull",
                                                "flame", "crown", "paw",   "gem",  "number"};
  const json& stickers = root.List("stickers");
  // Kept apart from the paint Ids, so a paint and a sticker may share a number.
  std::set<int> stickerIds;
  for (size_t i = 0; i < stickers.size(); ++i) {
    Reader r(stickers[i], "stickers[" + std::to_string(i) + "]", errors);
    StickerType t;
    t.Id = r.Int("Id", 0, true, 0, 999);
    t.name = r.Text("name", "Sticker " + std::to_string(t.Id));
    t.shape = r.Text("shape", "star");
    t.text = r.Text("text", "");
    if (!kShapes.count(t.shape)) r.Fail("has an unknown \"shape\" \"" + t.shape + "\"");
    // "7" and "42" pass; "", "123" and "4a" fail. Other shapes may carry any text.
    if (t.shape == "number" && (t.text.empty() || t.text.size() > 2 ||
                                t.text.find_first_not_of("0123456789") != std::string::npos))
      r.Fail("a number needs \"text\" of one or two digits");
    const json& colors = r.List("colors", true);
    std::vector<Engine::Color> read;
    for (size_t k = 0; k < colors.size(); ++k)
      if (const auto c = colors[k].is_string() ? Level::ParseColor(colors[k].get<std::string>())
                                               : std::nullopt)
        read.push_back(*c);
      else
        r.Fail("colors[" + std::to_string(k) + "] must be a colour \"#rrggbb\"");
    if (r.ok() && read.size() != 2) r.Fail("needs two colours, the face and its details");
    if (r.ok() && !stickerIds.insert(t.Id).second) r.Fail("repeats Id " + std::to_string(t.Id));
    // Must come before the indexing below, which relies on exactly two colours having been read.
    if (!r.ok()) continue;
    t.face = read[0];
    t.detail = read[1];
    out.stickers.push_back(t);
  }
  out.stickerRadius = root.Float("stickerRadius", out.stickerRadius, 0.01f, 0.5f);
  if (root.Has("brush")) {
    Reader b(root.At("brush"), "workshop brush", errors);
    out.brushMin = b.Float("min", out.brushMin, 0.001f, 1.0f);
    out.brushMax = b.Float("max", out.brushMax, 0.001f, 1.0f);
    out.brushDefault = b.Float("default", out.brushDefault, 0.001f, 1.0f);
    // Checked together because values can clash with defaults: a lone "min" of 0.2 exceeds the
    // default max of 0.1, so all three are reset.
    if (out.brushMin > out.brushMax || out.brushDefault < out.brushMin ||
        out.brushDefault > out.brushMax) {
      b.Fail("needs min <= default <= max");
      out.brushMin = 0.03f;
      out.brushMax = 0.1f;
      out.brushDefault = 0.055f;
    }
  }
  out.dirtMarks = root.Int("dirtMarks", out.dirtMarks, false, 1, 24);
  return out;
}

const WorkshopTable& Table() {
  // Built on the first call; later changes to the table's text are not picked up.
  static const WorkshopTable table = [] {
    std::vector<std::string> errors;
    WorkshopTable t = ParseWorkshop(Tables::TableText("workshop.json"), &errors);
    Tables::Report("workshop.json", errors);
    return t;
  }();
  return table;
}

}  // namespace Content::Workshop
