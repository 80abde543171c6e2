// The procedural textures come out pixel for pixel as the painter made them before its shapes
// became plain values filled within their boxes.
#include "tests/content/painted_textures.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/world_fixture.hpp"

namespace {

// Recorded from the painter of 2600c0c (its shapes called through std::function): a Release
// build against that tree printing each of TestSupport::PaintedTextures() with its Checksum.
const std::map<std::string, uint64_t> kRecorded = {
    {"portrait 0", 2684231981462261059uLL},      {"portrait 1", 14833256123506213819uLL},
    {"portrait 2", 17202419343480469807uLL},     {"portrait 3", 363478815427876123uLL},
    {"portrait 4", 6192493068620471199uLL},      {"reticle", 5656365150298828947uLL},
    {"stencil stripes", 6146433511794884419uLL}, {"stencil dots", 13974036608194383195uLL},
    {"stencil checker", 6638423741660133603uLL}, {"stencil zigzag", 2530683862709615235uLL},
    {"stencil camo", 18282522690427197915uLL},   {"stencil flames", 12648697869940534803uLL},
    {"sticker star", 4568601044295086002uLL},    {"sticker heart", 15547872882368831450uLL},
    {"sticker smile", 6771656509689049697uLL},   {"sticker bolt", 17918523372711560757uLL},
    {"sticker skull", 10933274912415428463uLL},  {"sticker flame", 8118756545776845551uLL},
    {"sticker crown", 95476680373339299uLL},     {"sticker paw", 4516109941264543459uLL},
    {"sticker gem", 6739601504251283687uLL},     {"sticker number", 13596384918284259456uLL},
    {"rounded 8", 2719774053243036787uLL},       {"rounded 24", 3746902321956406707uLL},
    {"circle", 1611954894275356835uLL},          {"spinner arc", 5952401782420051842uLL},
    {"pill", 13224035931973762115uLL},           {"claw logo", 13445871914738964222uLL},
    {"CageMarker", 9764377724966656787uLL},      {"Sign", 10732962395907268499uLL},
};

class PaintedTexturesTest : public TestSupport::WorldTest {};

TEST_F(PaintedTexturesTest, MatchTheEarlierPainterPixelForPixel) {
  const auto textures = TestSupport::PaintedTextures();
  ASSERT_EQ(textures.size(), kRecorded.size());
  for (const auto& [name, tex] : textures) {
    ASSERT_TRUE(tex) << name;
    const auto it = kRecorded.find(name);
    ASSERT_NE(it, kRecorded.end()) << name;
    EXPECT_EQ(TestSupport::Checksum(*tex), it->second) << name;
  }
}

}  // namespace
