// The baked animation of the human models: how each model is baked (the bake tool's set-up), the
// files the bake leaves in content/baked (a position texture and a clip list per model, committed
// and compiled in), and reading them back as each world's BakedAnimationData.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/render/render.hpp"
#include "game/baked_animation/animation_to_texture.hpp"
#include "game/baked_animation/baked_animation_data.hpp"

namespace Content::Humans {

// The files of a model's bake: "baked_anim_texture{Name}.png" and "baked_anim_texture{Name}.json".
std::string TextureFileName(const std::string& modelName);
std::string ClipListFileName(const std::string& modelName);

// The committed picture holds the position texture's three channels as grey planes one above the
// other (three times as tall): a channel's rows change little from frame to frame, so the file
// packs about a fifth smaller than the colour picture, with the same values.
std::shared_ptr<Engine::Texture2D> PositionPlanes(const Engine::Texture2D& positions);
// The position texture back from its planes; null with `error` set when the picture's height is
// not three planes.
std::shared_ptr<Engine::Texture2D> PositionsFromPlanes(const Engine::Texture2D& planes,
                                                       std::string* error);
// The same from a decoded picture's pixels (four bytes each, in the texture's row order).
std::shared_ptr<Engine::Texture2D> PositionsFromPlanes(const uint8_t* rgba, int width, int height,
                                                       std::string* error);

// Builds the bake of model `kind` under `parent`: its rig, the rotation tools it needs, and the
// baking tool with the model's clips, showing each pose on `mirror`. Not started (Do()).
AnimationToTexture* SetUpBake(int kind, Engine::Transform* parent, Engine::MeshFilter* mirror);

// What a bake leaves besides its texture: the texture's size and per character its vertex count,
// magnitude and clips.
struct BakedCharacter {
  std::string dataName;
  int vertexCount = 0;
  float magnitude = 0.0f;
  std::vector<ClipData> clips;
};
struct ClipList {
  std::string texture;  // The texture's file name.
  int width = 0, height = 0;
  std::vector<BakedCharacter> characters;
};
// The clip list of a finished bake, as JSON text.
std::string ClipListJson(const AnimationToTexture& bake);
// Reads a clip list; false with `error` naming the field at fault.
bool ParseClipList(std::string_view json, ClipList* out, std::string* error);

// This world's baked data of model `kind`, made on first use from the committed files (or their
// replacements in the content directory). Null, with the reason logged once, when they are
// missing, unreadable or do not match the model (run app/bake again).
BakedAnimationData* BakedData(int kind);
// Reads the files again at the next use (after the content directory changed); data already made
// in a world stays as it is.
void ReloadBakes();

// A material that draws a baked model: lit, its palette as the main texture, positions from the
// baked texture `baked`. Shared per baked texture and palette, so renderers of one model and look
// draw in one call.
std::shared_ptr<Engine::Material> BakedMaterial(const std::shared_ptr<Engine::Texture2D>& baked,
                                                const std::shared_ptr<Engine::Texture2D>& palette);

}  // namespace Content::Humans
