// The workshop's procedural art: grime, the spray's soft dot, paint swatches, sparkles, the
// stickers, and the two tools, a spray bottle for the cleaning and the spray cans.
#pragma once

#include <memory>

#include "content/game/workshop/workshop_data.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/gradient.hpp"
#include "engine/render/render.hpp"
#include "engine/render/texture.hpp"

namespace Content::Workshop::Art {

inline constexpr int kGrimeVariants = 4;
// A splotch of dirt (brown and grey with darker specks, ragged soft edges) for a dirt mark.
std::shared_ptr<Engine::Texture2D> Grime(int variant);
// The spray's stamp: a soft round cloud of paint, densest in the middle, a little speckled.
std::shared_ptr<Engine::Texture2D> SprayDot();
// A four-pointed sparkle, white, for the finish effect.
std::shared_ptr<Engine::Texture2D> Sparkle();
// A round swatch of the paint with a glossy highlight; a cycling paint shows its colours in
// slices.
std::shared_ptr<Engine::Sprite> Swatch(const PaintType& paint);
// The paint's colours as a gradient (one colour: flat).
Engine::Gradient GradientOf(const PaintType& paint);

// A sticker as a die-cut decal: its shape in its colours on a white border, on a clear ground;
// the same picture as a sprite for its button and its tool.
std::shared_ptr<Engine::Texture2D> StickerImage(const StickerType& sticker);
std::shared_ptr<Engine::Sprite> StickerSprite(const StickerType& sticker);
// A round swatch of a texture (a stencil's pattern), shaded as the paint swatches are; once per
// texture.
std::shared_ptr<Engine::Texture2D> RoundSwatchOf(const std::shared_ptr<Engine::Texture2D>& texture);
// A texture as a sprite, made once per texture (the stencil buttons show their textures).
std::shared_ptr<Engine::Sprite> SpriteOfTexture(const std::shared_ptr<Engine::Texture2D>& texture);

// An unlit material showing `texture` blended over what is behind.
std::shared_ptr<Engine::Material> Decal(const std::string& name,
                                        std::shared_ptr<Engine::Texture2D> texture,
                                        const Engine::Color& tint = Engine::Color::White());

// A spray can in the paint's colours standing on its object's origin, `height` tall, its nozzle
// at the top pointing along +z. Returns the nozzle's object.
Engine::GameObject* SprayCan(Engine::Transform* parent, const PaintType& paint, float height);
// A cleaning spray bottle standing on its object's origin, `height` tall, its nozzle at the top
// pointing along +z. Returns the nozzle's object.
Engine::GameObject* SprayBottle(Engine::Transform* parent, float height);

}  // namespace Content::Workshop::Art
