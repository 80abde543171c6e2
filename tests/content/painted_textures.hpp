// Every texture the signed-distance painter draws and a checksum of its pixels, shared by the test
// and the program that recorded the checksums from the earlier painter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/game/level_art.hpp"
#include "content/game/ui_art.hpp"
#include "content/game/workshop/workshop_art.hpp"
#include "content/game/workshop/workshop_data.hpp"
#include "engine/core/core.hpp"
#include "engine/render/render.hpp"

namespace TestSupport {

// FNV-1a over the size and the RGBA bytes.
inline uint64_t Checksum(const Engine::Texture2D& t) {
  uint64_t h = 1469598103934665603ull;
  const auto add = [&h](uint8_t b) {
    h ^= b;
    h *= 1099511628211ull;
  };
  for (int v : {t.Width(), t.Height()})
    for (int i = 0; i < 4; ++i)
      add(static_cast<uint8_t>(v >> (8 * i)));
  for (const Engine::Color32& p : t.Pixels()) {
    add(p.r);
    add(p.g);
    add(p.b);
    add(p.a);
  }
  return h;
}

// Every texture the signed-distance painters draw (the level art's, the workshop's, the UI's),
// by name. Needs a world (the cage).
inline std::vector<std::pair<std::string, std::shared_ptr<Engine::Texture2D>>> PaintedTextures() {
  namespace LA = Content::Level::Art;
  namespace WA = Content::Workshop::Art;
  std::vector<std::pair<std::string, std::shared_ptr<Engine::Texture2D>>> out;
  for (int k = 0; k < 5; ++k)
    out.push_back({"portrait " + std::to_string(k), LA::Portrait(k)->texture});
  out.push_back({"reticle", LA::Reticle()->texture});
  const Engine::Color a = Engine::Color::FromHex(0x2b5ea8), b = Engine::Color::FromHex(0xffd23f),
                      c(0.9f, 0.2f, 0.3f, 0.6f);
  for (const char* pattern : {"stripes", "dots", "checker", "zigzag", "camo", "flames"})
    out.push_back({std::string("stencil ") + pattern, LA::StencilTexture({pattern, a, b, c})});
  int id = 9000;  // Stickers are cached by id: ones of their own.
  for (const char* shape :
       {"star", "heart", "smile", "bolt", "skull", "flame", "crown", "paw", "gem", "number"}) {
    Content::Workshop::StickerType t;
    t.Id = id++;
    t.name = shape;
    t.shape = shape;
    t.text = "47";
    t.face = b;
    t.detail = Engine::Color::FromHex(0x1e1e24);
    out.push_back({std::string("sticker ") + shape, WA::StickerImage(t)});
  }
  namespace UA = Content::Game::Ui;
  for (int r : {8, 24})
    out.push_back({"rounded " + std::to_string(r), UA::Rounded(r)->texture});
  out.push_back({"circle", UA::Circle()->texture});
  out.push_back({"spinner arc", UA::SpinnerArc()->texture});
  out.push_back({"pill", UA::Pill(120, 40)->texture});
  out.push_back({"claw logo", UA::ClawLogo()->texture});
  Engine::GameObject* root = Engine::GameObject::Create("Root");
  LA::BuildCage(root->GetTransform(), {0, 0, 0}, 0.0f);
  for (const char* piece : {"CageMarker", "Sign"})
    if (Engine::Transform* t = root->GetTransform()->FindDeep(piece))
      out.push_back(
          {piece, t->GetComponent<Engine::MeshRenderer>()->GetSharedMaterial()->GetMainTexture()});
  return out;
}

}  // namespace TestSupport
