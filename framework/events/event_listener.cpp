// Listener components.
#include "framework/events/event_listener.hpp"

#include <string>

namespace Quillmoor::Events::detail {

void WarnNoChannel(const Engine::Object& listener) {
  Engine::Log::Warning("Event listener on '" + listener.GetName() +
                       "' has no event channel set; it will not be called");
}

}  // namespace Quillmoor::Events::detail
