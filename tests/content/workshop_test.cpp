// The workshop's content: every hand type's paint model paints the pieces the level and home
// models show, in the same order on the same meshes; its dirt marks face the camera as triggers
// tagged "Clear"; each paint has one can and one button; and the workshop table is checked.
#include "content/game/workshop/workshop.hpp"

#include <gtest/gtest.h>

#include <set>

#include "content/data_files.hpp"
#include "content/game/level_data.hpp"
#include "content/game/levels.hpp"
#include "content/game/workshop/workshop_data.hpp"
#include "engine/core/core.hpp"
#include "engine/paint/paint.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "game/hand/hand.hpp"
#include "game/level/game_manager.hpp"
#include "game/workshop/clear.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/paint_ui.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;
namespace W = Content::Workshop;

class WorkshopContentTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Content::Game::RegisterLevels();
    W::RegisterWorkshop();
  }
  static const Mesh* MeshOf(const Component* c) {
    return c->GetComponent<MeshRenderer>()->GetMesh().get();
  }
};

TEST_F(WorkshopContentTest, EachPaintModelPaintsThePiecesOfTheLevelAndHomeHandsInTheirOrder) {
  const auto& types = Content::Level::Hands();
  ASSERT_FALSE(types.empty());
  for (const auto& type : types) {
    const std::string id = std::to_string(type.Id);
    GameObject* paint = W::RegisterHandPaint(type)->Instantiate();
    GameObject* level = Template::Find("HandHold " + id)->Instantiate();
    GameObject* home = Template::Find("HandHome " + id)->Instantiate();
    auto* model = paint->GetComponent<HandPaint>();
    const auto& pieces = model->paintableTextures;
    const auto& claw = level->GetComponent<Hand>()->renderers;
    const auto& stand = home->GetComponent<HandHome>()->renderers;
    ASSERT_EQ(pieces.size(), 2u + 3u * static_cast<size_t>(type.style.fingerCount)) << id;
    ASSERT_GE(claw.size(), pieces.size()) << id;
    ASSERT_EQ(stand.size(), pieces.size()) << id;
    // What the sticker stage saves is every paintable in hierarchy order: the same order.
    const auto inOrder = paint->GetComponentsInChildren<PaintableTexture>(true);
    ASSERT_EQ(inOrder.size(), pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
      EXPECT_EQ(inOrder[k], pieces[k].Get()) << id << " piece " << k;
      EXPECT_EQ(MeshOf(pieces[k].Get()), MeshOf(claw[k].Get())) << id << " piece " << k;
      EXPECT_EQ(MeshOf(pieces[k].Get()), MeshOf(stand[k].Get())) << id << " piece " << k;
      EXPECT_NE(pieces[k]->GetComponent<MeshCollider>(), nullptr);
      EXPECT_NE(pieces[k]->GetComponent<RotateHand>(), nullptr);
      EXPECT_EQ(pieces[k]->GetGameObject()->GetLayer(), W::kPaintableLayer);
    }
    Object::Destroy(paint);
    Object::Destroy(level);
    Object::Destroy(home);
    Frames(1);
  }
}

TEST_F(WorkshopContentTest, TheDirtMarksAreTriggersTaggedClearOnTheHandsFrontSpreadApart) {
  for (const auto& type : Content::Level::Hands()) {
    GameObject* paint = W::RegisterHandPaint(type)->Instantiate();
    Transform* marks = paint->GetComponent<HandPaint>()->TriggerClear();
    ASSERT_EQ(marks->ChildCount(), W::Table().dirtMarks) << type.Id;
    std::vector<Vector3> places;
    for (Transform* m : marks->Children()) {
      EXPECT_TRUE(m->GetGameObject()->CompareTag("Clear"));
      auto* c = m->GetGameObject()->GetComponent<SphereCollider>();
      ASSERT_NE(c, nullptr);
      EXPECT_TRUE(c->IsTrigger());
      EXPECT_NE(m->GetGameObject()->GetComponent<DirtMark>(), nullptr);
      // The grime faces the camera, which looks along +z.
      EXPECT_LT((m->GetRotation() * Vector3::Back()).z, -0.5f) << type.Id;
      places.push_back(m->GetPosition());
    }
    for (size_t i = 0; i < places.size(); ++i)
      for (size_t j = i + 1; j < places.size(); ++j)
        EXPECT_GT(Vector3::Distance(places[i], places[j]), 0.05f) << type.Id << ": " << i << j;
    Object::Destroy(paint);
    Frames(1);
  }
}

TEST_F(WorkshopContentTest, EveryPaintHasOneCanAndOneButton) {
  GameObject* tools = Template::Find(W::kPaintTool)->Instantiate();
  GameObject* panel = Template::Find(W::kPaintUI)->Instantiate();
  const auto pots = tools->GetComponentsInChildren<PaintPot>(true);
  const auto buttons = panel->GetComponentsInChildren<ButtonSticker>(true);
  ASSERT_EQ(pots.size(), W::Table().paints.size());
  ASSERT_EQ(buttons.size(), pots.size());
  std::multiset<int> potIds, buttonIds;
  for (PaintPot* p : pots) {
    potIds.insert(p->Id);
    EXPECT_NE(p->m_Particle->GetComponent<DecalPainter>(), nullptr);
    EXPECT_EQ(p->m_Particle->GetComponent<DecalPainter>()->layerMask,
              LayerMask::Of(W::kPaintableLayer));
  }
  for (ButtonSticker* b : buttons)
    buttonIds.insert(b->Id);
  EXPECT_EQ(potIds, buttonIds);
  EXPECT_EQ(std::set<int>(potIds.begin(), potIds.end()).size(), potIds.size());
  const int cycling =
      static_cast<int>(tools->GetComponentsInChildren<GradientColorPaint>(true).size());
  EXPECT_GT(cycling, 0) << "some paints cycle through a gradient";
}

TEST(WorkshopTableTest, ABadEntryIsReportedByItsPlaceAndLeftOut) {
  struct Case {
    const char* text;
    const char* error;
    size_t paints;
  } cases[] = {
      {R"({"paints": [{"Id": 1, "colors": ["#ff0000"]}]})", nullptr, 1},
      {R"({"paints": [{"Id": 1, "colors": []}]})", "paints[0] needs at least one colour", 0},
      {R"({"paints": [{"Id": 1, "colors": ["red"]}]})", "paints[0] colors[0] must be a colour", 0},
      {R"({"paints": [{"Id": 1, "colors": ["#ff0000"]}, {"Id": 1, "colors": ["#00ff00"]}]})",
       "paints[1] repeats Id 1", 1},
      {R"({"paints": [], "brush": {"min": 0.2, "max": 0.1}})", "workshop brush needs min", 0},
      {R"({"paints": [], "dirtMarks": 0})", "\"dirtMarks\" must be a whole number", 0},
      {"[]", "workshop is not a JSON object", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors;
    const auto table = W::ParseWorkshop(c.text, &errors);
    EXPECT_EQ(table.paints.size(), c.paints) << c.text;
    if (c.error == nullptr) {
      EXPECT_TRUE(errors.empty()) << c.text << ": " << (errors.empty() ? "" : errors[0]);
    } else {
      ASSERT_FALSE(errors.empty()) << c.text;
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
  }
  std::vector<std::string> errors;
  const auto shipped = W::ParseWorkshop(*Content::Data::BuiltIn("workshop.json"), &errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(shipped.paints.size(), 8u);
}

}  // namespace
