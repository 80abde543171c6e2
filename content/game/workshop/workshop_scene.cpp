// The "Paint" scene: the camera at the origin looking into the workshop (the tools follow the
// finger at their own depth along its axis), a lit wall with a pegboard and a bench, the
// launcher, and the controller with its canvas: the panels' layer, the hints, the assembly's
// pointer hand, the spray can's hold ring and the coin balance.
#include <algorithm>
#include <cmath>

#include "content/game/level_art.hpp"
#include "content/game/screens/screen_kit.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/ui_art.hpp"
#include "content/game/workshop/workshop.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/core.hpp"
#include "engine/render/render.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "framework/pooling/pools.hpp"
#include "game/launch/launchers.hpp"
#include "game/workshop/diy_manager.hpp"

namespace Content::Workshop {

using namespace Engine;
using namespace Content::Game::Screens;
namespace Ui = Content::Game::Ui;
using Level::Art::Piece;

namespace {

// Where the controller (and so every stage root) stands in front of the camera.
constexpr Vector3 kStagePosition{0.0f, 0.12f, 2.1f};

// The wall behind the hand: a violet pegboard, lit from the middle, its round holes in rows.
std::shared_ptr<Texture2D> WallTexture() {
  constexpr int kW = 256, kH = 384, kStep = 12;
  auto t = Texture2D::Create(kW, kH);
  const Color dark = Color::FromHex(0x2a2358), lit = Color::FromHex(0x6a58c8),
              hole = Color::FromHex(0x1a1540);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float dx = (x + 0.5f) / kW - 0.5f, dy = (y + 0.5f) / kH - 0.56f;
      const float glow = std::exp(-(dx * dx * 7.0f + dy * dy * 6.0f));
      Color c = Color::Lerp(dark, lit, glow);
      const float hx = static_cast<float>(x % kStep) - kStep * 0.5f + 0.5f;
      const float hy = static_cast<float>(y % kStep) - kStep * 0.5f + 0.5f;
      const float cover = std::clamp(2.0f - std::sqrt(hx * hx + hy * hy), 0.0f, 1.0f);
      c = Color::Lerp(c, Color::Lerp(c, hole, 0.7f), cover);
      t->SetPixel(x, y, Color32(c));
    }
  t->Apply();
  return t;
}

void BuildRoom() {
  GameObject* wall = Piece("Wall", nullptr, Mesh::CreateQuad(1.0f), Color::White(), {0, 0.4f, 7.5f},
                           {9.0f, 13.5f, 1});
  auto wallMaterial = Material::Create("Wall", Color::White(), false);
  wallMaterial->SetMainTexture(WallTexture());
  wall->GetComponent<MeshRenderer>()->SetSharedMaterial(wallMaterial);
  // The bench the hand is worked on, and a soft pool of light on it under the hand.
  Piece("Bench", nullptr, Mesh::CreateCube(), Color::FromHex(0x8a5a32), {0, -1.75f, 5.0f},
        {8, 0.3f, 4});
  Piece("BenchEdge", nullptr, Mesh::CreateCube(), Color::FromHex(0x5e3c22), {0, -1.9f, 3.02f},
        {8, 0.06f, 0.06f});
  Piece("LightPool", nullptr, Mesh::CreateCylinder(1.0f, 0.01f, 40), Color::FromHex(0xb07a48),
        {0, -1.59f, 4.0f}, {1.2f, 1, 0.8f});
  // A few tools on the pegboard, either side of the hand.
  Piece("Wrench", nullptr, Mesh::CreateCube(), Color::FromHex(0xdfe4ee), {-1.9f, 1.4f, 7.3f},
        {0.16f, 1.1f, 0.06f}, {0, 0, 22});
  Piece("Hammer", nullptr, Mesh::CreateCube(), Color::FromHex(0x8a5a32), {1.85f, 1.2f, 7.3f},
        {0.14f, 1.1f, 0.06f}, {0, 0, -15});
  Piece("HammerHead", nullptr, Mesh::CreateCube(), Color::FromHex(0x2d3142), {1.99f, 1.74f, 7.28f},
        {0.55f, 0.22f, 0.1f}, {0, 0, -15});
  Piece("Shelf", nullptr, Mesh::CreateCube(), Color::FromHex(0x2a2352), {-2.0f, -0.2f, 7.0f},
        {1.6f, 0.1f, 0.7f});
  const Color cans[] = {Color::FromHex(0xe8303a), Color::FromHex(0xffcc1f),
                        Color::FromHex(0x2f7fe8)};
  for (int i = 0; i < 3; ++i)
    Piece("ShelfCan", nullptr, Mesh::CreateCylinder(0.5f, 2.0f, 16), cans[i],
          {-2.45f + i * 0.4f, 0.1f, 6.9f}, {0.26f, 0.22f, 0.26f});

  GameObject* light = GameObject::Create("Light");
  auto* l = light->AddComponent<Light>();
  l->intensity = 1.05f;
  light->GetTransform()->SetEulerAngles({38, -28, 0});
  RenderSettings::SetAmbientColor(Color(0.52f, 0.5f, 0.64f, 1));
}

// Shows its picture only while `words` is shown.
class ShownWith : public Behaviour {
 public:
  void Bind(Image* picture, GameObject* words) {
    picture_ = picture;
    words_ = words;
    LateUpdate();
  }
  void LateUpdate() override {
    Image* picture = picture_.Get();
    GameObject* words = words_.Get();
    if (picture != nullptr && words != nullptr && picture->IsEnabled() != words->ActiveSelf())
      picture->SetEnabled(words->ActiveSelf());
  }

 private:
  Ref<Image> picture_;
  Ref<GameObject> words_;
};

// The hints over the scene (they take no touch), the hold ring and the coins, on the canvas
// above the panels.
void BuildOverlay(DIYManager& diy, GameObject* canvasObject) {
  Transform* canvas = canvasObject->GetTransform();
  GameObject* hint = Ui::Node("m_TutorialClear", canvas);
  Ui::RectOf(hint)->SetSizeDelta({10, 10});
  Pointer("Pointer", hint->GetTransform(), 180, 20);
  hint->SetActive(false);
  diy.m_TutorialClear = Ui::RectOf(hint);
  GameObject* rotate = Ui::Node("m_TutorialRotate", canvas);
  Ui::RectOf(rotate)->SetSizeDelta({10, 10});
  Pointer("Pointer", rotate->GetTransform(), 180, -20);
  rotate->SetActive(false);
  diy.m_TutorialRotate = Ui::RectOf(rotate);
  diy.m_TutorialConnectHand = BuildConnectPointer(canvas);

  // The hint's words on a chip that shows with them.
  GameObject* chip = Anchored("TutorialText", canvas, {0.5f, 1.0f}, {0, -530}, {820, 110});
  Image* back = Ui::AddImage(chip, Colors::Ink.WithAlpha(0.82f), Rounded(55));
  GameObject* text = Ui::Stretched("txt_TutorialClear", chip->GetTransform());
  diy.txt_TutorialClear = Ui::AddLabel(text, "", 54, Color::White(), true);
  chip->AddComponent<ShownWith>()->Bind(back, text);
  text->SetActive(false);

  // The ring is placed by screen point: it hangs from the canvas's bottom left corner.
  GameObject* ring = Anchored("m_Delay", canvas, {0, 0}, {0, 0}, {170, 170});
  Ui::AddImage(ring, Colors::Ink.WithAlpha(0.55f), Ui::Circle());
  GameObject* filled = Ui::Stretched("m_Filled", ring->GetTransform());
  Image* fill = Ui::AddImage(filled, Colors::Gold, IconSprite(Icon::Ring));
  fill->SetType(Image::Type::Filled);
  fill->SetFillMethod(Image::FillMethod::Radial360);
  fill->SetFillOrigin(2);
  fill->SetFillAmount(0.0f);
  Picture("Can", ring->GetTransform(), {0, 0}, {70, 70}, IconSprite(Icon::Star),
          Color::White().WithAlpha(0.9f));
  ring->SetActive(false);
  diy.m_Delay = Ui::RectOf(ring);
  diy.m_Filled = fill;

  // The corner coin counter, in the safe area: coins a video pays here fly into it.
  diy.txt_Coin = Game::Screens::AddCoinCorner(Ui::SafeArea(canvasObject), nullptr);
}

void Build(Scene&) {
  GameObject* eye = GameObject::Create("Workshop Camera");
  eye->SetTag(Camera::kMainCameraTag);
  auto* camera = eye->AddComponent<Camera>();
  camera->SetFieldOfView(40.0f);
  camera->SetNearClipPlane(0.05f);
  camera->SetBackgroundColor(Color::FromHex(0x221c4a));
  // The device's cameras are switched off in the workshop; this one draws over anything left.
  camera->SetDepth(3.0f);
  BuildRoom();

  GameObject* launcherObject = GameObject::Create("GameLauncher");
  auto* launcher = launcherObject->AddComponent<Brindle::Launcher::GameLauncher>();
  launcher->pools = Game::Shared<Quillmoor::ObjectPooling::Pools>(Game::kPoolsAsset);
  launcher->loadingEventDoneEvent =
      Game::Shared<Quillmoor::Events::Event>(Game::Channel::LoadingDone);

  GameObject* canvas = Ui::CanvasRoot("Workshop Canvas", 10);
  // The stage panels keep their controls in the safe area.
  GameObject* popUps = Ui::Stretched("popUps", Ui::SafeArea(canvas));
  GameObject* controller = GameObject::Create("DIYManager");
  controller->GetTransform()->SetPosition(kStagePosition);
  auto* diy = controller->AddComponent<DIYManager>();
  diy->popUps = popUps->GetTransform();
  diy->m_Canvas = Ui::RectOf(canvas);
  diy->clear = Template::Find(kClear);
  diy->connectHand = Template::Find(kConnectHand);
  diy->sticker = Template::Find(kSticker);
  diy->stencil = Template::Find(kStencil);
  diy->m_PaintTool = Template::Find(kPaintTool);
  diy->m_ClearUI = Template::Find(kClearUI);
  diy->m_ConnectHandUI = Template::Find(kConnectHandUI);
  diy->m_ChooseMakerUI = Template::Find(kChooseMakerUI);
  diy->m_PaintUI = Template::Find(kPaintUI);
  diy->m_StickerUI = Template::Find(kStickerUI);
  diy->m_StencilUI = Template::Find(kStencilUI);
  diy->m_BonusCoinUI = Template::Find(kBonusCoinUI);
  diy->m_EnterNameUI = Template::Find(kEnterNameUI);
  namespace Ev = Quillmoor::Events;
  diy->m_ShowBannerTop = Game::Shared<Ev::Event>(Game::Channel::ShowBannerTop);
  diy->m_ShowBannerBottom = Game::Shared<Ev::Event>(Game::Channel::ShowBannerBottom);
  diy->m_HideBannetTop = Game::Shared<Ev::Event>(Game::Channel::HideBannerTop);
  diy->m_HideBannerBottom = Game::Shared<Ev::Event>(Game::Channel::HideBannerBottom);
  BuildOverlay(*diy, canvas);
}

}  // namespace

void RegisterWorkshop() {
  if (SceneManager::IsRegistered(kPaintScene)) return;
  RegisterStageTemplates();
  RegisterConnectTemplates();
  RegisterPanelTemplates();
  RegisterDecorPanelTemplates();
  SceneManager::Register(kPaintScene, Build);
}

}  // namespace Content::Workshop
