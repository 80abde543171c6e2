// Build-wide advertisement settings.
#include "framework/ads/mediation.hpp"

namespace Quillmoor::Ads {

namespace {
bool g_deviceBuild = false;
}

bool BuildSettings::IsDeviceBuild() {
  return g_deviceBuild;
}
void BuildSettings::SetDeviceBuild(bool deviceBuild) {
  g_deviceBuild = deviceBuild;
}

}  // namespace Quillmoor::Ads
