// The fonts the browser ships are cut down to the characters the game can show: what the data
// tables say, what a player can type as a hand's name, with the metrics of the whole fonts.
// (Every text of the screens is checked against them by the layout test, as it builds them.)
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/data_files.hpp"
#include "content/game/ui_art.hpp"
#include "engine/text/font.hpp"
#include "tests/support/shipped_fonts.hpp"

namespace {

using TestSupport::ExpectDrawable;

void ExpectStringsDrawable(const nlohmann::json& j, const std::string& where) {
  if (j.is_string()) {
    ExpectDrawable(j.get<std::string>(), where);
  } else if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      ExpectDrawable(key, where);
      ExpectStringsDrawable(value, where + "." + key);
    }
  } else if (j.is_array()) {
    for (const auto& value : j)
      ExpectStringsDrawable(value, where);
  }
}

TEST(ShippedFontsTest, DrawEveryStringOfTheDataTables) {
  for (const std::string& name : Content::Data::Names())
    ExpectStringsDrawable(nlohmann::json::parse(*Content::Data::BuiltIn(name)), name);
}

TEST(ShippedFontsTest, DrawANameTypedInLatinLettersWithTheirAccents) {
  std::string letters;
  for (uint32_t cp = 0; cp < 0x10000; ++cp)
    if (Content::Game::Ui::IsNameCharacter(cp)) Engine::AppendUtf8(cp, letters);
  ASSERT_GT(letters.size(), 300u);
  ExpectDrawable(letters, "the name entry");
}

TEST(ShippedFontsTest, KeepTheWholeFontsAdvancesAndKerning) {
  const auto whole = Engine::Font::Default(), wholeBold = Engine::Font::DefaultBold();
  ASSERT_NE(whole, nullptr);
  const auto& shipped = TestSupport::Shipped();
  ASSERT_NE(shipped.regular, nullptr);
  // Pairs the fonts kern ("AV", "To", "Ye"), digits and accents.
  const std::string sample = "AVATAR To Ye LEVEL 1234567890 Wait... Hold & DRAG, \xC3\xA9t\xC3\xA9";
  EXPECT_NE(whole->Kerning('A', 'V', 40), 0.0f) << "the sample no longer shows kerning";
  EXPECT_FLOAT_EQ(shipped.regular->MeasureWidth(sample, 40), whole->MeasureWidth(sample, 40));
  EXPECT_FLOAT_EQ(shipped.bold->MeasureWidth(sample, 40), wholeBold->MeasureWidth(sample, 40));
  EXPECT_FLOAT_EQ(shipped.regular->LineHeight(40), whole->LineHeight(40));
}

}  // namespace
