// The fonts the browser build ships (subset at build time to the characters the game can show),
// for tests that check a text can be drawn in them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/files.hpp"
#include "engine/text/font.hpp"

namespace TestSupport {

struct ShippedFonts {
  std::shared_ptr<Engine::Font> regular, bold;
};

inline const ShippedFonts& Shipped() {
  static const ShippedFonts fonts{
      Engine::Font::Load(Engine::Files::Join(HG_SUBSET_FONT_DIR, "DejaVuSans.ttf")),
      Engine::Font::Load(Engine::Files::Join(HG_SUBSET_FONT_DIR, "DejaVuSans-Bold.ttf"))};
  return fonts;
}

// Each character of `text` has its own glyph (not the box) in both shipped fonts.
inline void ExpectDrawable(const std::string& text, const std::string& where) {
  const ShippedFonts& f = Shipped();
  ASSERT_NE(f.regular, nullptr) << "no subset font in " << HG_SUBSET_FONT_DIR;
  ASSERT_NE(f.bold, nullptr) << "no subset font in " << HG_SUBSET_FONT_DIR;
  for (uint32_t cp : Engine::DecodeUtf8(text)) {
    if (cp == '\n' || cp == '\t') continue;
    EXPECT_TRUE(f.regular->HasGlyph(cp) && f.bold->HasGlyph(cp))
        << where << ": U+" << std::hex << cp << " of \"" << text << "\" draws as a box";
  }
}

}  // namespace TestSupport
