// The game's screen-space building blocks: canvases scaled to the 1080 x 1920 reference, panels,
// labels, and procedural sprites (a vertical gradient, rounded rectangles, the claw logo).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/texture.hpp"
#include "engine/ui/ui.hpp"

namespace Content::Game::Ui {

// The reference resolution every game canvas is laid out in.
inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;

// The game's palette.
namespace Palette {
inline constexpr Engine::Color SkyTop = Engine::Color::FromHex(0x3b2c8e);
inline constexpr Engine::Color SkyBottom = Engine::Color::FromHex(0x17a2b8);
inline constexpr Engine::Color Metal = Engine::Color::FromHex(0xf1f4fa);
inline constexpr Engine::Color Gold = Engine::Color::FromHex(0xffd23f);
inline constexpr Engine::Color Ink = Engine::Color::FromHex(0x14123a);
inline constexpr Engine::Color SoftText = Engine::Color::FromHex(0xdde6ff);
}  // namespace Palette

Engine::RectTransform* RectOf(Engine::GameObject* go);
// An empty element under `parent`.
Engine::GameObject* Node(const std::string& name, Engine::Transform* parent);
// A screen canvas drawn at `sortingOrder`, scaled so the reference resolution fits, with a child
// that follows the screen's safe area.
Engine::GameObject* CanvasRoot(const std::string& name, int sortingOrder,
                               Engine::Transform* parent = nullptr);
// The canvas's safe-area child (the canvas itself when it has none): controls go under it, while
// backdrops that must reach the screen's edges go under the canvas.
inline constexpr const char* kSafeAreaName = "SafeArea";
Engine::Transform* SafeArea(Engine::GameObject* canvas);
// A child filling `parent` (which must cover the screen) that follows the safe area.
Engine::Transform* SafeNode(const std::string& name, Engine::Transform* parent);
// Fills the parent.
Engine::GameObject* Stretched(const std::string& name, Engine::Transform* parent);
// Centred at `position` (reference units from the parent's centre), `size` large.
Engine::GameObject* Placed(const std::string& name, Engine::Transform* parent,
                           Engine::Vector2 position, Engine::Vector2 size);
Engine::Image* AddImage(Engine::GameObject* go, const Engine::Color& color,
                        std::shared_ptr<Engine::Sprite> sprite = nullptr);
// What a player can type as a name: printable ASCII and the Latin-1 and Latin Extended-A
// letters, the characters the shipped fonts keep for it (web/font_glyphs.py lists the same).
inline bool IsNameCharacter(uint32_t cp) {
  return (cp >= 0x20 && cp < 0x7F) || (cp >= 0xA0 && cp < 0x180);
}
Engine::Text* AddLabel(Engine::GameObject* go, const std::string& text, float fontSize,
                       const Engine::Color& color, bool bold = false,
                       Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);

// Procedural sprites, made once per process.
std::shared_ptr<Engine::Sprite> SkyGradient();
// A white rounded rectangle for sliced images, with corners `radius` pixels round.
std::shared_ptr<Engine::Sprite> Rounded(int radius);
std::shared_ptr<Engine::Sprite> Circle();
// Three quarters of a ring, for a spinner.
std::shared_ptr<Engine::Sprite> SpinnerArc();
// A white pill `width` x `height` pixels, for a filled bar of that size: cutting it keeps the
// round start undistorted.
std::shared_ptr<Engine::Sprite> Pill(int width, int height);
// The game's logo: a three-fingered claw on its cable, white for tinting.
std::shared_ptr<Engine::Sprite> ClawLogo();

}  // namespace Content::Game::Ui
