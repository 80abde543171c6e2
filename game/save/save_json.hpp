// The save record's JSON text: written exactly as the save file has it (compact, properties in
// record order, Coin with a fractional part, ASCII with "?" for anything else) and read back in
// any property order, field by field, so one value that cannot be read costs only that value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/save/game_data_local.hpp"

namespace DataLocal {

// How a record type becomes the save file's text and back; specialised per record.
template <class T>
struct JsonCodec;

template <>
struct JsonCodec<GameDataLocal> {
  // Texts larger than this are refused unread.
  static constexpr size_t kMaxBytes = size_t{4} << 20;

  static std::string Write(const GameDataLocal& data);
  // The record, or nothing (with the reason in `error`) for text that is not a JSON object.
  // Bytes outside ASCII read as "?"; a leading byte-order mark is skipped. Missing properties
  // keep the constructed values, except the lists, which read as LoadData repairs them: an
  // absent Sticker or UnLockHands as empty, an absent OwnHands as the default hand, an absent
  // SlotHands as the starter slot. Whatever else reads is kept: a value that is not of its
  // field's type (a quoted number, a fraction for a whole number, a number beyond 32 bits) takes
  // its value in the fresh record (or in a new entry, for an entry's field), an unreadable entry
  // of a list is left out (of SlotHands: kept as an empty slot, so the others keep their
  // places), and each leaves one line naming the field in `notes`. Whole numbers may be written
  // with a zero fraction (4.0). Null entries of SlotHands stay null; those of OwnHands and
  // UnLockHands, which hold nothing, are dropped.
  static std::optional<GameDataLocal> Read(std::string_view text, std::string* error = nullptr,
                                           std::vector<std::string>* notes = nullptr);
};

namespace Json {

// `text` (UTF-8) as a JSON string in ASCII: quotes, backslashes and control characters escaped,
// every other character outside ASCII written as "?".
std::string AsciiString(std::string_view text);
// A single-precision number in its shortest round-trip form with at least one fractional digit
// when it has no exponent ("150.0", "0.1", "1E+07"); NaN and the infinities as JSON strings.
std::string Single(float value);

}  // namespace Json

}  // namespace DataLocal
