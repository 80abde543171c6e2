// Assets loaded by key: the per-world registry and the frame system that ends loads.
#include "engine/core/keyed_assets.hpp"

#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"

namespace Engine {

struct KeyedAssetsModule : WorldModule {
  struct Entry {
    Ref<Asset> asset;
    bool registered = false;
    float seconds = 0.0f;
    std::string failure;
  };

  KeyedAssetsModule() {
    system = World::Get().AddSystem(
        FramePhase::Input, [this] { Advance(); }, -500);
  }
  ~KeyedAssetsModule() override {
    if (World* w = World::TryGet()) w->RemoveSystem(system);
  }

  static KeyedAssetsModule& Get() { return World::Get().GetModule<KeyedAssetsModule>(); }

  Entry& At(std::string_view key) { return entries[std::string(key)]; }

  void Advance() {
    if (pending.empty()) return;
    // Loads started by a completion callback wait for the next frame.
    std::vector<std::shared_ptr<KeyedAssetLoad>> now;
    now.swap(pending);
    for (auto& load : now) {
      load->elapsed_ += Time::UnscaledDeltaTime();
      if (load->elapsed_ + 1e-6f < load->seconds_) {
        load->progress_ = load->seconds_ > 0.0f ? load->elapsed_ / load->seconds_ : 0.0f;
        if (load->progress_ > 0.99f) load->progress_ = 0.99f;
        pending.push_back(load);
        continue;
      }
      Finish(*load);
    }
  }

  void Finish(KeyedAssetLoad& load) {
    auto it = entries.find(load.key_);
    if (it == entries.end() || !it->second.registered) {
      load.error_ = "No asset is registered under the key '" + load.key_ + "'";
    } else if (!it->second.failure.empty()) {
      load.error_ = "Loading the asset keyed '" + load.key_ + "' failed: " + it->second.failure;
    } else if (!it->second.asset) {
      load.error_ = "The asset keyed '" + load.key_ + "' has been destroyed";
    } else {
      load.result_ = it->second.asset;
    }
    load.progress_ = 1.0f;
    load.done_ = true;
    if (!load.completed) return;
    auto callback = std::move(load.completed);
    load.completed = nullptr;
    try {
      callback(load);
    } catch (const std::exception& e) {
      Log::Error("Exception in the completion of the load of '" + load.key_ + "': " + e.what());
    }
  }

  std::unordered_map<std::string, Entry> entries;
  std::vector<std::shared_ptr<KeyedAssetLoad>> pending;
  int system = 0;
};

void KeyedAssets::Register(std::string key, Asset* asset) {
  auto& e = KeyedAssetsModule::Get().At(key);
  e.asset = asset;
  e.registered = true;
}

void KeyedAssets::Unregister(std::string_view key) {
  auto& m = KeyedAssetsModule::Get();
  auto it = m.entries.find(std::string(key));
  if (it == m.entries.end()) return;
  it->second.asset.Reset();
  it->second.registered = false;
}

bool KeyedAssets::Contains(std::string_view key) {
  auto& m = KeyedAssetsModule::Get();
  auto it = m.entries.find(std::string(key));
  return it != m.entries.end() && it->second.registered && it->second.asset;
}

void KeyedAssets::SetLoadSeconds(std::string_view key, float seconds) {
  KeyedAssetsModule::Get().At(key).seconds = seconds < 0.0f ? 0.0f : seconds;
}

void KeyedAssets::SetFailure(std::string_view key, std::string reason) {
  KeyedAssetsModule::Get().At(key).failure = std::move(reason);
}

std::shared_ptr<KeyedAssetLoad> KeyedAssets::LoadAsync(std::string_view key) {
  auto& m = KeyedAssetsModule::Get();
  auto load = std::make_shared<KeyedAssetLoad>();
  load->key_ = std::string(key);
  auto it = m.entries.find(load->key_);
  load->seconds_ = it != m.entries.end() ? it->second.seconds : 0.0f;
  m.pending.push_back(load);
  return load;
}

int KeyedAssets::PendingCount() {
  return static_cast<int>(KeyedAssetsModule::Get().pending.size());
}

}  // namespace Engine
