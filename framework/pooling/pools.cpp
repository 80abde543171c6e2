// Object pools.
#include "framework/pooling/pools.hpp"

#include <algorithm>

#include "engine/core/routine.hpp"
#include "engine/core/scene.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/debug/quillog.hpp"

namespace Quillmoor::ObjectPooling {

using DebugUtils::Quillog;
using Engine::GameObject;

namespace {

// Inactive ones included, in hierarchy order.
std::vector<Core::BaseMono*> FrameworkBehaviours(GameObject* go) {
  return go->GetComponentsInChildren<Core::BaseMono>(true);
}

}  // namespace

void Pools::Initialize() {
  if (initialized) return;
  initialized = true;
  waitPool.clear();
  activePool.clear();
  Container();
  for (const PoolData& data : poolDatas)
    for (int32_t i = 0; i < data.preSpawn; ++i)
      CreateNew(data.template_.Get());
}

Engine::Transform* Pools::Container() {
  if (Engine::Transform* t = container.Get()) return t;
  // Made again if something destroyed it, so parked instances never land in a scene.
  GameObject* go = GameObject::Create("Pool");
  go->DontDestroyOnLoad();
  container = go->GetTransform();
  return go->GetTransform();
}

void Pools::CreateNew(Engine::Template* tmpl) {
  if (tmpl == nullptr) {
    Quillog::LogError("Cannot create a pooled object: its template is missing");
    return;
  }
  GameObject* instance = tmpl->Instantiate();
  if (instance == nullptr) return;
  instance->AddComponent<PooledObjectId>()->template_ = tmpl;
  activePool.emplace_back(instance);
  DeSpawn(instance, false);
}

GameObject* Pools::Spawn(Engine::Template* tmpl, Engine::Transform* parent, bool initialize) {
  if (tmpl == nullptr) {
    Quillog::LogError("Cannot spawn: the template is missing");
    return nullptr;
  }
  if (!initialized) Initialize();
  auto& queue = waitPool[tmpl->GetInstanceID()];
  // Parked instances something else destroyed are dropped on the way.
  while (!queue.empty() && !queue.front())
    queue.pop_front();
  if (queue.empty()) CreateNew(tmpl);
  while (!queue.empty() && !queue.front())
    queue.pop_front();
  if (queue.empty()) return nullptr;
  GameObject* instance = queue.front().Get();
  queue.pop_front();

  if (parent != nullptr) {
    instance->GetTransform()->SetParent(parent);
  } else {
    instance->GetTransform()->SetParent(nullptr);
    Engine::SceneManager::MoveGameObjectToScene(instance, Engine::SceneManager::GetActiveScene());
  }
  instance->SetActive(true);
  if (initialize)
    for (Core::BaseMono* b : FrameworkBehaviours(instance))
      b->Initialize();
  activePool.emplace_back(instance);
  return instance;
}

void Pools::DeSpawn(GameObject* instance, bool destroy) {
  if (Engine::Object::IsNull(instance)) {
    Quillog::LogError("Cannot despawn: the object is missing or destroyed");
    return;
  }
  auto* id = instance->GetComponent<PooledObjectId>();
  if (id == nullptr) {
    Quillog::LogError(instance->GetName() + " is not a pooled object!");
    return;
  }
  auto active = std::find(activePool.begin(), activePool.end(), Engine::Ref<GameObject>(instance));
  if (active == activePool.end()) {
    Quillog::LogError(instance->GetName() + " is not in active pool!");
    return;
  }
  activePool.erase(active);
  Engine::Template* tmpl = id->template_.Get();
  auto& queue = waitPool[tmpl != nullptr ? tmpl->GetInstanceID() : 0];
  if (std::find(queue.begin(), queue.end(), Engine::Ref<GameObject>(instance)) != queue.end()) {
    Quillog::LogError(instance->GetName() + " is already pooled!");
    return;
  }
  for (Core::BaseMono* b : FrameworkBehaviours(instance))
    b->CleanUp();
  if (destroy) {
    Engine::Object::Destroy(instance);
    return;
  }
  instance->SetActive(false);
  instance->GetTransform()->SetParent(Container());
  queue.emplace_back(instance);
}

void Pools::DespawnAll() {
  std::vector<Engine::Ref<GameObject>> handedOut(activePool.begin(), activePool.end());
  for (const auto& ref : handedOut)
    if (GameObject* go = ref.Get()) DeSpawn(go, false);
  // Instances that went with their scene are forgotten.
  activePool.remove_if([](const Engine::Ref<GameObject>& ref) { return !ref; });
}

void Pools::DestroyAll() {
  for (auto& [tmpl, queue] : waitPool)
    for (const auto& ref : queue)
      Engine::Object::Destroy(ref.Get());
  waitPool.clear();
}

namespace {
Engine::Routine DespawnNextFrame(PooledParticleCallback* self) {
  co_await Engine::NextFrame();
  if (Pools* p = self->pools.Get()) p->DeSpawn(self->GetGameObject(), false);
}
}  // namespace

void PooledParticleCallback::OnParticleSystemStopped() {
  StartRoutine(DespawnNextFrame(this));
}

}  // namespace Quillmoor::ObjectPooling
