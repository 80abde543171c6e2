// Feeds arbitrary text to a painted hand's saved entry (Base64 PNG in the preference store), as
// both of its readers take it: a hand shown in a level or at home, and a paintable piece of the
// workshop loading its paint. It may be no picture, never a crash or a picture over the limit;
// a piece that loads one keeps its own size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/core.hpp"
#include "engine/core/prefs.hpp"
#include "engine/paint/paint.hpp"
#include "engine/render/render.hpp"
#include "game/hand/texture_hand.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

// A 32-texel paintable quad in a world of its own, made once.
Engine::PaintableTexture* Piece() {
  static Engine::World* world = new Engine::World();
  static Engine::PaintableTexture* piece = [] {
    Engine::GameObject* go = Engine::GameObject::Create("Piece");
    go->AddComponent<Engine::MeshFilter>()->SetMesh(Engine::Mesh::CreateQuad());
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterial(
        Engine::Material::Create("Piece", Engine::Color::White()));
    auto* p = go->AddComponent<Engine::PaintableTexture>();
    p->width = p->height = 32;
    p->SetSaveName(HandLook::SaveName(7, 0, 0));
    return p;
  }();
  (void)world;
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::Setup();
  const std::string name = HandLook::SaveName(7, 0, 0);
  Engine::Prefs::SetString(name, std::string_view(reinterpret_cast<const char*>(data), size));
  auto texture = LoadTexture::LoadFromData(LoadTexture::LoadBytes(name));
  if (texture)
    FuzzSupport::Check(texture->Width() <= Engine::Texture2D::kMaxDimension &&
                           texture->Height() <= Engine::Texture2D::kMaxDimension,
                       "a saved paint within the size limit");
  Engine::PaintableTexture* piece = Piece();
  if (piece->Load())
    FuzzSupport::Check(
        piece->PaintTexture()->Width() == 32 && piece->PaintTexture()->Height() == 32,
        "a loaded paint resampled to the piece's size");
  return 0;
}
