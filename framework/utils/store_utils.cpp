// The store page's address and its opening.
#include "framework/utils/store_utils.hpp"

#include "engine/core/application.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/utils/text_form.hpp"

namespace Quillmoor::Utils {

namespace {

struct Settings {
  std::string identifier;
  std::string format;
};

Settings& Store() {
  static Settings settings;
  return settings;
}

}  // namespace

void StoreUtils::Configure(std::string applicationIdentifier, std::string storePageFormat) {
  Store() = {std::move(applicationIdentifier), std::move(storePageFormat)};
}

std::string StoreUtils::StorePage() {
  const Settings& s = Store();
  if (s.identifier.empty() || s.format.empty()) return "";
  return Format(s.format, s.identifier);
}

bool StoreUtils::OpenStore() {
  const std::string page = StorePage();
  if (page.empty()) {
    DebugUtils::Quillog::LogError("StoreUtils: no store page is configured");
    return false;
  }
  return Engine::Application::OpenURL(page);
}

}  // namespace Quillmoor::Utils
