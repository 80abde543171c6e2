// The level's feedback on the game manager: a canvas over the screens and popups for sparks, the
// "+1" of a caged human and the win's confetti, with the templates of each.
#include "content/game/screens/screen_kit.hpp"
#include "content/game/screens/screens.hpp"
#include "game/effects/level_feedback.hpp"

namespace Content::Game::Screens {

using namespace Engine;

namespace {

// Over the popups' dim (the confetti falls in front of the result), under the tutorial's cover.
constexpr int kEffectsSortingOrder = 45;

GameObject* BuildSpark(Transform* parent) {
  GameObject* spark = Ui::Placed("Spark", parent, {0, 0}, {70, 70});
  Ui::AddImage(spark, Colors::Gold, IconSprite(Icon::Star));
  return spark;
}

// A bold white "+1" over a dark copy of itself, readable on any sky and on the cage's gold.
GameObject* BuildPlus(Transform* parent) {
  GameObject* plus = Ui::Placed("PlusOne", parent, {0, 0}, {320, 170});
  Transform* p = plus->GetTransform();
  Ui::AddLabel(Ui::Placed("Shadow", p, {6, -8}, {320, 170}), "+1", 130,
               Color(0.08f, 0.06f, 0.22f, 0.6f), true);
  Ui::AddLabel(Ui::Placed("Face", p, {0, 0}, {320, 170}), "+1", 130, Color::White(), true);
  return plus;
}

// A paper strip: untextured, so a shower of them is drawn with the texts in one batch.
GameObject* BuildConfettiPiece(Transform* parent) {
  GameObject* piece = Ui::Placed("Confetti", parent, {0, 0}, {22, 38});
  Ui::AddImage(piece, Color::White());
  return piece;
}

}  // namespace

Velora::LevelFeedback* BuildLevelFeedback(Transform* root) {
  if (Template::Find(kSpark) == nullptr) {
    Template::Register(kSpark, BuildSpark);
    Template::Register(kPlusOne, BuildPlus);
    Template::Register(kConfetti, BuildConfettiPiece);
  }
  GameObject* canvas = Ui::CanvasRoot("EffectsCanvas", kEffectsSortingOrder, root);
  auto* feedback = canvas->AddComponent<Velora::LevelFeedback>();
  feedback->layer = canvas->GetTransform();
  feedback->sparkTemplate = Template::Find(kSpark);
  feedback->plusTemplate = Template::Find(kPlusOne);
  feedback->confettiTemplate = Template::Find(kConfetti);
  feedback->sparkColors = {Colors::Gold, Color::White(), Color::FromHex(0xffe88a)};
  feedback->confettiColors = {Colors::Gold,  Colors::Lose,  Colors::Go,
                              Color::FromHex(0x3fa9f5), Colors::Ribbon, Color::FromHex(0xff5fa2)};
  return feedback;
}

}  // namespace Content::Game::Screens
