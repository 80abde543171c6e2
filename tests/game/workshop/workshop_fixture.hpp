// A small workshop for tests: a game manager with one hand type whose paint model is a row of
// paintable quads in front of the camera with `marks` dirt marks before them, a wiper below the
// hand, spray cans, an assembly model (a cover to tap, `connectors_` plugs below and their sockets
// above, on a board), three stencil textures, sticker tools, the panels of every stage and the
// name entry on a canvas, the assembly pointer, and the controller wired to them. Slot under
// edit: hand 7, paint 0, assembled, never finished.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/audio/audio.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/paint/paint.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/ui_manager.hpp"
#include "game/screens/result_popups.hpp"
#include "game/workshop/choose_maker_ui.hpp"
#include "game/workshop/clear.hpp"
#include "game/workshop/connect_hand.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/enter_name_ui.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/paint_ui.hpp"
#include "game/workshop/stencil.hpp"
#include "game/workshop/sticker.hpp"
#include "game/workshop/sticker_ui.hpp"
#include "tests/game/screens/screens_fixture.hpp"

namespace WorkshopTest {

using namespace Engine;

// Builds the scene in code so that the workshop's real components run without authored assets.
// SetUp prepares only data: the slot, the config lists and the remote switch. MakeWorkshop then
// registers a builder for each model, stage and panel, creates the game manager, camera and
// canvas, and hands the builders to the controller, which makes the objects as its stages open.
// Tests may change the data, `marks_` or `connectors_` between those two calls, run a frame to let
// the controller start, and use the lookups at the end to reach what was made.
inline constexpr int kPieces = 3;

// The members fall into two groups: what SetUp fills, and what stays null until MakeWorkshop runs,
// namely the templates, the hands' config, the game manager and the controller. A test that sets
// up a second time must call MakeWorkshop again before it uses the second group.
class WorkshopFixture : public ScreensTest::ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Pixel positions in the tests, such as a drag's end or a pinch, are measured on this screen.
    Screen::SetSize(1080, 1920);
    // The pinch test injects two touches at once.
    Screen::SetMultiTouchEnabled(true);
    D().IsFinishTutorial = true;
    D().IsTutorialInGame = true;
    D().CurrentLevel = 5;
    D().Sound = true;
    // The data and `slot_` share this one object, so tests read what the workshop stored straight
    // from `slot_`. The values follow the field order of DataSlotHand; a field added in the middle
    // would shift the ones after it.
    slot_ = std::make_shared<DataLocal::DataSlotHand>(
        DataLocal::DataSlotHand{7, 0, true, true, false, -1, "PlayTime", true});
    D().SlotHands = {slot_};
    // An empty scene is enough: it gives the trip home a scene to load, and tests check only its
    // name.
    SceneManager::Register("Home Scene", [](Scene&) {});
    // An id under Free costs nothing, one under Coin costs coins, and an id on neither list takes
    // a video. Of cans 0, 1 and 2 that leaves 2 for the video.
    paintConfig_ = Assets::Create<ConfigSticker>("ConfigPaint");
    paintConfig_->Free = {0};
    paintConfig_->Coin = {1};
    // Sticker 7 is on neither list, so it is the one for a video.
    stickerConfig_ = Assets::Create<ConfigSticker>("ConfigSticker");
    stickerConfig_->Free = {0};
    stickerConfig_->Coin = {3};
    // These ids are button numbers, which start at 1, not texture indexes. Button 5 is on neither
    // list and takes a video.
    textureConfig_ = Assets::Create<ConfigSticker>("ConfigTexture");
    textureConfig_->Free = {1};
    textureConfig_->Coin = {3};
    // Tests that need another answer put a ConfigValue into `value`; the default text keeps the
    // free unlock off.
    freeDiy_ = Assets::CreateAuthored<Quillmoor::RemoteConfig::Config>(
        "unlock_free_diy", [](Quillmoor::RemoteConfig::Config& c) {
          c.key = "unlock_free_diy";
          c.defaultValue = "false";
        });
  }

  // A main camera at the origin looking along +z.
  Camera* MakeCamera() {
    GameObject* eye = GameObject::Create("Main Camera");
    // ScreenOf asks for the main camera, and this tag is what marks it.
    eye->SetTag(Camera::kMainCameraTag);
    return eye->AddComponent<Camera>();
  }

  // The paint model: kPieces quads side by side 5 units ahead, each paintable and turning the
  // model, and `marks` dirt marks spread in front of them.
  GameObject* BuildHand(Transform* parent) {
    // The builder sets everything the components refer to before it returns, so the model is
    // complete when the controller receives it.
    GameObject* root = GameObject::Create("HandPaint", parent);
    root->GetTransform()->SetLocalPosition({0, 0, 5});
    auto* hand = root->AddComponent<HandPaint>();
    for (int k = 0; k < kPieces; ++k) {
      GameObject* piece = GameObject::Create("Piece " + std::to_string(k), root->GetTransform());
      // k - 1 gives x of -1, 0 and 1. With quads one unit wide the pieces touch and span -1.5 to
      // 1.5.
      piece->GetTransform()->SetLocalPosition({static_cast<float>(k - 1), 0, 0});
      // One mesh serves both drawing and hits, so a ray strikes the surface that is seen and finds
      // matching texture coordinates.
      auto mesh = Mesh::CreateQuad(1.0f);
      piece->AddComponent<MeshFilter>()->SetMesh(mesh);
      // Each piece has its own material, so a texture given to one does not appear on the others.
      // The blue stays clear of the red spray and the green sticker that tests look for.
      piece->AddComponent<MeshRenderer>()->SetSharedMaterial(
          Material::Create("Piece", Color(0.2f, 0.4f, 0.9f)));
      piece->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
      auto* paintable = piece->AddComponent<PaintableTexture>();
      // Small enough to read back and count texel by texel: 1024 for each piece.
      paintable->width = paintable->height = 32;
      hand->paintableTextures.emplace_back(paintable);
      // A drag on any piece turns the root, so the three pieces and the marks move as one model.
      piece->AddComponent<RotateHand>()->m_HandPaint = root->GetTransform();
    }
    // The marks hang under the model, so they keep their place on it when it turns.
    GameObject* container = GameObject::Create("m_TriggerClear", root->GetTransform());
    hand->m_TriggerClear = container->GetTransform();
    // `marks_` is read when the model is built, not when the template is registered. With 0 the
    // container stays empty.
    for (int i = 0; i < marks_; ++i) {
      GameObject* mark = GameObject::Create("Dirt " + std::to_string(i), container->GetTransform());
      mark->SetTag("Clear");
      mark->GetTransform()->SetLocalPosition(MarkLocal(i));
      auto* c = mark->AddComponent<SphereCollider>();
      c->SetRadius(0.08f);
      // A trigger reports contact without pushing the wiper away.
      c->SetTrigger(true);
      mark->AddComponent<DirtMark>();
    }
    hand->m_Effect = GameObject::Create("m_Effect", root->GetTransform());
    return root;
  }
  // Where mark i sits on the model: in a row across the quads' upper halves.
  Vector3 MarkLocal(int i) const {
    return {-1.2f + 2.4f * i / std::max(1, marks_ - 1), 0.3f, -0.1f};
  }

  // Only registers builders, so no model or panel exists yet. The lambdas that capture `this` read
  // its fields when they run, which lets one template use another that is registered later.
  void MakeTemplates() {
    DataHandConfig hand;
    hand.Id = 7;
    hand.HandPaint = Template::Register("HandPaint", [this](Transform* p) { return BuildHand(p); });
    auto* hands = Assets::Create<ConfigHands>("ConfigHands");
    // The list takes a copy of `hand`, so what is set on the local afterwards does not reach it.
    // The second entry has an id but no models.
    hands->handConfigs = {hand, DataHandConfig{}};
    hands->handConfigs[1].Id = 1;
    hands_ = hands;

    clear_ = Template::Register("Clear", [](Transform* parent) {
      GameObject* root = GameObject::Create("Clear", parent);
      root->AddComponent<Clear>();
      GameObject* rig = GameObject::Create("Wiper", root->GetTransform());
      // Nearer the camera than the hand, at depth 2 against 5, and below the middle of the view.
      rig->GetTransform()->SetLocalPosition({0, -1.5f, 2});
      GameObject* wiper = GameObject::Create("ClearHand", rig->GetTransform());
      // The collider gives a press something to hit, so the wiper can be picked up.
      wiper->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
      wiper->AddComponent<AudioSource>();
      auto* clear = wiper->AddComponent<ClearHand>();
      GameObject* spray = GameObject::Create("m_Paint", wiper->GetTransform());
      // Turning up into forward makes the spray's own up axis point along +z, from the wiper
      // towards the hand.
      spray->GetTransform()->SetLocalPosition({0, 0, 0.2f});
      spray->GetTransform()->SetLocalRotation(
          Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward()));
      clear->m_Paint = spray;
      clear->vfxHit = GameObject::Create("vfxHit", wiper->GetTransform());
      clear->vfxHit->SetActive(false);
      clear->targetScreen = rig->GetTransform();
      return root;
    });
    clearUi_ = Template::Register("ClearUI", [](Transform* parent) {
      GameObject* root = GameObject::CreateWith<RectTransform>("ClearUI", parent);
      auto* ui = root->AddComponent<ClearUI>();
      GameObject* bar = GameObject::CreateWith<RectTransform>("img_Process", root->GetTransform());
      ui->img_Process = bar->AddComponent<Image>();
      // A bar that took touches would block a press meant for the scene behind it.
      ui->img_Process->SetRaycastTarget(false);
      ui->img_Process->SetType(Image::Type::Filled);
      // Starts empty, so any fill a test reads was put there by the cleaning.
      ui->img_Process->SetFillAmount(0.0f);
      GameObject* next = GameObject::CreateWith<RectTransform>("btn_Next", root->GetTransform());
      next->AddComponent<Image>();
      ui->btn_Next = next->AddComponent<Button>();
      next->SetActive(false);
      return root;
    });
    sticker_ = Template::Register("Sticker", [](Transform* parent) {
      GameObject* root = GameObject::Create("Sticker", parent);
      root->AddComponent<Sticker>();
      return root;
    });
    // Cans 0 (free), 1 (coins) and 2 (video), below the hand; each spray paints red on the
    // quads through a decal.
    tools_ = Template::Register("PaintTool", [](Transform* parent) {
      GameObject* root = GameObject::Create("PaintTool", parent);
      for (int id = 0; id < 3; ++id) {
        GameObject* can = GameObject::Create("Can " + std::to_string(id), root->GetTransform());
        // x is -0.5, 0 and 0.5 for the three cans. At depth 3 they stand in front of the hand at
        // 5.
        can->GetTransform()->SetLocalPosition({-0.5f + 0.5f * id, -1.2f, 3});
        can->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
        auto* pot = can->AddComponent<PaintPot>();
        pot->Id = id;
        GameObject* spray = GameObject::Create("m_Particle", can->GetTransform());
        spray->AddComponent<AudioSource>();
        auto* decal = spray->AddComponent<DecalPainter>();
        // The paint is red while the pieces are blue, so sprayed texels can be told from bare
        // ones.
        decal->decal = Texture2D::Create(4, 4);
        decal->color = Color::Red();
        decal->radius = 0.2f;
        // Off until the can is used, so nothing is painted while it rests.
        spray->SetActive(false);
        pot->m_Particle = spray;
        // Only can 0 starts active, which is why Can searches inactive objects as well.
        can->SetActive(id == 0);
      }
      return root;
    });
    paintUi_ = Template::Register("PaintUI", [this](Transform* parent) {
      GameObject* root = GameObject::CreateWith<RectTransform>("PaintUI", parent);
      auto* ui = root->AddComponent<PaintUI>();
      // The ids match both the cans above and the lists in ConfigPaint; a button without its can
      // would have nothing to switch on.
      for (int id = 0; id < 3; ++id) {
        GameObject* b = GameObject::CreateWith<RectTransform>("Paint " + std::to_string(id),
                                                              root->GetTransform());
        b->AddComponent<Image>();
        b->AddComponent<Button>();
        auto* item = b->AddComponent<ButtonSticker>();
        item->Id = id;
        item->m_Ads = GameObject::CreateWith<RectTransform>("m_Ads", b->GetTransform());
        item->m_Coin = GameObject::CreateWith<RectTransform>("m_Coin", b->GetTransform());
        item->m_Select = GameObject::CreateWith<RectTransform>("m_Select", b->GetTransform());
      }
      GameObject* slider =
          GameObject::CreateWith<RectTransform>("m_SliderRadius", root->GetTransform());
      ui->m_SliderRadius = slider->AddComponent<Slider>();
      // The range includes the cans' own decal radius of 0.2.
      ui->m_SliderRadius->SetMinValue(0.05f);
      ui->m_SliderRadius->SetMaxValue(0.3f);
      ui->m_AdsShowRewardedEvent = rewarded_;
      ui->m_AnalyticsLogEvent = analytics_;
      // The same switch goes to the sticker panel, so one value set by a test reaches both, and
      // their different readings of it can be compared.
      ui->m_UnlockFreeDiy = freeDiy_;
      return root;
    });
    bonus_ = Template::Register("BonusCoinUI", [this](Transform* parent) {
      GameObject* root = GameObject::CreateWith<RectTransform>("BonusCoinUI", parent);
      auto* popup = root->AddComponent<BonusCoinUI>();
      GameObject* ads = GameObject::CreateWith<RectTransform>("btn_Ads", root->GetTransform());
      ads->AddComponent<Image>();
      popup->btn_Ads = ads->AddComponent<Button>();
      // The offer shares this event with the panels, so a test completes its video just as it does
      // one asked for by an item button.
      popup->m_AdsShowRewardedEvent = rewarded_;
      return root;
    });

    connectHand_ = Template::Register("ConnectHandManager", [](Transform* parent) {
      GameObject* root = GameObject::Create("ConnectHandManager", parent);
      root->AddComponent<ConnectHandManager>();
      return root;
    });
    // The assembly model: the cover to tap at the middle, the connectors in a row below it and
    // their sockets in a row above, in front of a board the connectors slide over.
    hand.HandConnect = Template::Register("HandConnect", [this](Transform* parent) {
      GameObject* root = GameObject::Create("HandConnect", parent);
      root->GetTransform()->SetLocalPosition({0, 0, 5});
      // The controller is set before HandConnect is added, so the model finds its animator ready.
      root->AddComponent<Animator>()->SetController(CoverController());
      auto* model = root->AddComponent<HandConnect>();
      GameObject* board = GameObject::Create("Board", root->GetTransform());
      // Half a unit behind the model and 20 by 20, far wider than the rows, so a ray from the
      // dragging pointer still lands on it well away from the sockets.
      board->GetTransform()->SetLocalPosition({0, 0, 0.5f});
      board->AddComponent<BoxCollider>()->SetSize({20, 20, 0.1f});
      GameObject* cover = GameObject::Create("Cover", root->GetTransform());
      cover->AddComponent<BoxCollider>()->SetSize({0.6f, 0.4f, 0.1f});
      cover->AddComponent<OpenConnectHand>();
      model->m_TargetOpen = cover->GetTransform();
      for (int i = 0; i < connectors_; ++i) {
        // Two connectors stand at -1 and 1, three at -1, 0 and 1. The max keeps a single one from
        // dividing by zero and leaves it at -1.
        const float x = -1.0f + 2.0f * i / std::max(1, connectors_ - 1);
        GameObject* socket =
            GameObject::Create("Socket " + std::to_string(i), root->GetTransform());
        // The tag carries the index because the connector finds its socket by tag: connector 0
        // fits "Socket 0" and no other.
        socket->SetTag("Socket " + std::to_string(i));
        // Depth 0.2 lies between the plugs at 0 and the board, whose front face is at 0.45, so a
        // ray from the camera meets a socket before the board.
        socket->GetTransform()->SetLocalPosition({x, 1.2f, 0.2f});
        socket->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.1f});
        // A separate object marks the starting place, since the plug itself moves away when
        // dragged and could not say where to return.
        GameObject* rest = GameObject::Create("Rest " + std::to_string(i), root->GetTransform());
        rest->GetTransform()->SetLocalPosition({x, -1.2f, 0});
        GameObject* plug =
            GameObject::Create("Connector " + std::to_string(i), root->GetTransform());
        plug->SetTag("Connector");
        plug->GetTransform()->SetLocalPosition({x, -1.2f, 0});
        plug->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.1f});
        auto* connector = plug->AddComponent<ClickConnectHand>();
        connector->start = rest->GetTransform();
        // `end` is the plug's own transform, so it follows the plug, while `start` stays where the
        // plug began.
        connector->end = plug->GetTransform();
        connector->tagObject = "Socket " + std::to_string(i);
        // The pointer's guidance runs between the first pair: from the place where connector 0
        // rests up to its socket.
        if (i == 0) {
          model->m_TargetStartConnect = rest->GetTransform();
          model->m_TargetEndConnect = socket->GetTransform();
        }
      }
      return root;
    });
    // The list's copy was made before the assembly model was registered, so the template is
    // written into it here. Without this line hand 7 would have no model to assemble.
    hands_->handConfigs[0].HandConnect = hand.HandConnect;
    connectUi_ = Template::Register("ConnectHandUI", [](Transform* parent) {
      GameObject* root = GameObject::CreateWith<RectTransform>("ConnectHandUI", parent);
      auto* ui = root->AddComponent<ConnectHandUI>();
      GameObject* bar = GameObject::CreateWith<RectTransform>("m_Process", root->GetTransform());
      ui->m_Process = bar->AddComponent<Image>();
      ui->m_Process->SetRaycastTarget(false);
      ui->m_Process->SetType(Image::Type::Filled);
      ui->m_Process->SetFillAmount(0.0f);
      GameObject* next = GameObject::CreateWith<RectTransform>("btn_Next", root->GetTransform());
      // Moved away from the centre, where the cover is tapped, so the two do not compete for one
      // press.
      static_cast<RectTransform*>(next->GetTransform())->SetAnchoredPosition({0, -300});
      next->AddComponent<Image>();
      ui->btn_Next = next->AddComponent<Button>();
      next->SetActive(false);
      return root;
    });
    chooseUi_ = Template::Register("ChooseMakerUI", [](Transform* parent) {
      GameObject* root = GameObject::CreateWith<RectTransform>("ChooseMakerUI", parent);
      auto* ui = root->AddComponent<ChooseMakerUI>();
      // The order matters: the buttons become children 0 and 1, and m_Stencil is taken as child 1
      // below.
      for (const char* name : {"OnClickBtnSticker", "OnClickBtnStencil"}) {
        GameObject* b = GameObject::CreateWith<RectTransform>(name, root->GetTransform());
        b->AddComponent<Image>();
        // Made a std::string because comparing two char pointers would compare addresses. The
        // result is captured by value, as the loop variable is gone by the time the button is
        // pressed.
        const bool sticker = std::string(name) == "OnClickBtnSticker";
        b->AddComponent<Button>()->onClick.AddPersistentListener(ui, [ui, sticker] {
          if (sticker)
            ui->OnClickBtnSticker();
          else
            ui->OnClickBtnStencil();
        });
      }
      ui->m_Stencil = static_cast<RectTransform*>(root->GetTransform()->GetChild(1));
      GameObject* tutorial =
          GameObject::CreateWith<RectTransform>("m_Tutorial", root->GetTransform());
      // m_Pos sits inside the tutorial object, so switching that object off hides both.
      ui->m_Pos = static_cast<RectTransform*>(
          GameObject::CreateWith<RectTransform>("m_Pos", tutorial->GetTransform())->GetTransform());
      tutorial->SetActive(false);
      ui->m_Tutorial = tutorial;
      return root;
    });
    // Stickers 0 (free), 3 (coins) and 7 (video), each with its tool.
    stickerUi_ = Template::Register("StickerUI", [this](Transform* parent) {
      GameObject* root = GameObject::CreateWith<RectTransform>("StickerUI", parent);
      auto* ui = root->AddComponent<StickerUI>();
      GameObject* row =
          GameObject::CreateWith<RectTransform>("chooseStickerUI", root->GetTransform());
      GameObject* tools = GameObject::CreateWith<RectTransform>("tools", root->GetTransform());
      // The same ids appear in ConfigSticker, where 0 is free and 3 costs coins.
      for (int id : {0, 3, 7}) {
        GameObject* tool = GameObject::CreateWith<RectTransform>("Tool " + std::to_string(id),
                                                                 tools->GetTransform());
        // Away from the buttons and Finish, so a press there takes the tool.
        static_cast<RectTransform*>(tool->GetTransform())->SetSizeDelta({80, 80});
        // The three tools share this one spot, which works because they all start off and the
        // panel shows one at a time.
        static_cast<RectTransform*>(tool->GetTransform())->SetAnchoredPosition({300, -500});
        tool->AddComponent<Image>();
        auto* painter = tool->AddComponent<DecalPainter>();
        // Opaque white leaves the painter's colour to decide the result, and that colour is the
        // green which GreenTexels counts.
        painter->decal = Texture2D::Create(4, 4, Color32(255, 255, 255, 255));
        painter->color = Color(0.1f, 0.9f, 0.2f);
        painter->radius = 0.15f;
        tool->AddComponent<StickerTool>()->m_Painter = painter;
        tool->SetActive(false);
        ButtonSticker* item =
            ItemButtonFor(row->GetTransform(), "Sticker " + std::to_string(id), id);
        // This link is what lets a press on the button bring out its tool, and what tests follow
        // to find it.
        item->m_Target = tool;
      }
      GameObject* finish =
          GameObject::CreateWith<RectTransform>("btn_Finish", root->GetTransform());
      // The other side of the panel from the tools, which cover 260 to 340 across, so a press on a
      // tool cannot land on Finish.
      static_cast<RectTransform*>(finish->GetTransform())->SetAnchoredPosition({-300, -700});
      finish->AddComponent<Image>();
      ui->btn_Finish = finish->AddComponent<Button>();
      ui->chooseStickerUI = row;
      ui->tools = tools;
      ui->m_AdsShowRewardedEvent = rewarded_;
      ui->m_AnalyticsLogEvent = analytics_;
      ui->m_UnlockFreeDiy = freeDiy_;
      return root;
    });
    stencil_ = Template::Register("Stencil", [](Transform* parent) {
      GameObject* root = GameObject::Create("Stencil", parent);
      root->AddComponent<Stencil>();
      return root;
    });
    paintStencil_ = Template::Register("PaintStencil", [](Transform* parent) {
      GameObject* root = GameObject::Create("PaintStencil", parent);
      auto* effect = root->AddComponent<PaintStencil>();
      // The list holds the effect's one source, whose volume the sound test reads at index 0.
      effect->audioSources.emplace_back(root->AddComponent<AudioSource>());
      return root;
    });
    // Texture buttons 1 (free), 3 (coins) and 5 (video).
    stencilUi_ = Template::Register("StencilUI", [this](Transform* parent) {
      GameObject* root = GameObject::CreateWith<RectTransform>("StencilUI", parent);
      auto* ui = root->AddComponent<StencilUI>();
      GameObject* row =
          GameObject::CreateWith<RectTransform>("chooseStencilUI", root->GetTransform());
      // Button numbers start at 1, so they choose textures 0, 2 and 4. The hand has three
      // textures, so the last has none to show, and a test relies on that.
      for (int id : {1, 3, 5})
        ItemButtonFor(row->GetTransform(), "Stencil " + std::to_string(id), id);
      GameObject* finish =
          GameObject::CreateWith<RectTransform>("btn_Finish", root->GetTransform());
      finish->AddComponent<Image>();
      ui->btn_Finish = finish->AddComponent<Button>();
      ui->chooseStencilUI = row;
      // The panel makes the spray from this template when a choice is applied, so no spray exists
      // before then.
      ui->m_PaintStencil = paintStencil_;
      ui->m_AdsShowRewardedEvent = rewarded_;
      return root;
    });
    enterName_ = Template::Register("EnterNameUI", [](Transform* parent) {
      GameObject* root = GameObject::CreateWith<RectTransform>("EnterNameUI", parent);
      auto* ui = root->AddComponent<EnterNameUI>();
      GameObject* field = GameObject::CreateWith<RectTransform>("InputField", root->GetTransform());
      field->AddComponent<Image>();
      auto* input = field->AddComponent<InputField>();
      // Each change of the text goes straight to SetNameHand. Without a change the listener never
      // runs, which is how the test of an untyped name ends with an empty one.
      input->onValueChanged.AddPersistentListener(
          ui, [ui](const std::string& name) { ui->SetNameHand(name); });
      GameObject* submit =
          GameObject::CreateWith<RectTransform>("btn_Submit", root->GetTransform());
      submit->AddComponent<Image>();
      ui->btn_Submit = submit->AddComponent<Button>();
      return root;
    });
  }

  // An item button with its badges and selection mark.
  static ButtonSticker* ItemButtonFor(Transform* parent, const std::string& name, int id) {
    GameObject* b = GameObject::CreateWith<RectTransform>(name, parent);
    b->AddComponent<Image>();
    b->AddComponent<Button>();
    auto* item = b->AddComponent<ButtonSticker>();
    item->Id = id;
    item->m_Ads = GameObject::CreateWith<RectTransform>("m_Ads", b->GetTransform());
    item->m_Coin = GameObject::CreateWith<RectTransform>("m_Coin", b->GetTransform());
    item->m_Select = GameObject::CreateWith<RectTransform>("m_Select", b->GetTransform());
    item->m_Select->SetActive(false);
    return item;
  }

  // The cover's animator: "Open" and "Close" only change state.
  static std::shared_ptr<const AnimatorController> CoverController() {
    auto c = std::make_shared<AnimatorController>("Cover");
    c->AddTrigger("Open").AddTrigger("Close");
    c->AddState("Closed", nullptr).AddState("Opened", nullptr).AddState("Shut", nullptr);
    // From any state and with no blend time, so the trigger works wherever the animator stands and
    // the change needs no waiting. The states carry no clip, so nothing moves.
    c->AddTransition(kAnyState, "Opened", {AnimatorCondition::If("Open")}, 0.0f);
    c->AddTransition(kAnyState, "Shut", {AnimatorCondition::If("Close")}, 0.0f);
    return c;
  }
  // The pointer's animator: the triggers "Connect" and "Next".
  static std::shared_ptr<const AnimatorController> PointerController() {
    // Built like the cover's, with a state named after each trigger, so a test can tell from the
    // state which trigger fired last.
    auto c = std::make_shared<AnimatorController>("Pointer");
    c->AddTrigger("Connect").AddTrigger("Next");
    c->AddState("Tap", nullptr).AddState("Connect", nullptr).AddState("Next", nullptr);
    c->AddTransition(kAnyState, "Connect", {AnimatorCondition::If("Connect")}, 0.0f);
    c->AddTransition(kAnyState, "Next", {AnimatorCondition::If("Next")}, 0.0f);
    return c;
  }

  // The game manager with the slot under edit, the camera, the canvas and the controller; the
  // controller starts (the cleaning begins) on the next frame.
  DIYManager* MakeWorkshop() {
    // Comes first because the game manager and the controller are given the pointers it fills.
    MakeTemplates();
    {
      // Everything the manager needs on waking, from the textures to the slot, has to be set
      // before this block closes.
      BuildScope scope;  // The game manager wakes with its configuration set.
      GameObject* manager = GameObject::Create("GameManager");
      auto* ui = manager->AddComponent<Velora::UIManager>();
      TextureHand textures;
      // The hand's id as text: it must match the 7 in the slot and in ConfigHands for the hand to
      // find its textures.
      textures.ID = "7";
      // Three separate objects, so tests can tell them apart by pointer. Red, green and blue
      // become indexes 0, 1 and 2.
      for (const Color32 c :
           {Color32(250, 20, 20, 255), Color32(20, 250, 20, 255), Color32(20, 20, 250, 255)})
        textures.texture2Ds.push_back(Texture2D::Create(4, 4, c));
      ui->m_TextureHands = {textures};
      gm_ = manager->AddComponent<Velora::GameManager>();
      gm_->m_ConfigHands = hands_;
      gm_->m_ConfigPaint = paintConfig_;
      gm_->m_ConfigSticker = stickerConfig_;
      gm_->m_ConfigTexture = textureConfig_;
      gm_->SetSlotHandEdit(slot_);
    }
    MakeCamera();
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Canvas>();
    // The parent under which the controller opens its panels, kept apart from the guidance objects
    // beside it on the canvas.
    GameObject* popUps = GameObject::CreateWith<RectTransform>("popUps", canvas->GetTransform());
    GameObject* hint =
        GameObject::CreateWith<RectTransform>("m_TutorialClear", canvas->GetTransform());
    // Guidance shows over the scene but takes no touch.
    GameObject::CreateWith<RectTransform>("Pointer", hint->GetTransform())
        ->AddComponent<Image>()
        ->SetRaycastTarget(false);
    // The guidance objects start off, so one that is active later was shown by the controller.
    hint->SetActive(false);
    GameObject* rotate =
        GameObject::CreateWith<RectTransform>("m_TutorialRotate", canvas->GetTransform());
    GameObject::CreateWith<RectTransform>("Pointer", rotate->GetTransform())
        ->AddComponent<Image>()
        ->SetRaycastTarget(false);
    rotate->SetActive(false);
    GameObject* text =
        GameObject::CreateWith<RectTransform>("txt_TutorialClear", canvas->GetTransform());
    text->SetActive(false);
    GameObject* ring = GameObject::CreateWith<RectTransform>("m_Delay", canvas->GetTransform());
    GameObject* fill = GameObject::CreateWith<RectTransform>("m_Filled", ring->GetTransform());
    ring->SetActive(false);

    GameObject* go = GameObject::Create("DIYManager");
    // The component is added first and wired afterwards. That works because it starts on the next
    // frame, so the wiring below must be finished before a test runs one.
    diy_ = go->AddComponent<DIYManager>();
    diy_->popUps = popUps->GetTransform();
    diy_->m_Canvas = static_cast<RectTransform*>(canvas->GetTransform());
    diy_->clear = clear_;
    diy_->sticker = sticker_;
    diy_->m_PaintTool = tools_;
    diy_->m_ClearUI = clearUi_;
    diy_->m_PaintUI = paintUi_;
    diy_->m_BonusCoinUI = bonus_;
    diy_->connectHand = connectHand_;
    diy_->stencil = stencil_;
    diy_->m_ConnectHandUI = connectUi_;
    diy_->m_ChooseMakerUI = chooseUi_;
    diy_->m_StickerUI = stickerUi_;
    diy_->m_StencilUI = stencilUi_;
    diy_->m_EnterNameUI = enterName_;
    GameObject* pointer =
        GameObject::CreateWith<RectTransform>("m_TutorialConnectHand", canvas->GetTransform());
    // The animator is given its controller while the object is still active, and only then is the
    // pointer hidden.
    diy_->m_TutorialConnectHand = pointer->AddComponent<Animator>();
    diy_->m_TutorialConnectHand->SetController(PointerController());
    pointer->SetActive(false);
    diy_->m_TutorialClear = static_cast<RectTransform*>(hint->GetTransform());
    diy_->m_TutorialRotate = static_cast<RectTransform*>(rotate->GetTransform());
    diy_->txt_TutorialClear = text->AddComponent<Text>();
    diy_->txt_TutorialClear->SetRaycastTarget(false);
    diy_->m_Delay = static_cast<RectTransform*>(ring->GetTransform());
    diy_->m_Filled = fill->AddComponent<Image>();
    diy_->m_Filled->SetType(Image::Type::Filled);
    return diy_;
  }

  // Screen pixels of a world point as the main camera shows it.
  static Vector2 ScreenOf(const Vector3& world) {
    const Vector3 p = Camera::GetMain()->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  HandPaint* Hand() const { return diy_->CurrentHand(); }
  ClearHand* Wiper() const { return GameObject::FindObjectOfType<ClearHand>(); }
  ClearUI* ClearPanel() const { return GameObject::FindObjectOfType<ClearUI>(); }
  PaintUI* PaintPanel() const { return GameObject::FindObjectOfType<PaintUI>(); }
  // Passing true includes inactive cans, since only can 0 starts switched on. An unknown id gives
  // null.
  PaintPot* Can(int id) const {
    for (PaintPot* p : GameObject::FindObjectsOfType<PaintPot>(true))
      if (p->Id == id) return p;
    return nullptr;
  }
  // Matches on the id alone, and the sticker and texture panels use the same button type with
  // overlapping ids. Use it only while the paint panel is the one open, and Item with a name
  // elsewhere.
  ButtonSticker* PaintButton(int id) const {
    for (ButtonSticker* b : GameObject::FindObjectsOfType<ButtonSticker>(true))
      if (b->Id == id) return b;
    return nullptr;
  }

  template <class T>
  static T* Find() {
    return GameObject::FindObjectOfType<T>();
  }
  // Gives null both for a missing object and for one without a ButtonSticker; most callers use the
  // result unchecked, so the name must exist.
  ButtonSticker* Item(const std::string& name) const {
    GameObject* go = GameObject::Find(name);
    return go != nullptr ? go->GetComponent<ButtonSticker>() : nullptr;
  }
  // Presses the button component directly, without a pointer, so an object lying over it does not
  // matter. It then runs one frame so that the results can be read; count that frame when timing a
  // spray.
  void Click(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    go->GetComponent<Button>()->Press();
    Frames(1);
  }

  // Change these two before the models are built; later changes do not reach a model that already
  // exists.
  int marks_ = 10;
  int connectors_ = 2;
  std::shared_ptr<DataLocal::DataSlotHand> slot_;
  ConfigSticker* paintConfig_ = nullptr;
  ConfigSticker *stickerConfig_ = nullptr, *textureConfig_ = nullptr;
  // Made anew by each SetUp, so a value put into it does not carry over to the next test.
  Quillmoor::RemoteConfig::Config* freeDiy_ = nullptr;
  ConfigHands* hands_ = nullptr;
  // Filled by MakeTemplates and handed to the controller in MakeWorkshop. A new stage or panel
  // needs a line in both places, or its field on the controller stays unset.
  Template *clear_ = nullptr, *clearUi_ = nullptr, *sticker_ = nullptr, *tools_ = nullptr,
           *paintUi_ = nullptr, *bonus_ = nullptr, *connectHand_ = nullptr, *connectUi_ = nullptr,
           *chooseUi_ = nullptr, *stickerUi_ = nullptr, *stencil_ = nullptr,
           *paintStencil_ = nullptr, *stencilUi_ = nullptr, *enterName_ = nullptr;
  Velora::GameManager* gm_ = nullptr;
  DIYManager* diy_ = nullptr;
};

}  // namespace WorkshopTest
