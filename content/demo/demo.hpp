// The demo scene: a small scene that shows the engine's modules working together, played until
// the game's own scenes exist.
#pragma once

namespace Content::Demo {

inline constexpr const char* kSceneName = "Demo";
inline constexpr const char* kPaintSceneName = "Paint Demo";
inline constexpr const char* kPreviewSceneName = "Preview Demo";

// Registers the demo scene (once) without loading it.
void Register();
// Registers the demo scene and loads it, with `crowd` baked figures in rows behind it.
void Start(int crowd = 0);
// The mesh-painting demo (paint_demo.cpp): registers it and loads it.
void StartPaint();
// The render-to-texture demo (preview_demo.cpp): registers it and loads it.
void StartPreview();

}  // namespace Content::Demo
