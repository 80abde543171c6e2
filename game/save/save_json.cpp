// The save record's JSON: a hand-written writer for the exact text, nlohmann::json for reading.
#include "game/save/save_json.hpp"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "framework/types/number_text.hpp"

namespace DataLocal {

namespace {

using nlohmann::json;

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

// Reads the values of one record field by field: a value that cannot be read as its type takes
// the fallback it is given and leaves one note naming the field.
class FieldReader {
 public:
  explicit FieldReader(std::vector<std::string>* notes) : notes_(notes) {}

  void Int(const json& v, const std::string& name, int& out, int fallback) {
    if (auto i = AsInt(v)) {
      out = *i;
      return;
    }
    Unreadable(v, name, "a whole number", std::to_string(fallback));
    out = fallback;
  }
  void Bool(const json& v, const std::string& name, bool& out, bool fallback) {
    if (v.is_boolean()) {
      out = v.get<bool>();
      return;
    }
    Unreadable(v, name, "true or false", fallback ? "true" : "false");
    out = fallback;
  }
  void Single(const json& v, const std::string& name, float& out, float fallback) {
    if (auto f = AsSingle(v)) {
      out = *f;
      return;
    }
    Unreadable(v, name, "a number", Json::Single(fallback));
    out = fallback;
  }
  void String(const json& v, const std::string& name, std::string& out) {
    if (v.is_null() || v.is_string()) {
      out = v.is_null() ? std::string() : v.get<std::string>();
      return;
    }
    Unreadable(v, name, "a text", "\"\"");
    out.clear();
  }
  void Date(const json& v, const std::string& name, DateTime& out, DateTime fallback) {
    std::optional<DateTime> d;
    if (v.is_string()) d = DateTime::ParseIso8601(v.get_ref<const std::string&>());
    if (!d) {
      Unreadable(v, name, "a date", fallback.ToIso8601());
      d = fallback;
    }
    out = *d;
  }
  // The list, or null for a JSON null (an absent list); anything else is noted and null.
  const json::array_t* List(const json& v, const std::string& name) {
    if (v.is_array()) return &v.get_ref<const json::array_t&>();
    if (!v.is_null()) Unreadable(v, name, "a list", "its default");
    return nullptr;
  }
  // An entry of a list that cannot be read: noted, and `what` is done with it.
  void NotAnEntry(const json& v, const std::string& name, const char* what) {
    Note(name + " is " + Shown(v) + ", which cannot be read; it is " + what);
  }
  void Note(std::string note) {
    if (notes_ != nullptr) notes_->push_back(std::move(note));
  }

  // Whole numbers, also when written with a zero fraction (4.0); nothing out of 32 bits.
  static std::optional<int> AsInt(const json& v) {
    if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
      return static_cast<int>(u);
    }
    if (v.is_number_integer()) {
      const int64_t i = v.get<int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return std::nullopt;
      return static_cast<int>(i);
    }
    if (v.is_number_float()) {
      const double d = v.get<double>();
      if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
          std::trunc(d) != d)
        return std::nullopt;
      return static_cast<int>(d);
    }
    return std::nullopt;
  }

 private:
  // Numbers within single precision, and the texts the writer gives NaN and the infinities.
  static std::optional<float> AsSingle(const json& v) {
    if (v.is_string()) {
      const auto& s = v.get_ref<const std::string&>();
      if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
      if (s == "Infinity") return std::numeric_limits<float>::infinity();
      if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
      return std::nullopt;
    }
    if (!v.is_number()) return std::nullopt;
    const double d = v.get<double>();
    if (!(std::fabs(d) <= FLT_MAX)) return std::nullopt;
    return static_cast<float>(d);
  }
  // The value as the file has it, cut short, for a note.
  static std::string Shown(const json& v) {
    std::string text = v.dump(-1, ' ', true, json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
  }
  void Unreadable(const json& v, const std::string& name, const char* type,
                  const std::string& fallback) {
    Note(name + " is " + Shown(v) + ", not " + type + "; it reads as " + fallback);
  }

  std::vector<std::string>* notes_;
};

DataHand ReadHand(const json::object_t& o, const std::string& at, FieldReader& r) {
  DataHand h;
  for (const auto& [key, value] : o) {
    if (key == "Id")
      r.Int(value, at + ".Id", h.Id, 0);
    else if (key == "IsConnect")
      r.Bool(value, at + ".IsConnect", h.IsConnect, false);
    else if (key == "IsUnlock")
      r.Bool(value, at + ".IsUnlock", h.IsUnlock, false);
  }
  return h;
}

DataSlotHand ReadSlot(const json::object_t& o, const std::string& at, FieldReader& r) {
  DataSlotHand s;
  for (const auto& [key, value] : o) {
    if (key == "Id")
      r.Int(value, at + ".Id", s.Id, 0);
    else if (key == "PaintID")
      r.Int(value, at + ".PaintID", s.PaintID, 0);
    else if (key == "IsClear")
      r.Bool(value, at + ".IsClear", s.IsClear, false);
    else if (key == "IsConnect")
      r.Bool(value, at + ".IsConnect", s.IsConnect, false);
    else if (key == "IsStencil")
      r.Bool(value, at + ".IsStencil", s.IsStencil, false);
    else if (key == "TextureID")
      r.Int(value, at + ".TextureID", s.TextureID, 0);
    else if (key == "NameHand")
      r.String(value, at + ".NameHand", s.NameHand);
    else if (key == "IsFreeEdit")
      r.Bool(value, at + ".IsFreeEdit", s.IsFreeEdit, false);
  }
  return s;
}

DataUnlockAdsHand ReadUnlock(const json::object_t& o, const std::string& at, FieldReader& r) {
  DataUnlockAdsHand u;
  for (const auto& [key, value] : o) {
    if (key == "Id")
      r.Int(value, at + ".Id", u.Id, 0);
    else if (key == "CurrentShowAds")
      r.Int(value, at + ".CurrentShowAds", u.CurrentShowAds, 0);
  }
  return u;
}

// Calls `each(entry, "Name[i]")` for the entries of a list field that are objects; others are
// dropped with a note, except nulls, which `onNull` handles (dropped when it is empty).
template <class Each, class OnNull>
void Entries(const json::array_t& list, const char* name, FieldReader& r, Each each,
             OnNull onNull) {
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = std::string(name) + "[" + std::to_string(i) + "]";
    if (list[i].is_object())
      each(list[i].get_ref<const json::object_t&>(), at);
    else if (list[i].is_null())
      onNull();
    else
      r.NotAnEntry(list[i], at, "left out");
  }
}

// Values nested deeper than the record's own lists of entries are never read, so the parser
// drops them as it goes: a hostile nesting costs neither stack nor memory.
constexpr int kRecordDepth = 3;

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
                                                            std::string* error,
                                                            std::vector<std::string>* notes) {
  auto fail = [&](const std::string& why) -> std::optional<GameDataLocal> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  if (text.size() > kMaxBytes)
    return fail("the text is larger than " + std::to_string(kMaxBytes) + " bytes");
  // Editors save a byte-order mark in front of the text; it is no part of the record.
  if (text.starts_with("\xef\xbb\xbf")) text.remove_prefix(3);
  std::string ascii(text);
  for (char& c : ascii)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  const json::parser_callback_t shallow = [](int depth, json::parse_event_t, json&) {
    return depth <= kRecordDepth;
  };
  json doc = json::parse(ascii, shallow, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return fail("the text is not JSON");
  if (!doc.is_object()) return fail("the text is not a JSON object");

  const GameDataLocal fresh = FreshRecord();
  FieldReader r(notes);
  GameDataLocal d;
  bool hasOwnHands = false, hasSlotHands = false;
  for (const auto& [key, v] : doc.get_ref<const json::object_t&>()) {
    if (key == "CurrentLevel")
      r.Int(v, key, d.CurrentLevel, fresh.CurrentLevel);
    else if (key == "CurrentLevelMap")
      r.Int(v, key, d.CurrentLevelMap, fresh.CurrentLevelMap);
    else if (key == "Music")
      r.Bool(v, key, d.Music, fresh.Music);
    else if (key == "Sound")
      r.Bool(v, key, d.Sound, fresh.Sound);
    else if (key == "Vibrate")
      r.Bool(v, key, d.Vibrate, fresh.Vibrate);
    else if (key == "Coin")
      r.Single(v, key, d.Coin, fresh.Coin);
    else if (key == "DateTimeLogin")
      r.Date(v, key, d.DateTimeLogin, fresh.DateTimeLogin);
    else if (key == "DayReward")
      r.Int(v, key, d.DayReward, fresh.DayReward);
    else if (key == "IndexSlot")
      r.Int(v, key, d.IndexSlot, fresh.IndexSlot);
    else if (key == "IsFinishTutorial")
      r.Bool(v, key, d.IsFinishTutorial, fresh.IsFinishTutorial);
    else if (key == "IsTutorialConnect")
      r.Bool(v, key, d.IsTutorialConnect, fresh.IsTutorialConnect);
    else if (key == "IsTutorialInGame")
      r.Bool(v, key, d.IsTutorialInGame, fresh.IsTutorialInGame);
    else if (key == "FreeHint")
      r.Int(v, key, d.FreeHint, fresh.FreeHint);
    else if (key == "IsRating")
      r.Bool(v, key, d.IsRating, fresh.IsRating);
    else if (key == "IsClearData")
      r.Bool(v, key, d.IsClearData, fresh.IsClearData);
    else if (key == "FirstPlayLevel")
      r.Int(v, key, d.FirstPlayLevel, fresh.FirstPlayLevel);
    else if (key == "Sticker") {
      d.Sticker.clear();
      if (const auto* list = r.List(v, key))
        for (size_t i = 0; i < list->size(); ++i) {
          if (auto id = FieldReader::AsInt((*list)[i]))
            d.Sticker.push_back(*id);
          else
            r.NotAnEntry((*list)[i], "Sticker[" + std::to_string(i) + "]", "left out");
        }
    } else if (key == "OwnHands") {
      const auto* list = r.List(v, key);
      hasOwnHands = list != nullptr;
      d.OwnHands.clear();
      if (list)
        Entries(
            *list, "OwnHands", r,
            [&](const json::object_t& o, const std::string& at) {
              d.OwnHands.push_back(ReadHand(o, at, r));
            },
            [] {});
    } else if (key == "SlotHands") {
      const auto* list = r.List(v, key);
      hasSlotHands = list != nullptr;
      d.SlotHands.clear();
      if (list)
        for (size_t i = 0; i < list->size(); ++i) {
          const std::string at = "SlotHands[" + std::to_string(i) + "]";
          const json& item = (*list)[i];
          if (item.is_object()) {
            d.SlotHands.push_back(std::make_shared<DataSlotHand>(
                ReadSlot(item.get_ref<const json::object_t&>(), at, r)));
          } else {
            // Kept as an empty slot, so the slots after it keep their places.
            if (!item.is_null()) r.NotAnEntry(item, at, "an empty slot");
            d.SlotHands.push_back(nullptr);
          }
        }
    } else if (key == "UnLockHands") {
      d.UnLockHands.clear();
      if (const auto* list = r.List(v, key))
        Entries(
            *list, "UnLockHands", r,
            [&](const json::object_t& o, const std::string& at) {
              d.UnLockHands.push_back(ReadUnlock(o, at, r));
            },
            [] {});
    }
  }
  // An absent Sticker or UnLockHands is already the empty list LoadData would make of it; an
  // OwnHands or SlotHands that is not a list takes its fresh value, as an absent one does.
  if (!hasOwnHands) d.OwnHands = {DefaultHand()};
  if (!hasSlotHands) d.SlotHands = {std::make_shared<DataSlotHand>(StarterSlot())};
  return d;
}

}  // namespace DataLocal
