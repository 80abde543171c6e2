// The save record's JSON: a hand-written writer for the exact text, nlohmann::json for reading.
#include "game/save/save_json.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "framework/types/number_text.hpp"

namespace DataLocal {

namespace {

using nlohmann::json;

constexpr int kMaxDepth = 32;

// ---------------------------------------------------------------------------------------------
// Writing

class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  ~ObjectWriter() { out_ += '}'; }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;

  std::string& Key(const char* name) {
    if (!first_) out_ += ',';
    first_ = false;
    out_ += '"';
    out_ += name;
    out_ += "\":";
    return out_;
  }
  void Int(const char* name, int v) { Key(name) += std::to_string(v); }
  void Bool(const char* name, bool v) { Key(name) += v ? "true" : "false"; }

 private:
  std::string& out_;
  bool first_ = true;
};

template <class T, class F>
void List(std::string& out, const std::vector<T>& items, F each) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    each(items[i]);
  }
  out += ']';
}

void WriteHand(std::string& out, const DataHand& h) {
  ObjectWriter o(out);
  o.Int("Id", h.Id);
  o.Bool("IsConnect", h.IsConnect);
  o.Bool("IsUnlock", h.IsUnlock);
}

void WriteSlot(std::string& out, const std::shared_ptr<DataSlotHand>& slot) {
  if (!slot) {
    out += "null";
    return;
  }
  ObjectWriter o(out);
  o.Int("Id", slot->Id);
  o.Int("PaintID", slot->PaintID);
  o.Bool("IsClear", slot->IsClear);
  o.Bool("IsConnect", slot->IsConnect);
  o.Bool("IsStencil", slot->IsStencil);
  o.Int("TextureID", slot->TextureID);
  o.Key("NameHand") += Json::AsciiString(slot->NameHand);
  o.Bool("IsFreeEdit", slot->IsFreeEdit);
}

void WriteUnlock(std::string& out, const DataUnlockAdsHand& u) {
  ObjectWriter o(out);
  o.Int("Id", u.Id);
  o.Int("CurrentShowAds", u.CurrentShowAds);
}

// Decodes one UTF-8 sequence at `i`; a malformed one gives U+FFFD and consumes one byte.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  const uint8_t b = static_cast<uint8_t>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  size_t extra = 0;
  uint32_t cp = 0;
  if (b >= 0xc2 && b <= 0xdf)
    extra = 1, cp = b & 0x1f;
  else if (b >= 0xe0 && b <= 0xef)
    extra = 2, cp = b & 0x0f;
  else if (b >= 0xf0 && b <= 0xf4)
    extra = 3, cp = b & 0x07;
  if (extra == 0 || i + extra >= s.size()) {
    ++i;
    return 0xfffd;
  }
  for (size_t k = 1; k <= extra; ++k) {
    const uint8_t c = static_cast<uint8_t>(s[i + k]);
    if ((c & 0xc0) != 0x80) {
      ++i;
      return 0xfffd;
    }
    cp = (cp << 6) | (c & 0x3f);
  }
  const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
    ++i;
    return 0xfffd;
  }
  i += extra + 1;
  return cp;
}

// ---------------------------------------------------------------------------------------------
// Reading

class Invalid : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int Int(const json& v, const char* name) {
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
      throw Invalid(std::string(name) + " is out of range");
    return static_cast<int>(v.get<uint64_t>());
  }
  if (!v.is_number_integer()) throw Invalid(std::string(name) + " is not a whole number");
  int64_t i = v.get<int64_t>();
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
    throw Invalid(std::string(name) + " is out of range");
  return static_cast<int>(i);
}

bool Bool(const json& v, const char* name) {
  if (!v.is_boolean()) throw Invalid(std::string(name) + " is not true or false");
  return v.get<bool>();
}

float Single(const json& v, const char* name) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (s == "Infinity") return std::numeric_limits<float>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
    throw Invalid(std::string(name) + " is not a number");
  }
  if (!v.is_number()) throw Invalid(std::string(name) + " is not a number");
  double d = v.get<double>();
  if (!(std::fabs(d) <= FLT_MAX)) throw Invalid(std::string(name) + " is out of range");
  return static_cast<float>(d);
}

std::string String(const json& v, const char* name) {
  if (v.is_null()) return {};
  if (!v.is_string()) throw Invalid(std::string(name) + " is not text");
  return v.get<std::string>();
}

DateTime Date(const json& v, const char* name) {
  if (!v.is_string()) throw Invalid(std::string(name) + " is not a date");
  auto d = DateTime::ParseIso8601(v.get_ref<const std::string&>());
  if (!d) throw Invalid(std::string(name) + " is not a date");
  return *d;
}

const json::object_t& Object(const json& v, const char* name) {
  if (!v.is_object()) throw Invalid(std::string(name) + " is not an object");
  return v.get_ref<const json::object_t&>();
}

// A list, or nothing for null; anything else is invalid.
const json::array_t* Array(const json& v, const char* name) {
  if (v.is_null()) return nullptr;
  if (!v.is_array()) throw Invalid(std::string(name) + " is not a list");
  return &v.get_ref<const json::array_t&>();
}

DataHand ReadHand(const json& v) {
  DataHand h;
  for (const auto& [key, value] : Object(v, "an entry of OwnHands")) {
    if (key == "Id")
      h.Id = Int(value, "OwnHands.Id");
    else if (key == "IsConnect")
      h.IsConnect = Bool(value, "OwnHands.IsConnect");
    else if (key == "IsUnlock")
      h.IsUnlock = Bool(value, "OwnHands.IsUnlock");
  }
  return h;
}

DataSlotHand ReadSlot(const json& v) {
  DataSlotHand s;
  for (const auto& [key, value] : Object(v, "an entry of SlotHands")) {
    if (key == "Id")
      s.Id = Int(value, "SlotHands.Id");
    else if (key == "PaintID")
      s.PaintID = Int(value, "SlotHands.PaintID");
    else if (key == "IsClear")
      s.IsClear = Bool(value, "SlotHands.IsClear");
    else if (key == "IsConnect")
      s.IsConnect = Bool(value, "SlotHands.IsConnect");
    else if (key == "IsStencil")
      s.IsStencil = Bool(value, "SlotHands.IsStencil");
    else if (key == "TextureID")
      s.TextureID = Int(value, "SlotHands.TextureID");
    else if (key == "NameHand")
      s.NameHand = String(value, "SlotHands.NameHand");
    else if (key == "IsFreeEdit")
      s.IsFreeEdit = Bool(value, "SlotHands.IsFreeEdit");
  }
  return s;
}

DataUnlockAdsHand ReadUnlock(const json& v) {
  DataUnlockAdsHand u;
  for (const auto& [key, value] : Object(v, "an entry of UnLockHands")) {
    if (key == "Id")
      u.Id = Int(value, "UnLockHands.Id");
    else if (key == "CurrentShowAds")
      u.CurrentShowAds = Int(value, "UnLockHands.CurrentShowAds");
  }
  return u;
}

// Deepest nesting of arrays and objects, found without building anything.
int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

namespace Json {

std::string AsciiString(std::string_view text) {
  static const char* const hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = NextCodePoint(text, i);
    switch (cp) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        if (cp < 0x20 || cp == 0x85 || cp == 0x2028 || cp == 0x2029) {
          out += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(cp >> shift) & 0xf];
        } else {
          out += cp < 0x80 ? static_cast<char>(cp) : '?';
        }
    }
  }
  out += '"';
  return out;
}

std::string Single(float value) {
  if (std::isnan(value)) return "\"NaN\"";
  if (std::isinf(value)) return value < 0 ? "\"-Infinity\"" : "\"Infinity\"";
  std::string text = Quillmoor::DataType::NumberText::RoundTrip(value);
  if (text.find_first_of(".E") == std::string::npos) text += ".0";
  return text;
}

}  // namespace Json

std::string JsonCodec<GameDataLocal>::Write(const GameDataLocal& d) {
  std::string out;
  out.reserve(512 + d.SlotHands.size() * 140);
  {
    ObjectWriter o(out);
    o.Int("CurrentLevel", d.CurrentLevel);
    o.Int("CurrentLevelMap", d.CurrentLevelMap);
    o.Bool("Music", d.Music);
    o.Bool("Sound", d.Sound);
    o.Bool("Vibrate", d.Vibrate);
    o.Key("Coin") += Json::Single(d.Coin);
    List(o.Key("Sticker"), d.Sticker, [&](int id) { out += std::to_string(id); });
    o.Key("DateTimeLogin") += '"' + d.DateTimeLogin.ToIso8601() + '"';
    o.Int("DayReward", d.DayReward);
    List(o.Key("OwnHands"), d.OwnHands, [&](const DataHand& h) { WriteHand(out, h); });
    List(o.Key("SlotHands"), d.SlotHands, [&](const auto& s) { WriteSlot(out, s); });
    o.Int("IndexSlot", d.IndexSlot);
    o.Bool("IsFinishTutorial", d.IsFinishTutorial);
    o.Bool("IsTutorialConnect", d.IsTutorialConnect);
    o.Bool("IsTutorialInGame", d.IsTutorialInGame);
    List(o.Key("UnLockHands"), d.UnLockHands,
         [&](const DataUnlockAdsHand& u) { WriteUnlock(out, u); });
    o.Int("FreeHint", d.FreeHint);
    o.Bool("IsRating", d.IsRating);
    o.Bool("IsClearData", d.IsClearData);
    o.Int("FirstPlayLevel", d.FirstPlayLevel);
  }
  return out;
}

std::optional<GameDataLocal> JsonCodec<GameDataLocal>::Read(std::string_view text,
                                                            std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<GameDataLocal> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  if (text.size() > kMaxBytes)
    return fail("the text is larger than " + std::to_string(kMaxBytes) + " bytes");
  std::string ascii(text);
  for (char& c : ascii)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  if (NestingDepth(ascii) > kMaxDepth)
    return fail("the text nests deeper than " + std::to_string(kMaxDepth));
  json doc = json::parse(ascii, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return fail("the text is not JSON");

  GameDataLocal d;
  bool hasOwnHands = false, hasSlotHands = false;
  try {
    for (const auto& [key, v] : Object(doc, "the record")) {
      if (key == "CurrentLevel")
        d.CurrentLevel = Int(v, "CurrentLevel");
      else if (key == "CurrentLevelMap")
        d.CurrentLevelMap = Int(v, "CurrentLevelMap");
      else if (key == "Music")
        d.Music = Bool(v, "Music");
      else if (key == "Sound")
        d.Sound = Bool(v, "Sound");
      else if (key == "Vibrate")
        d.Vibrate = Bool(v, "Vibrate");
      else if (key == "Coin")
        d.Coin = Single(v, "Coin");
      else if (key == "DateTimeLogin")
        d.DateTimeLogin = Date(v, "DateTimeLogin");
      else if (key == "DayReward")
        d.DayReward = Int(v, "DayReward");
      else if (key == "IndexSlot")
        d.IndexSlot = Int(v, "IndexSlot");
      else if (key == "IsFinishTutorial")
        d.IsFinishTutorial = Bool(v, "IsFinishTutorial");
      else if (key == "IsTutorialConnect")
        d.IsTutorialConnect = Bool(v, "IsTutorialConnect");
      else if (key == "IsTutorialInGame")
        d.IsTutorialInGame = Bool(v, "IsTutorialInGame");
      else if (key == "FreeHint")
        d.FreeHint = Int(v, "FreeHint");
      else if (key == "IsRating")
        d.IsRating = Bool(v, "IsRating");
      else if (key == "IsClearData")
        d.IsClearData = Bool(v, "IsClearData");
      else if (key == "FirstPlayLevel")
        d.FirstPlayLevel = Int(v, "FirstPlayLevel");
      else if (key == "Sticker") {
        const auto* list = Array(v, "Sticker");
        d.Sticker.clear();
        if (list)
          for (const json& item : *list)
            d.Sticker.push_back(Int(item, "an entry of Sticker"));
      } else if (key == "OwnHands") {
        const auto* list = Array(v, "OwnHands");
        hasOwnHands = list != nullptr;
        d.OwnHands.clear();
        if (list)
          for (const json& item : *list)
            if (!item.is_null()) d.OwnHands.push_back(ReadHand(item));
      } else if (key == "SlotHands") {
        const auto* list = Array(v, "SlotHands");
        hasSlotHands = list != nullptr;
        d.SlotHands.clear();
        if (list)
          for (const json& item : *list)
            d.SlotHands.push_back(item.is_null() ? nullptr
                                                 : std::make_shared<DataSlotHand>(ReadSlot(item)));
      } else if (key == "UnLockHands") {
        const auto* list = Array(v, "UnLockHands");
        d.UnLockHands.clear();
        if (list)
          for (const json& item : *list)
            if (!item.is_null()) d.UnLockHands.push_back(ReadUnlock(item));
      }
    }
  } catch (const Invalid& e) {
    return fail(e.what());
  }
  // An absent Sticker or UnLockHands is already the empty list LoadData would make of it.
  if (!hasOwnHands) d.OwnHands = {DefaultHand()};
  if (!hasSlotHands) d.SlotHands = {std::make_shared<DataSlotHand>(StarterSlot())};
  return d;
}

}  // namespace DataLocal
