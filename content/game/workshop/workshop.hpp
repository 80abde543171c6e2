// The workshop as authored content: the "Paint" scene with its camera, bench and canvas, the
// controller wired to its stage and panel templates, each hand type's paintable and assembly
// models, the cleaning stage with its spray bottle, the assembly, sticker and stencil stages, the
// spray cans and the stencil's spray, and the panels of every stage with the name entry.
#pragma once

#include "content/game/level_data.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/asset.hpp"

namespace Content::Workshop {

inline constexpr const char* kPaintScene = "Paint";
// Template names.
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kSticker = "Sticker";
inline constexpr const char* kPaintTool = "PaintTool";
inline constexpr const char* kConnectHand = "ConnectHandManager";
inline constexpr const char* kStencil = "Stencil";
inline constexpr const char* kPaintStencil = "PaintStencil";
inline constexpr const char* kClearUI = "ClearUI";
inline constexpr const char* kConnectHandUI = "ConnectHandUI";
inline constexpr const char* kChooseMakerUI = "ChooseMakerUI";
inline constexpr const char* kPaintUI = "PaintUI";
inline constexpr const char* kStickerUI = "StickerUI";
inline constexpr const char* kStencilUI = "StencilUI";
inline constexpr const char* kEnterNameUI = "EnterNameUI";

// The connectors' colours and their sockets' tags, in the order of the connectors.
inline constexpr const char* kSocketTags[] = {"SocketRed", "SocketYellow", "SocketBlue"};
// The connectors' own tag, which no socket carries.
inline constexpr const char* kConnectorTag = "Connector";

// The layer of the hand's paintable pieces: the spray cans paint what their ray meets on it.
inline constexpr int kPaintableLayer = 9;

// The paint model of one hand type, "HandPaint <Id>": its grabber, fingers up, with paintable
// pieces in the order of every model of the hand, dirt marks where the camera sees the hand, and
// the finish sparkle.
Engine::Template* RegisterHandPaint(const Level::HandType& type);
// The assembly model of one hand type, "HandConnect <Id>": the grabber standing on its control
// box, whose cover opens on three colour-coded sockets, and three loose connectors on cables.
Engine::Template* RegisterHandConnect(const Level::HandType& type);

// The stage and panel templates and the "Paint" scene. Once per world.
void RegisterWorkshop();

// Model and panel builders (workshop_models.cpp, workshop_connect.cpp, workshop_panels.cpp,
// workshop_decor_panels.cpp).
void RegisterStageTemplates();
void RegisterConnectTemplates();
void RegisterPanelTemplates();
void RegisterDecorPanelTemplates();

// The animated pointer hand of the assembly guidance, under the workshop canvas: its states
// tap ("Tap", the first), drag ("Connect") and tap Next ("Next").
Engine::Animator* BuildConnectPointer(Engine::Transform* canvas);

}  // namespace Content::Workshop
