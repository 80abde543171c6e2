// The building blocks of the game's screens: their palette, procedural icons (coins, stars,
// buttons' pictograms), and builders for popups with a dimmed backdrop, rounded panels, ribbons,
// thumb-sized buttons wired to their operation, coin counters and switches.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/game/ui_art.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui.hpp"

namespace Content::Game::Screens {

namespace Colors {
inline constexpr Engine::Color Card = Engine::Color::FromHex(0xf6f4ff);
inline constexpr Engine::Color CardEdge = Engine::Color::FromHex(0xd9d3f5);
inline constexpr Engine::Color Ribbon = Engine::Color::FromHex(0x5b3fd6);
inline constexpr Engine::Color Win = Engine::Color::FromHex(0xffb400);
inline constexpr Engine::Color Lose = Engine::Color::FromHex(0xe8505b);
inline constexpr Engine::Color Go = Engine::Color::FromHex(0x27c46b);
inline constexpr Engine::Color Video = Engine::Color::FromHex(0xff8a1f);
inline constexpr Engine::Color Quiet = Engine::Color::FromHex(0x8c93b8);
inline constexpr Engine::Color Ink = Engine::Color::FromHex(0x241f52);
inline constexpr Engine::Color InkSoft = Engine::Color::FromHex(0x6b6894);
inline constexpr Engine::Color Dim = Engine::Color(0.05f, 0.03f, 0.15f, 0.72f);
inline constexpr Engine::Color Gold = Engine::Color::FromHex(0xffd23f);
inline constexpr Engine::Color HudChip = Engine::Color(0.08f, 0.06f, 0.22f, 0.55f);
}  // namespace Colors

enum class Icon {
  Gear,
  Home,
  Play,
  Bulb,
  Video,
  Speaker,
  Music,
  Vibrate,
  Check,
  Cross,
  PointingHand,
  Ring,
  Star,
  StarOutline,
  Scope,
  Grab,
  Shop,
  Bag,
  Sticker,
  Lock,
  Pencil,
  Arrow,
  Copy,
};

// White pictograms for tinting, drawn once per process.
std::shared_ptr<Engine::Sprite> IconSprite(Icon icon);
// A rounded rectangle for sliced images (corners `radius` pixels round), made once per radius.
std::shared_ptr<Engine::Sprite> Rounded(int radius);
// A gold coin in its own colours.
std::shared_ptr<Engine::Sprite> CoinSprite();
// The multiplier dial: a half ring in five bands (3, 5, 10, 5, 3) from left to right.
std::shared_ptr<Engine::Sprite> DialSprite();

// A root covering its parent with a dimmed backdrop that takes every tap, for a popup.
Engine::GameObject* PopupRoot(const std::string& name, Engine::Transform* parent);
// A rounded card centred at `position`.
Engine::GameObject* Card(const std::string& name, Engine::Transform* parent,
                         Engine::Vector2 position, Engine::Vector2 size,
                         const Engine::Color& color = Colors::Card);
// The card (made by Card) and its shadow wait `seconds` before they spring in, each time shown.
void DelayEntrance(Engine::GameObject* card, float seconds);
// Once `watch` has been shown and is hidden again, the card (and its shadow) closes up from the
// bottom to `height`, its top edge staying where it is. Its content should hang from the top.
void ShrinkWhenHidden(Engine::GameObject* card, Engine::GameObject* watch, float height);
// A ribbon with a bold title, across the top edge of `card`.
Engine::Text* Ribbon(Engine::Transform* card, float cardHeight, const std::string& title,
                     const Engine::Color& color = Colors::Ribbon);

// How a button answers a tap: it squashes, then acts (menus and popups), or it dips while held
// and acts at once (the level's aim and fire controls).
enum class Press { Squash, Ripple };

// A button named after its operation, wired by an authored listener to `onClick`.
Engine::Button* AddButton(Engine::GameObject* go, Engine::Object* owner,
                          std::function<void()> onClick, Press press = Press::Squash);
// A rounded, labelled button (with an optional icon left of the label).
Engine::Button* LabelButton(const std::string& name, Engine::Transform* parent,
                            Engine::Vector2 position, Engine::Vector2 size,
                            const Engine::Color& color, const std::string& label,
                            Engine::Object* owner, std::function<void()> onClick,
                            std::shared_ptr<Engine::Sprite> icon = nullptr,
                            Engine::Text** labelOut = nullptr);
// A round button showing one icon.
Engine::Button* IconButton(const std::string& name, Engine::Transform* parent,
                           Engine::Vector2 position, float size, const Engine::Color& color,
                           Icon icon, Engine::Object* owner, std::function<void()> onClick,
                           Press press = Press::Squash);
// The close cross in the top right corner of a card of `cardSize`.
Engine::Button* CloseButton(const std::string& name, Engine::Transform* card,
                            Engine::Vector2 cardSize, Engine::Object* owner,
                            std::function<void()> onClick);
// A borderless text button ("No, thanks").
Engine::Button* TextButton(const std::string& name, Engine::Transform* parent,
                           Engine::Vector2 position, const std::string& label,
                           Engine::Object* owner, std::function<void()> onClick);
// A coin balance chip: a coin and a number; returns the number's text (named `textName`).
Engine::Text* CoinChip(const std::string& name, Engine::Transform* parent, Engine::Vector2 position,
                       const std::string& textName, const Engine::Color& chip = Colors::HudChip);
// A coin and an amount side by side, centred together at `position` whatever the amount's
// width, so the coin never covers a digit; returns the amount's text (named `textName`).
Engine::Text* CoinAmount(const std::string& name, Engine::Transform* parent,
                         Engine::Vector2 position, float height, const std::string& textName,
                         float fontSize, const Engine::Color& color);
// An on/off switch named `name`: its first child is the off look, shown while it is off.
Engine::Toggle* Switch(const std::string& name, Engine::Transform* parent,
                       Engine::Vector2 position);

Engine::Text* Label(const std::string& name, Engine::Transform* parent, Engine::Vector2 position,
                    Engine::Vector2 size, const std::string& text, float fontSize,
                    const Engine::Color& color, bool bold = false);
Engine::Image* Picture(const std::string& name, Engine::Transform* parent, Engine::Vector2 position,
                       Engine::Vector2 size, std::shared_ptr<Engine::Sprite> sprite,
                       const Engine::Color& color = Engine::Color::White());

// An element anchored to a point of its parent (a screen corner, an edge's middle).
Engine::GameObject* Anchored(const std::string& name, Engine::Transform* parent,
                             Engine::Vector2 anchor, Engine::Vector2 position,
                             Engine::Vector2 size);
// A gentle endless bob of `t` by `offset`, and a pulse of its scale, on real time: for pointers
// and buttons that call attention to themselves.
void Bob(Engine::Transform* t, Engine::Vector2 offset, float seconds);
void Pulse(Engine::Transform* t, float scale, float seconds);
// A pointing hand whose picture bobs inside a holder that code may place; the fingertip is at
// the holder's position. It takes no touches.
Engine::GameObject* Pointer(const std::string& name, Engine::Transform* parent, float size,
                            float angle = 0.0f);

}  // namespace Content::Game::Screens
