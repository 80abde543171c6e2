// The application's page on the platform's app store: its address is a setting (the store page
// pattern, filled with the application's identifier), opened through the platform's browser.
#pragma once

#include <string>

namespace Quillmoor::Utils {

class StoreUtils {
 public:
  // `storePageFormat` holds {0} where the identifier goes. Main thread only.
  static void Configure(std::string applicationIdentifier, std::string storePageFormat);
  // Empty until configured.
  static std::string StorePage();
  // Opens the store page; false (logged) when it is not configured or cannot be opened.
  static bool OpenStore();
};

}  // namespace Quillmoor::Utils
