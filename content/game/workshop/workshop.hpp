// The workshop as authored content: the "Paint" scene with its camera, bench and canvas, the
// controller wired to its stage and panel templates, each hand type's paintable model, the
// cleaning stage with its spray bottle, the spray cans, and the cleaning and painting panels.
#pragma once

#include "content/game/level_data.hpp"
#include "engine/core/asset.hpp"

namespace Content::Workshop {

inline constexpr const char* kPaintScene = "Paint";
// Template names.
inline constexpr const char* kClear = "Clear";
inline constexpr const char* kSticker = "Sticker";
inline constexpr const char* kPaintTool = "PaintTool";
inline constexpr const char* kClearUI = "ClearUI";
inline constexpr const char* kPaintUI = "PaintUI";

// The layer of the hand's paintable pieces: the spray cans paint what their ray meets on it.
inline constexpr int kPaintableLayer = 9;

// The paint model of one hand type, "HandPaint <Id>": its grabber, fingers up, with paintable
// pieces in the order of every model of the hand, dirt marks where the camera sees the hand, and
// the finish sparkle.
Engine::Template* RegisterHandPaint(const Level::HandType& type);

// The stage and panel templates and the "Paint" scene. Once per world.
void RegisterWorkshop();

// Model and panel builders (workshop_models.cpp, workshop_panels.cpp).
void RegisterStageTemplates();
void RegisterPanelTemplates();

}  // namespace Content::Workshop
