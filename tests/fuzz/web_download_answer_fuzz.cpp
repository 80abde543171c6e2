// Feeds arbitrary bytes as the answer of the web download to the random-image picture, the way
// a downloaded picture reaches the game: any answer leaves a picture on screen (the downloaded
// one within its size limit, or the one it had), never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/core.hpp"
#include "engine/render/texture.hpp"
#include "engine/services/services.hpp"
#include "engine/ui/graphics.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/common/random_image.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

// Answers every request at once with the bytes of the current input.
class Answer : public Engine::Services::IWebDownload {
 public:
  std::string body;
  void Get(std::string, size_t maxBytes,
           std::function<void(Engine::Services::WebResult)> done) override {
    Engine::Services::WebResult r;
    r.ok = body.size() <= maxBytes;
    r.status = 200;
    if (r.ok) r.body = body;
    done(std::move(r));
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::Setup();
  static auto answer = std::make_shared<Answer>();
  static Engine::World* world = [] {
    auto* w = new Engine::World();
    Engine::Services::SetWebDownload(answer);
    return w;
  }();
  static Engine::GameObject* go = [] {
    Engine::GameObject* g = Engine::GameObject::CreateWith<Engine::RectTransform>("Picture");
    g->SetActive(false);
    static_cast<Engine::RectTransform*>(g->GetTransform())->SetSizeDelta({300.0f, 200.0f});
    g->AddComponent<Engine::RawImage>();
    g->AddComponent<Quillmoor::Common::RandomImage>()->Url = "http://127.0.0.1:9/";
    return g;
  }();
  answer->body.assign(reinterpret_cast<const char*>(data), size);
  go->SetActive(true);
  world->RunFrames(1, 60.0f);
  go->SetActive(false);
  auto* raw = go->GetComponent<Engine::RawImage>();
  FuzzSupport::Check(raw->GetColor() == Engine::Color(1, 1, 1, 1), "the answer was handled");
  if (auto texture = raw->GetTexture())
    FuzzSupport::Check(texture->Width() <= Quillmoor::Common::RandomImage::kMaxDimension &&
                           texture->Height() <= Quillmoor::Common::RandomImage::kMaxDimension,
                       "a downloaded picture within its size limit");
  return 0;
}
