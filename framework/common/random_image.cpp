// The random placeholder picture.
#include "framework/common/random_image.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"
#include "engine/render/texture.hpp"
#include "engine/services/services.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/utils/text_form.hpp"

namespace Quillmoor::Common {

void RandomImage::OnEnable() {
  rt = dynamic_cast<Engine::RectTransform*>(GetTransform());
  ra = GetComponent<Engine::RawImage>();
  Engine::RawImage* image = ra.Get();
  if (image == nullptr) return;
  image->SetColor(Engine::Color(0, 0, 0, 1));
  Engine::Vector2 size = rt ? rt->GetSize() : Engine::Vector2(0, 0);
  lastRequest_ = Url + Utils::Format("seed/{0}/{1}/{2}",
                                     static_cast<float>(Engine::Time::GetTime()), size.x, size.y);
  const uint64_t request = ++request_;
  if (!Engine::Services::IsHttpUrl(lastRequest_)) {
    if (!refusedLogged_) {
      refusedLogged_ = true;
      DebugUtils::Quillog::LogError("RandomImage on '" + GetName() +
                                    "': its address is not http or https and is not fetched");
    }
    Finish(request, false, std::string());
    return;
  }
  Engine::Ref<RandomImage> self = this;
  Engine::Services::WebDownload()->Get(
      lastRequest_, kMaxBytes, [self, request](Engine::Services::WebResult r) {
        Engine::MainThreadQueue::Post([self, request, r = std::move(r)] {
          if (RandomImage* image = self.Get()) image->Finish(request, r.ok, r.body);
        });
      });
}

void RandomImage::Finish(uint64_t request, bool ok, const std::string& body) {
  // Only the latest enabling's answer counts, and only while the picture is shown.
  if (request != request_ || !IsActiveAndEnabled()) return;
  Engine::RawImage* image = ra.Get();
  if (image == nullptr) return;
  if (ok) {
    if (auto texture = Engine::Texture2D::Decode(body, nullptr, kMaxDimension))
      image->SetTexture(std::move(texture));
  }
  image->SetColor(Engine::Color(1, 1, 1, 1));
}

}  // namespace Quillmoor::Common
