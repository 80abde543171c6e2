// The workshop's content: every hand type's paint model paints the pieces the level and home
// models show, in the same order on the same meshes; its dirt marks face the camera as triggers
// tagged "Clear"; each paint has one can and one button; each assembly model opens and has one
// socket per connector; every stencil button has its texture and every sticker its tool; the
// stage and panel templates of the scene are all set; and the workshop table is checked.
#include "content/game/workshop/workshop.hpp"

#include <gtest/gtest.h>

#include <set>

#include "content/data_files.hpp"
#include "content/game/level_data.hpp"
#include "content/game/level_internal.hpp"
#include "content/game/levels.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/workshop/workshop_data.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/core.hpp"
#include "engine/paint/paint.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "game/hand/hand.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/level/game_manager.hpp"
#include "game/workshop/clear.hpp"
#include "game/workshop/connect_hand.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/paint_ui.hpp"
#include "game/workshop/sticker_ui.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;
namespace W = Content::Workshop;

// Gives each test below a world where the level and workshop templates are already registered, so
// a test can look one up by name and instantiate it straight away.
class WorkshopContentTest : public TestSupport::WorldTest {
 protected:
  // The base world is set up first and the content is registered into it. The tests use what
  // Template::Find returns without checking it, so a template they name has to be registered here
  // or by the test itself.
  void SetUp() override {
    WorldTest::SetUp();
    Content::Game::RegisterLevels();
    W::RegisterWorkshop();
  }
  // Returns the bare pointer so that meshes are compared by identity: two hands match only when
  // they share one mesh object, not when their geometry happens to be equal. The component's
  // object must carry a MeshRenderer, and the pointer owns nothing.
  static const Mesh* MeshOf(const Component* c) {
    return c->GetComponent<MeshRenderer>()->GetMesh().get();
  }
};

TEST_F(WorkshopContentTest, EachPaintModelPaintsThePiecesOfTheLevelAndHomeHandsInTheirOrder) {
  const auto& types = Content::Level::Hands();
  ASSERT_FALSE(types.empty());
  for (const auto& type : types) {
    const std::string id = std::to_string(type.Id);
    // The paint model comes from the template that registering returns. The other two are found by
    // the names the level content gives them, the prefix and the hand's Id: for Id 7, "HandHold 7"
    // and "HandHome 7".
    GameObject* paint = W::RegisterHandPaint(type)->Instantiate();
    GameObject* level = Template::Find("HandHold " + id)->Instantiate();
    GameObject* home = Template::Find("HandHome " + id)->Instantiate();
    auto* model = paint->GetComponent<HandPaint>();
    const auto& pieces = model->paintableTextures;
    const auto& claw = level->GetComponent<Hand>()->renderers;
    const auto& stand = home->GetComponent<HandHome>()->renderers;
    // Two pieces for the hand itself and three for each finger, so a hand of four fingers has 2 +
    // 3 * 4 = 14. These size checks are assertions because the loop below indexes all the lists
    // with the same k.
    ASSERT_EQ(pieces.size(), 2u + 3u * static_cast<size_t>(type.style.fingerCount)) << id;
    // The level's hand may have further renderers after the painted ones; only its first
    // pieces.size() entries are compared. The home hand must have exactly as many as the paint
    // model.
    ASSERT_GE(claw.size(), pieces.size()) << id;
    ASSERT_EQ(stand.size(), pieces.size()) << id;
    // What the sticker stage saves is every paintable in hierarchy order: the same order.
    const auto inOrder = paint->GetComponentsInChildren<PaintableTexture>(true);
    ASSERT_EQ(inOrder.size(), pieces.size());
    for (size_t k = 0; k < pieces.size(); ++k) {
      // Compares the component pointers themselves, so a piece that is present but at another
      // place in the hierarchy fails here. A saved look is matched to a hand's renderers by
      // position, and a shifted order would put a picture on the wrong piece.
      EXPECT_EQ(inOrder[k], pieces[k].Get()) << id << " piece " << k;
      EXPECT_EQ(MeshOf(pieces[k].Get()), MeshOf(claw[k].Get())) << id << " piece " << k;
      EXPECT_EQ(MeshOf(pieces[k].Get()), MeshOf(stand[k].Get())) << id << " piece " << k;
      EXPECT_NE(pieces[k]->GetComponent<MeshCollider>(), nullptr);
      EXPECT_NE(pieces[k]->GetComponent<RotateHand>(), nullptr);
      EXPECT_EQ(pieces[k]->GetGameObject()->GetLayer(), W::kPaintableLayer);
    }
    // The three models go and a frame passes before the next type is built, so the hands do not
    // pile up in the world.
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
    // Checks each mark and collects its world position for the spacing test below. For the facing
    // test, an unturned mark has its back vector at z = -1, and one turned 60 degrees away reaches
    // -0.5 and fails, so each mark must face the camera by less than that angle.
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
    // Starting j at i + 1 takes each pair once and keeps a mark from being measured against
    // itself, which would give 0 and fail. Four marks make six pairs.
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
  // Multisets keep repeats, so cans 1, 1, 2 do not pass for buttons 1, 2, 2, as they would in
  // plain sets.
  std::multiset<int> potIds, buttonIds;
  for (PaintPot* p : pots) {
    potIds.insert(p->Id);
    EXPECT_NE(p->m_Particle->GetComponent<DecalPainter>(), nullptr);
    // The can's spray may paint only the layer that the hand's pieces are on, the same one the
    // first test expects of each piece.
    EXPECT_EQ(p->m_Particle->GetComponent<DecalPainter>()->layerMask,
              LayerMask::Of(W::kPaintableLayer));
  }
  for (ButtonSticker* b : buttons)
    buttonIds.insert(b->Id);
  EXPECT_EQ(potIds, buttonIds);
  // A set drops repeats, so equal sizes mean that no two cans share an Id. With the equal
  // multisets above, that holds for the buttons too.
  EXPECT_EQ(std::set<int>(potIds.begin(), potIds.end()).size(), potIds.size());
  const int cycling =
      static_cast<int>(tools->GetComponentsInChildren<GradientColorPaint>(true).size());
  EXPECT_GT(cycling, 0) << "some paints cycle through a gradient";
}

TEST_F(WorkshopContentTest, EachAssemblyModelOpensOnOneSocketPerConnectorThatOnlyItFits) {
  for (const auto& type : Content::Level::Hands()) {
    GameObject* model = W::RegisterHandConnect(type)->Instantiate();
    auto* hand = model->GetComponent<HandConnect>();
    ASSERT_NE(hand, nullptr) << type.Id;
    // The stage takes the first animator under it: the cover's.
    auto* cover = model->GetComponentInChildren<Animator>(true);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->HasParameter("Open") && cover->HasParameter("Close")) << type.Id;
    ASSERT_NE(hand->TargetOpen(), nullptr);
    EXPECT_NE(hand->TargetOpen()->GetGameObject()->GetComponent<OpenConnectHand>(), nullptr);
    const auto connectors = model->GetComponentsInChildren<ClickConnectHand>(true);
    // One connector for each entry of the tag list. The distinct tags gathered below then show
    // that no two connectors want the same socket.
    ASSERT_EQ(connectors.size(), std::size(W::kSocketTags)) << type.Id;
    std::set<std::string> tags;
    for (ClickConnectHand* c : connectors) {
      // Counts the colliders of the whole model that carry the tag this connector looks for. None
      // would leave the wire with nowhere to go, and two would let it fit in two places.
      int sockets = 0;
      for (Collider* collider : model->GetComponentsInChildren<Collider>(true)) {
        GameObject* go = collider->GetGameObject();
        sockets += go->CompareTag(c->tagObject) ? 1 : 0;
        // No collider other than a connector may carry the connector's own tag.
        EXPECT_FALSE(go->CompareTag(c->GetGameObject()->GetTag()) &&
                     go->GetComponent<ClickConnectHand>() == nullptr)
            << "touching it would finish the connector without the progress: " << go->GetName();
      }
      // Without a body a connector gets no contacts: only a socket under the finger finishes it.
      EXPECT_EQ(c->GetComponent<Collider>()->GetAttachedRigidbody(), nullptr);
      EXPECT_EQ(sockets, 1) << type.Id << " " << c->tagObject;
      // The insert reports false when the tag is already in the set, which is how a second
      // connector for the same socket is caught.
      EXPECT_TRUE(tags.insert(c->tagObject).second);
      EXPECT_EQ(c->end.Get(), c->GetTransform()) << "the player drags the connector itself";
      EXPECT_NE(c->start.Get(), nullptr);
      EXPECT_NE(c->GetComponent<Collider>(), nullptr);
    }
    // The stage's start and end targets must belong to one and the same wire, the first in
    // hierarchy order: its start point and the socket with its tag.
    EXPECT_EQ(hand->TargetStartConnect(), connectors[0]->start.Get());
    EXPECT_TRUE(hand->TargetEndConnect()->GetGameObject()->CompareTag(connectors[0]->tagObject));
    Object::Destroy(model);
    Frames(1);
  }
}

TEST_F(WorkshopContentTest, TheAssemblyTitleAsksForTheCoverFirstAndThenForTheWires) {
  GameObject* model = W::RegisterHandConnect(Content::Level::Hands().front())->Instantiate();
  GameObject* panel = Template::Find(W::kConnectHandUI)->Instantiate();
  Frames(1);
  Text* title =
      panel->GetTransform()->Find("Title")->GetGameObject()->GetComponentInChildren<Text>();
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), "Tap the box to open it!");
  // Opens the box by setting the flag directly, without a tap or the cover's animation. The panel
  // picks the change up in the next frame, so a frame has to run before the title is read again.
  model->GetComponentInChildren<OpenConnectHand>()->isOpen = true;
  Frames(1);
  EXPECT_EQ(title->GetText(), "Plug each wire in its colour!");
  Object::Destroy(model);
  Object::Destroy(panel);
  Frames(1);
}

TEST_F(WorkshopContentTest, EveryHandHasATextureForEachStencilButtonAndEachOneIsAPattern) {
  GameObject* panel = Template::Find(W::kStencilUI)->Instantiate();
  const auto buttons = panel->GetComponentsInChildren<ButtonSticker>(true);
  const auto& sets = Content::Game::LevelParts::Configs().textureHands;
  for (const auto& type : Content::Level::Hands()) {
    const TextureHand* set = HandLook::FindTextureSet(sets, type.Id);
    ASSERT_NE(set, nullptr) << type.Id;
    EXPECT_EQ(set->texture2Ds.size(), buttons.size()) << type.Id;
    // Holds whole pictures by their pixel values, so two separate texture objects with the same
    // pixels count as one.
    std::set<std::vector<uint32_t>> distinct;
    for (const auto& texture : set->texture2Ds) {
      std::set<uint32_t> colours;
      std::vector<uint32_t> pixels;
      for (const Color32& c : texture->Pixels()) {
        // Packs red, green and blue into one number, so pure red becomes 0xFF0000. Alpha is left
        // out: pixels that differ only in their transparency count as one colour.
        colours.insert((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
        pixels.push_back((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
      }
      // One colour would be a plain fill, which shows no pattern.
      EXPECT_GE(colours.size(), 2u) << type.Id << " " << texture->name;
      distinct.insert(pixels);
    }
    EXPECT_EQ(distinct.size(), set->texture2Ds.size()) << type.Id << ": no two alike";
  }
  // Button n stands for texture n - 1, so they count from 1.
  std::set<int> ids;
  for (ButtonSticker* b : buttons)
    ids.insert(b->Id);
  // The set is sorted, so its first element is the lowest Id and its last the highest. With five
  // buttons these are 1 and 5, which keeps n - 1 within the texture list.
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), static_cast<int>(buttons.size()));
}

TEST_F(WorkshopContentTest,
       EveryStickerHasAButtonAndAToolThatSticksItsPictureOnThePaintablePieces) {
  GameObject* panel = Template::Find(W::kStickerUI)->Instantiate();
  auto* ui = panel->GetComponent<StickerUI>();
  // Searches only under the sticker chooser, so other buttons of the panel do not upset the count.
  const auto buttons = ui->chooseStickerUI->GetComponentsInChildren<ButtonSticker>(true);
  ASSERT_EQ(buttons.size(), W::Table().stickers.size());
  for (ButtonSticker* b : buttons) {
    ASSERT_NE(b->m_Target.Get(), nullptr) << b->Id;
    // Each button's tool sits directly under the panel's tools object, not under the button.
    EXPECT_EQ(b->m_Target->GetTransform()->GetParent(), ui->tools->GetTransform());
    auto* tool = b->m_Target->GetComponent<StickerTool>();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(tool->m_Painter.Get(), nullptr);
    EXPECT_EQ(tool->m_Painter->layerMask, LayerMask::Of(W::kPaintableLayer));
    ASSERT_NE(tool->m_Painter->decal, nullptr);
    // A die-cut sticker: clear at its corners, solid in its middle.
    const Texture2D& art = *tool->m_Painter->decal;
    EXPECT_EQ(art.GetPixel(0, 0).a, 0) << b->Id;
    // Counts the fully opaque pixels only; soft edges do not help. More than a fifth is needed, so
    // a picture of 100 by 100 pixels must have at least 2001.
    int solid = 0;
    for (const Color32& c : art.Pixels())
      solid += c.a == 255 ? 1 : 0;
    EXPECT_GT(solid, static_cast<int>(art.Pixels().size()) / 5) << b->Id;
  }
  // Every sticker the price list or the daily reward names exists.
  std::set<int> ids;
  for (const auto& s : W::Table().stickers)
    ids.insert(s.Id);
  const auto& prices = Content::Level::Prices().stickers;
  // The braces hold pointers, so the three lists are walked without being copied. An Id in any of
  // them that the workshop table lacks would offer a sticker that has no button or tool.
  for (const auto* list : {&prices.Free, &prices.Coin, &prices.Ads})
    for (int id : *list)
      EXPECT_TRUE(ids.count(id)) << id;
}

TEST_F(WorkshopContentTest, TheSceneWiresEveryStageAndPanelTemplate) {
  Content::Game::Screens::RegisterTemplates();  // The bonus-coin offer.
  // The templates the scene refers to must be registered before it loads, the bonus-coin offer
  // among them. The frame after it lets the scene come up before its manager is looked for.
  SceneManager::LoadScene(W::kPaintScene);
  Frames(1);
  auto* diy = GameObject::FindObjectOfType<DIYManager>(true);
  ASSERT_NE(diy, nullptr);
  // Pairs each field with its name so that a failure says which one is empty. The entries point at
  // the manager's own references, so a new stage or panel field needs a line here to be checked.
  const std::pair<const char*, const Ref<Template>*> fields[] = {
      {"clear", &diy->clear},
      {"connectHand", &diy->connectHand},
      {"sticker", &diy->sticker},
      {"stencil", &diy->stencil},
      {"m_PaintTool", &diy->m_PaintTool},
      {"m_ClearUI", &diy->m_ClearUI},
      {"m_ConnectHandUI", &diy->m_ConnectHandUI},
      {"m_ChooseMakerUI", &diy->m_ChooseMakerUI},
      {"m_PaintUI", &diy->m_PaintUI},
      {"m_StickerUI", &diy->m_StickerUI},
      {"m_StencilUI", &diy->m_StencilUI},
      {"m_BonusCoinUI", &diy->m_BonusCoinUI},
      {"m_EnterNameUI", &diy->m_EnterNameUI}};
  for (const auto& [name, t] : fields)
    EXPECT_TRUE(*t) << name;
  ASSERT_NE(diy->m_TutorialConnectHand.Get(), nullptr);
  // The tutorial hand's animator must know both triggers by exactly these names.
  for (const char* trigger : {"Connect", "Next"})
    EXPECT_TRUE(diy->m_TutorialConnectHand->HasParameter(trigger)) << trigger;
}

TEST(WorkshopTableTest, ABadEntryIsReportedByItsPlaceAndLeftOut) {
  // A null error means the text must parse without complaint. The paints number is how many
  // survive: in the repeated Id case the first paint stays and the second is dropped, which leaves
  // 1 and an error naming paints[1].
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
      {R"({"paints": [], "stickers": [{"Id": 1, "shape": "moon", "colors": ["#ff0000", "#000000"]}]})",
       "stickers[0] has an unknown \"shape\"", 0},
      {R"({"paints": [], "stickers": [{"Id": 1, "shape": "number", "colors": ["#ff0000", "#000000"]}]})",
       "stickers[0] a number needs \"text\"", 0},
      {R"({"paints": [], "stickers": [{"Id": 1, "shape": "star", "colors": ["#ff0000"]}]})",
       "stickers[0] needs two colours", 0},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, so errors from an earlier text cannot pass for this one's.
    std::vector<std::string> errors;
    const auto table = W::ParseWorkshop(c.text, &errors);
    EXPECT_EQ(table.paints.size(), c.paints) << c.text;
    if (c.error == nullptr) {
      EXPECT_TRUE(errors.empty()) << c.text << ": " << (errors.empty() ? "" : errors[0]);
    } else {
      // An assertion, because the next line reads errors[0]. Only the first error is compared, and
      // only for containing the expected words, so the message may say more around them.
      ASSERT_FALSE(errors.empty()) << c.text;
      EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    }
  }
  std::vector<std::string> errors;
  // The table built into the game must parse without a single error. The two counts below are
  // fixed numbers, so adding or removing a paint or sticker in workshop.json means changing them
  // too.
  const auto shipped = W::ParseWorkshop(*Content::Data::BuiltIn("workshop.json"), &errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(shipped.paints.size(), 8u);
  EXPECT_EQ(shipped.stickers.size(), 12u);
}

}  // namespace
