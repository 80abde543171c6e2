// A raw image that loads a placeholder picture from a random-image web service each time it is
// enabled: black while it waits, then the picture (or, offline or failing, the old texture) in
// white. The service's base address is a setting; only http and https addresses are fetched.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/ui/graphics.hpp"
#include "engine/ui/rect_transform.hpp"

namespace Quillmoor::Common {

class RandomImage : public Engine::Behaviour {
 public:
  // Answers larger than this are refused before decoding, as are pictures larger than
  // kMaxDimension on a side.
  static constexpr size_t kMaxBytes = 4u << 20;
  static constexpr int kMaxDimension = 2048;

  // The service's base address; "seed/{time}/{width}/{height}" is appended.
  std::string Url;
  Engine::Ref<Engine::RectTransform> rt;
  Engine::Ref<Engine::RawImage> ra;

  void OnEnable() override;

  // The address asked for at this enabling.
  const std::string& LastRequest() const { return lastRequest_; }

 private:
  void Finish(uint64_t request, bool ok, const std::string& body);
  std::string lastRequest_;
  uint64_t request_ = 0;
  bool refusedLogged_ = false;
};

}  // namespace Quillmoor::Common
