// Assets loaded by key, asynchronously: content registers an asset (a template, a data asset)
// under a key; a load resolves it over the next frames and reports success or the reason it
// failed. The registry belongs to the current world, like the assets themselves.
//
//   auto load = KeyedAssets::LoadAsync("Level3");
//   std::function<bool()> done = [load] { return load->IsDone(); };
//   co_await WaitUntil(done);  // A lambda written in the co_await itself trips g++ 12.
//   if (!load->Succeeded()) Log::Error(load->Error());
//   Template* level = load->ResultAs<Template>();
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/asset.hpp"
#include "engine/core/object.hpp"

namespace Engine {

// One load. Main thread only; its fields change only inside the frame loop.
class KeyedAssetLoad {
 public:
  const std::string& Key() const { return key_; }
  // 0 while waiting, 1 once done (either way).
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool Succeeded() const { return done_ && error_.empty(); }
  // Empty unless the load failed.
  const std::string& Error() const { return error_; }
  // The loaded asset; null before the load is done, after a failure, or once the asset is gone.
  Asset* Result() const { return result_.Get(); }
  template <class T>
  T* ResultAs() const {
    return dynamic_cast<T*>(Result());
  }

  // Called once on the main thread when the load ends, successfully or not.
  std::function<void(const KeyedAssetLoad&)> completed;

 private:
  friend struct KeyedAssetsModule;
  friend class KeyedAssets;
  std::string key_;
  float progress_ = 0.0f;
  float elapsed_ = 0.0f;
  float seconds_ = 0.0f;
  bool done_ = false;
  std::string error_;
  Ref<Asset> result_;
};

class KeyedAssets {
 public:
  // Registers `asset` under `key`, replacing an earlier registration of the key.
  static void Register(std::string key, Asset* asset);
  static void Unregister(std::string_view key);
  static bool Contains(std::string_view key);
  // Seconds of real time a load of this key takes (0 by default: it ends on the next frame).
  static void SetLoadSeconds(std::string_view key, float seconds);
  // Makes loads of this key fail with `reason` (a missing bundle, a broken download); an empty
  // reason lets them succeed again.
  static void SetFailure(std::string_view key, std::string reason);

  // Starts a load; it always ends on a later frame, never inside this call. A key nobody
  // registered, an asset destroyed since, or a failure set for the key ends it with an error.
  static std::shared_ptr<KeyedAssetLoad> LoadAsync(std::string_view key);
  // Loads started and not yet ended.
  static int PendingCount();
};

}  // namespace Engine
