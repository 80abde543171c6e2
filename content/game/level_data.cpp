// Reading the level tables.
#include "content/game/level_data.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include "content/data_files.hpp"
#include "content/game/table_reader.hpp"
#include "engine/core/log.hpp"

namespace Content::Level {

using nlohmann::json;
using Tables::ParseObject;
using Tables::Reader;
using Tables::Report;
using Tables::TableText;

namespace {

// Sizes `kNames` in `KindOf`, so it has to match the names listed there: a larger number would
// leave null pointers at the end of the array, and comparing a string with one of those is
// undefined.
constexpr int kHumanKinds = 5;
constexpr int kMaxHumans = 6;

// The place of a name in `kNames` is the kind's number, so the order of the names is part of the
// data format: "Rainbow" gives 0 and "Toilet" 4. The match is exact, case included. Anything else,
// a value that is not a string too, gives -1, which `ReadHuman` turns into an error.
int KindOf(const json& v) {
  static const char* const kNames[kHumanKinds] = {"Rainbow", "Huggy", "Willy", "From", "Toilet"};
  // Checked first because `get<std::string>()` throws on a json value of another type.
  if (v.is_string())
    for (int k = 0; k < kHumanKinds; ++k)
      if (v.get<std::string>() == kNames[k]) return k;
  return -1;
}

std::optional<Obstacle::Shape> ShapeOf(const std::string& s) {
  if (s == "box") return Obstacle::Shape::Box;
  if (s == "wall") return Obstacle::Shape::Wall;
  if (s == "tree") return Obstacle::Shape::Tree;
  if (s == "crate") return Obstacle::Shape::Crate;
  if (s == "barrel") return Obstacle::Shape::Barrel;
  if (s == "rock") return Obstacle::Shape::Rock;
  return std::nullopt;
}

// Fields go on being read after a failure, so one pass can report several problems; the checks of
// `ok()` at the start and end decide whether the human is returned.
std::optional<HumanSpot> ReadHuman(const json& j, const std::string& where,
                                   std::vector<std::string>* errors) {
  Reader r(j, where, errors);
  if (!r.ok()) return std::nullopt;
  HumanSpot h;
  h.kind = r.Has("kind") ? KindOf(r.At("kind")) : -1;
  if (h.kind < 0) r.Fail("needs a \"kind\": Rainbow, Huggy, Willy, From or Toilet");
  h.position = r.Vec3("position", {}, true);
  h.yaw = r.Float("yaw", 180.0f, -720, 720);
  h.isLeft = r.Bool("isLeft", false);
  // Set only when the key is there, so a human without a target stays distinct from one whose
  // target is the origin.
  if (r.Has("target")) h.target = r.Vec3("target", {});
  // Without its own "voice" a human gets the number of its kind, which is why the kind is read
  // first.
  h.voice = r.Int("voice", h.kind);
  if (!r.ok()) return std::nullopt;
  return h;
}

// Each nested entry has its own `Reader`, whose failure does not reach the level's by itself. That
// is why every branch below passes it on with `r.Fail`: one bad human, obstacle or vehicle drops
// the whole level instead of leaving it with a piece missing.
std::optional<LevelLayout> ReadLevel(const json& j, size_t index,
                                     std::vector<std::string>* errors) {
  Reader r(j, "levels[" + std::to_string(index) + "]", errors);
  if (!r.ok()) return std::nullopt;
  LevelLayout l;
  l.map = r.Int("map", 0, true, 1, 999);
  l.name = r.Text("name", "Level " + std::to_string(l.map));
  if (r.Has("device")) {
    Reader d(r.At("device"), r.Where() + " device", errors);
    l.devicePosition = d.Vec3("position", l.devicePosition, true);
    l.deviceYaw = d.Float("yaw", 0.0f, -360, 360);
    l.rotCam = d.Vec3("rotCam", {});
    if (!d.ok()) r.Fail("has a bad \"device\"");
  }
  // The fallbacks are the values `LevelLayout` starts with, so a default is changed in the struct
  // and not here.
  l.limitAngleX = r.Int("limitAngleX", l.limitAngleX, false, 0, 89);
  l.limitAngleY = r.Int("limitAngleY", l.limitAngleY, false, 0, 179);
  l.scopedFOV = r.Int("scopedFOV", l.scopedFOV, false, 5, 60);
  l.sky = r.Colour("sky", l.sky);
  l.ground = r.Colour("ground", l.ground);
  l.groundSize = r.Float("groundSize", l.groundSize, 10, 1000);
  const json& humans = r.List("humans", true);
  for (size_t i = 0; i < humans.size(); ++i)
    if (auto h = ReadHuman(humans[i], r.Where() + " humans[" + std::to_string(i) + "]", errors))
      l.humans.push_back(*h);
    else
      r.Fail("has a human that cannot be read");
  // Counted only while nothing else has failed: a level whose only human was unreadable has an
  // empty list too, and would otherwise get a second, misleading message.
  if (r.ok() && (l.humans.empty() || l.humans.size() > kMaxHumans))
    r.Fail("must hold 1 to " + std::to_string(kMaxHumans) + " humans");
  if (r.Has("cage")) {
    Reader c(r.At("cage"), r.Where() + " cage", errors);
    l.cagePosition = c.Vec3("position", {}, true);
    l.cageYaw = c.Float("yaw", 0.0f, -720, 720);
    if (!c.ok()) r.Fail("has a bad \"cage\"");
  } else {
    r.Fail("needs a \"cage\": a level without one cannot cage a human");
  }
  const json& obstacles = r.List("obstacles");
  for (size_t i = 0; i < obstacles.size(); ++i) {
    Reader o(obstacles[i], r.Where() + " obstacles[" + std::to_string(i) + "]", errors);
    Obstacle ob;
    auto shape = ShapeOf(o.Text("shape", "box"));
    if (!shape) o.Fail("has an unknown \"shape\" (box, wall, tree, crate, barrel or rock)");
    // The fallback only gives `ob` a valid value while its other fields are read; with an unknown
    // shape `o` has failed already and the obstacle is not kept.
    ob.shape = shape.value_or(Obstacle::Shape::Box);
    ob.position = o.Vec3("position", {}, true);
    ob.size = o.Vec3("size", Engine::Vector3::One());
    ob.yaw = o.Float("yaw", 0.0f, -720, 720);
    ob.color = o.Colour("color", ob.color);
    if (o.ok())
      l.obstacles.push_back(ob);
    else
      r.Fail("has an obstacle that cannot be read");
  }
  const json& water = r.List("water");
  for (size_t i = 0; i < water.size(); ++i) {
    Reader w(water[i], r.Where() + " water[" + std::to_string(i) + "]", errors);
    WaterPatch p;
    p.position = w.Vec3("position", {}, true);
    p.size = w.Vec2("size", p.size);
    if (w.ok())
      l.water.push_back(p);
    else
      r.Fail("has water that cannot be read");
  }
  const json& vehicles = r.List("vehicles");
  for (size_t i = 0; i < vehicles.size(); ++i) {
    Reader v(vehicles[i], r.Where() + " vehicles[" + std::to_string(i) + "]", errors);
    Vehicle car;
    car.position = v.Vec3("position", {}, true);
    car.yaw = v.Float("yaw", car.yaw, -720, 720);
    car.distance = v.Float("distance", car.distance, 1, 1000);
    car.timeMove = v.Float("timeMove", car.timeMove, 0.5f, 600);
    car.color = v.Colour("color", car.color);
    if (v.ok())
      l.vehicles.push_back(car);
    else
      r.Fail("has a vehicle that cannot be read");
  }
  const json& stands = r.List("stands");
  for (size_t i = 0; i < stands.size(); ++i) {
    Reader t(stands[i], r.Where() + " stands[" + std::to_string(i) + "]", errors);
    Stands st;
    st.position = t.Vec3("position", {}, true);
    st.yaw = t.Float("yaw", st.yaw, -720, 720);
    st.width = t.Float("width", st.width, 1, 200);
    st.rows = t.Int("rows", st.rows, false, 1, 40);
    st.base = t.Float("base", st.base, 0, 50);
    // The lower limit bounds the crowd along with those on width and rows: 200 wide at 0.3 apart
    // is about 666 spectators in a row, for up to 40 rows. The defaults, 40 wide at 0.5, give
    // about 80 in each of 10 rows.
    st.seat = t.Float("seat", st.seat, 0.3f, 5);
    if (t.ok())
      l.stands.push_back(st);
    else
      r.Fail("has stands that cannot be read");
  }
  if (!r.ok()) return std::nullopt;
  return l;
}

struct Tables {
  std::vector<LevelLayout> levels;
  TurnTables turns;
  std::vector<HandType> hands;
  PriceLists prices;
  // A flag of its own, since an empty table can be the lasting result of a read and so cannot mean
  // "not read yet".
  bool loaded = false;
};

// A table read from its text; when a replacement gives nothing the game can play with, the
// built-in one is read instead, with an error naming the replacement.
template <class T, class Parse, class Usable>
T ReadTable(const char* name, Parse parse, Usable usable) {
  // `usable` judges the table as a whole, so a replacement with some bad entries stays in use with
  // what is left of it; it is never merged with the built-in table. The built-in table is returned
  // without that test, so callers can still get an empty one.
  std::vector<std::string> errors;
  T table = parse(TableText(name), &errors);
  Report(name, errors);
  const std::optional<std::string> replacement = Data::ReplacementPath(name);
  // Without a replacement the text just parsed was the built-in one, and reading it again would
  // only repeat its errors.
  if (usable(table) || !replacement) return table;
  Engine::Log::Error("The data table '" + *replacement +
                     "' gives nothing to play with; the built-in one is used");
  // The replacement's errors are reported by now; left in the list, they would be logged again as
  // the built-in table's.
  errors.clear();
  table = parse(std::string(Data::BuiltIn(name).value_or("{}")), &errors);
  Report(name, errors);
  return table;
}

// The one store behind `Levels`, `Turns`, `Hands` and `Prices`. The first call to any of them
// reads all four tables; later calls return what is there until `ReloadTables` clears the flag.
Tables& Loaded() {
  static Tables tables;
  if (!tables.loaded) {
    tables.loaded = true;
    tables.levels = ReadTable<std::vector<LevelLayout>>("levels.json", ParseLevels,
                                                        [](const auto& l) { return !l.empty(); });
    tables.turns = ReadTable<TurnTables>("turn_tables.json", ParseTurnTables,
                                         [](const auto& t) { return !t.base.empty(); });
    // Two is the same minimum that `ParseHands` reports on.
    tables.hands = ReadTable<std::vector<HandType>>("hands.json", ParseHands,
                                                    [](const auto& h) { return h.size() >= 2; });
    // Price lists pass whatever they hold, so a replacement with empty lists stays in force.
    tables.prices = ReadTable<PriceLists>("price_lists.json", ParsePriceLists,
                                          [](const auto&) { return true; });
  }
  return tables;
}

}  // namespace

// Exactly seven characters, so a short form such as "#fff" gives nothing. Digits of either case
// are taken.
std::optional<Engine::Color> ParseColor(std::string_view text) {
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  uint32_t rgb = 0;
  for (size_t i = 1; i < 7; ++i) {
    const char c = text[i];
    int v;
    if (c >= '0' && c <= '9')
      v = c - '0';
    else if (c >= 'a' && c <= 'f')
      v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      v = c - 'A' + 10;
    else
      return std::nullopt;
    // Each digit moves the earlier ones up by four bits: in "#7fae6a" the first two give 7, then 7
    // * 16 + 15 = 127, which is 0x7f. Six digits fill 24 bits, so the 32-bit value cannot
    // overflow.
    rgb = rgb * 16 + static_cast<uint32_t>(v);
  }
  return Engine::Color::FromHex(rgb);
}

// The result is sorted and without gaps, so map m is at index m - 1, the same indexing as the turn
// tables. The levels may be in any order in the text.
std::vector<LevelLayout> ParseLevels(std::string_view text, std::vector<std::string>* errors) {
  std::vector<LevelLayout> out;
  auto j = ParseObject(text, "levels", errors);
  if (!j) return out;
  Reader root(*j, "levels", errors);
  const json& list = root.List("levels", true);
  std::set<int> maps;
  for (size_t i = 0; i < list.size(); ++i) {
    auto level = ReadLevel(list[i], i, errors);
    if (!level) continue;
    // Comes after the check for an unreadable level, so a broken entry does not claim its map
    // number and a later good one with the same number is still taken.
    if (!maps.insert(level->map).second) {
      if (errors != nullptr)
        errors->push_back("levels[" + std::to_string(i) + "] repeats map " +
                          std::to_string(level->map) + "; the first one stands");
      continue;
    }
    out.push_back(std::move(*level));
  }
  // Has to come before the search for gaps, which compares each level with its index.
  std::sort(out.begin(), out.end(),
            [](const LevelLayout& a, const LevelLayout& b) { return a.map < b.map; });
  // Maps are distinct and at least 1 here, so the first mismatch is a missing number. With 1, 2, 4
  // the check fails at index 2 (4 is not 3), map 3 is reported and only 1 and 2 are kept. A level
  // dropped as unreadable leaves the same kind of gap and costs all the levels after it.
  for (size_t i = 0; i < out.size(); ++i)
    if (out[i].map != static_cast<int>(i) + 1) {
      if (errors != nullptr)
        errors->push_back("the maps must run 1, 2, 3 ... without a gap; map " +
                          std::to_string(i + 1) + " is missing");
      out.resize(i);
      break;
    }
  return out;
}

// Unlike a level or a hand, this table is returned even when the checks on its lengths fail: they
// only add messages. Code that indexes `unlimited` or `bonus` cannot take their sizes from `base`.
TurnTables ParseTurnTables(std::string_view text, std::vector<std::string>* errors) {
  TurnTables t;
  auto j = ParseObject(text, "turn tables", errors);
  if (!j) return t;
  Reader r(*j, "turn tables", errors);
  t.base = r.Ints("m_ConfigLevel", true, 1, 100000);
  t.unlimited = r.Ints("m_ConfigLevelUnlimited", true, 1, 100000);
  t.bonus = r.Ints("m_ConfigLevelBonus", true, 0, 100000);
  // Skipped when `base` is empty, where a comparison of lengths would say nothing useful.
  if (!t.base.empty() && t.unlimited.size() != t.base.size())
    r.Fail("\"m_ConfigLevelUnlimited\" needs as many entries as \"m_ConfigLevel\" has");
  if (t.bonus.size() != 15 && r.Has("m_ConfigLevelBonus"))
    r.Fail("\"m_ConfigLevelBonus\" needs 15 entries, one per level 1 to 15");
  return t;
}

// Hands keep the order of the text; they are not sorted by `Id` or `LevelUnlock`. A bad style or
// stencil drops the whole hand.
std::vector<HandType> ParseHands(std::string_view text, std::vector<std::string>* errors) {
  std::vector<HandType> out;
  auto j = ParseObject(text, "hands", errors);
  if (!j) return out;
  Reader root(*j, "hands", errors);
  const json& list = root.List("hands", true);
  std::set<int> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    Reader r(list[i], "hands[" + std::to_string(i) + "]", errors);
    if (!r.ok()) continue;
    HandType h;
    h.Id = r.Int("Id", 0, true, 0, 9999);
    h.NameHand = r.Text("NameHand", "", true);
    h.LevelUnlock = r.Int("LevelUnlock", 0, false, 0, 100000);
    if (r.Has("style")) {
      Reader s(r.At("style"), r.Where() + " style", errors);
      h.style.body = s.Colour("body", h.style.body);
      h.style.fingers = s.Colour("fingers", h.style.fingers);
      h.style.accent = s.Colour("accent", h.style.accent);
      h.style.fingerCount = s.Int("fingerCount", 3, false, 2, 5);
      h.style.fingerLength = s.Float("fingerLength", h.style.fingerLength, 0.1f, 1.0f);
      h.style.palmRadius = s.Float("palmRadius", h.style.palmRadius, 0.05f, 0.5f);
      h.style.spiky = s.Bool("spiky", false);
      if (!s.ok()) r.Fail("has a bad \"style\"");
    }
    const json& stencils = r.List("stencils");
    for (size_t k = 0; k < stencils.size(); ++k) {
      Reader s(stencils[k], r.Where() + " stencils[" + std::to_string(k) + "]", errors);
      HandType::Stencil st;
      st.pattern = s.Text("pattern", "stripes");
      static const std::set<std::string> kPatterns = {"stripes", "dots", "checker",
                                                      "zigzag",  "camo", "flames"};
      if (!kPatterns.count(st.pattern))
        s.Fail("has an unknown \"pattern\" (stripes, dots, checker, zigzag, camo or flames)");
      st.a = s.Colour("a", Engine::Color::White());
      st.b = s.Colour("b", Engine::Color::Black());
      // Read after `a` and `b` because its fallback is the colour halfway between them: with their
      // own defaults, white and black, a middle grey.
      st.c = s.Colour("c", Engine::Color::Lerp(st.a, st.b, 0.5f));
      if (s.ok())
        h.stencils.push_back(st);
      else
        r.Fail("has a stencil that cannot be read");
    }
    if (!r.ok()) continue;
    // Only a hand that passed every check gets here, so an unreadable one does not use up its
    // `Id`.
    if (!ids.insert(h.Id).second) {
      if (errors != nullptr)
        errors->push_back("hands[" + std::to_string(i) + "] repeats Id " + std::to_string(h.Id) +
                          "; the first one stands");
      continue;
    }
    out.push_back(std::move(h));
  }
  // Only reports; the short list is still returned, and `ReadTable` decides whether to fall back
  // to the built-in hands.
  if (out.size() < 2 && errors != nullptr)
    errors->push_back("hands needs at least two hand types (the starter and the first extra)");
  return out;
}

PriceLists ParsePriceLists(std::string_view text, std::vector<std::string>* errors) {
  PriceLists p;
  auto j = ParseObject(text, "price lists", errors);
  if (!j) return p;
  Reader root(*j, "price lists", errors);
  // Fills one `ItemList` from the object under `key`. A missing key is no error and leaves the
  // three lists empty.
  auto list = [&](const char* key, ItemList& out) {
    if (!root.Has(key)) return;
    Reader r(root.At(key), std::string("price lists ") + key, errors);
    out.Free = r.Ints("Free", false, 0, 100000);
    out.Coin = r.Ints("Coin", false, 0, 100000);
    out.Ads = r.Ints("Ads", false, 0, 100000);
  };
  list("stickers", p.stickers);
  list("paints", p.paints);
  list("textures", p.textures);
  return p;
}

const std::vector<LevelLayout>& Levels() {
  return Loaded().levels;
}
const TurnTables& Turns() {
  return Loaded().turns;
}
const std::vector<HandType>& Hands() {
  return Loaded().hands;
}
const PriceLists& Prices() {
  return Loaded().prices;
}
// References returned by `Levels` and the other getters still name the same tables afterwards, but
// their contents are replaced: a pointer, reference or iterator to a single level or hand must not
// be kept across this call.
void ReloadTables() {
  // Assigning a fresh `Tables` also puts `loaded` back to false, which makes the next call read
  // everything again.
  Loaded() = Tables{};
  Loaded();
}

}  // namespace Content::Level
