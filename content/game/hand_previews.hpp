// The hand models seen through cameras of their own, drawn into textures: each hand type's
// avatar, drawn once from its home model (small and big), and the home scene's two preview stands
// (the inventory's and the shop's), whose cameras draw only while a model stands on them.
#pragma once

#include <memory>

#include "engine/core/transform.hpp"
#include "engine/render/texture.hpp"

class ConfigHands;

namespace Content::Game::Previews {

// The avatar of hand type `id` (256 pixels square, 512 when `big`): a texture its model is drawn
// into once the game manager exists. One per type and size for the run.
std::shared_ptr<Engine::Sprite> Avatar(int id, bool big);

// On a new object under `parent`: draws every type's avatars from its home model at the next
// frame, in a corner of the world no other camera sees, then removes itself.
void AddAvatarStudio(Engine::Transform* parent, ConfigHands* hands);

enum class Stand { Inventory, Shop };

// The texture the stand's camera draws into, which its popup shows.
std::shared_ptr<Engine::Texture2D> StandTexture(Stand stand);

// The stand's camera, beside `anchor` (where the models are placed): it draws into the stand's
// texture while a model stands there, framed to the model as it turns.
void AddStandCamera(Engine::Transform* anchor, Stand stand);

}  // namespace Content::Game::Previews
