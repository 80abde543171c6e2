// Data assets, templates and build scopes.
#include "engine/core/asset.hpp"

#include <unordered_set>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world_internal.hpp"

namespace Engine {

void Asset::RequestDestroy() {
  MarkDestroyed();
  detail::S().destroyQueue.push_back({this, HandleSlot(), HandleGeneration()});
}

Asset* Assets::Add(std::unique_ptr<Asset> asset) {
  WorldState& s = detail::S();
  Asset* raw = asset.get();
  s.assets.push_back(std::move(asset));
  s.assetList.push_back(raw);
  raw->OnAfterLoad();
  return raw;
}

std::vector<Asset*> Assets::FindAll(std::string_view name) {
  std::vector<Asset*> out;
  for (Asset* a : detail::S().assetList)
    if (!a->IsDestroyed() && a->GetName() == name) out.push_back(a);
  return out;
}

const std::vector<Asset*>& Assets::All() {
  return detail::S().assetList;
}

GameObject* Template::Instantiate(Transform* parent) const {
  if (!builder_) {
    Log::Error("Template '" + GetName() + "' has no builder; nothing was instantiated");
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    BuildScope scope;
    try {
      root = builder_(parent);
    } catch (const std::exception& e) {
      Log::Error("Instantiating template '" + GetName() + "' failed: " + e.what());
    }
    if (root != nullptr) root->SetName(GetName() + "(Clone)");
  }
  return root != nullptr && !root->IsDestroyed() ? root : nullptr;
}

GameObject* Template::Instantiate(const Vector3& position, const Quaternion& rotation,
                                  Transform* parent) const {
  GameObject* root = nullptr;
  {
    // Place the root before it wakes, as a template placed in the world would be.
    BuildScope scope;
    root = Instantiate(parent);
    if (root != nullptr) root->GetTransform()->SetPositionAndRotation(position, rotation);
  }
  return root;
}

Template* Template::Register(std::string name, Builder builder) {
  return Assets::Create<Template>(std::move(name), std::move(builder));
}

BuildScope::BuildScope() {
  ++detail::S().buildDepth;
}

BuildScope::~BuildScope() {
  WorldState& s = detail::S();
  if (--s.buildDepth > 0) return;
  CoreAccess::EndBuild();
}

void CoreAccess::EndBuild() {
  WorldState& s = detail::S();
  std::vector<GameObject*> built;
  built.swap(s.built);
  std::unordered_set<const GameObject*> set(built.begin(), built.end());
  std::vector<GameObject*> roots;
  for (GameObject* go : built) {
    if (go->IsDestroyed()) continue;
    // Objects of a scene that has not activated yet wake with that scene.
    if (go->scene_ != nullptr && !go->scene_->loaded_) continue;
    go->dormant_ = false;
    Transform* p = go->GetTransform()->GetParent();
    if (p == nullptr || set.find(p->GetGameObject()) == set.end()) roots.push_back(go);
  }
  detail::ActivateTrees(roots);
}

}  // namespace Engine
