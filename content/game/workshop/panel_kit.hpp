// What the workshop's panels are built from (workshop_panels.cpp): the way home, a label on a
// chip, the progress bar, and an item button with its selection mark and price badges.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui.hpp"

class ButtonSticker;

namespace Content::Workshop::Panels {

// Below the top banner's strip (150 units) when it shows.
inline constexpr float kTopRow = -250.0f;
inline constexpr float kButtonHeight = 150.0f;

// The round back button at the top left, wired to `onClick`.
void BackButton(Engine::Transform* parent, Engine::Object* owner, std::function<void()> onClick);
// The same, leading home through the workshop controller.
void HomeButton(Engine::Transform* parent, Engine::Object* owner);
// A label on a dark rounded chip.
Engine::Text* Chip(const std::string& name, Engine::Transform* parent, Engine::Vector2 anchor,
                   Engine::Vector2 position, Engine::Vector2 size, const std::string& text,
                   float fontSize);
// A bar under the title that fills from the left: returns the filled image (fill 0).
Engine::Image* ProgressBar(const std::string& name, Engine::Transform* parent,
                           Engine::Vector2 position, const Engine::Color& fill);
// A round item button `size` wide at `at`, showing `face`: a white selection ring behind it
// (hidden), a coin badge with the price under it and a video badge at its corner (hidden).
ButtonSticker* ItemButton(const std::string& name, Engine::Transform* parent, int id,
                          std::shared_ptr<Engine::Sprite> face, Engine::Vector2 at, float size);
// A rounded tray along the bottom, `bottom` units above the edge, that takes the taps on it.
Engine::GameObject* Tray(Engine::Transform* parent, float height, float bottom = 10.0f);
// Above the bottom banner's strip.
inline constexpr float kAboveBottomBanner = 170.0f;

}  // namespace Content::Workshop::Panels
