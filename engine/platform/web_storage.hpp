// The browser build's persistent-data directory: an in-memory folder backed by the browser's
// IndexedDB. web/pre.js mounts and loads it before main runs; this copies it back after changes.
#pragma once

#include <string>

namespace Engine::Platform {

// Where web/pre.js mounts the browser's storage (the two must agree).
inline constexpr const char* kWebDataDir = "/data";

// From now on every change that Files makes under `dataDir` (writes, renames, removals) is
// copied to the browser's storage soon after: once the current task has finished, so a whole
// atomic replacement goes together, and never two copies at once. A failure is logged.
void InstallWebStorageSync(const std::string& dataDir);

}  // namespace Engine::Platform
