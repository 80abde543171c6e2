// Object pools: instances of templates that are no longer needed are deactivated and parked
// under a hidden container kept across scene loads, and handed out again oldest first. The
// framework behaviours on an instance get Initialize at every spawn and CleanUp at every
// despawn. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "framework/core/base_so.hpp"

namespace Quillmoor::ObjectPooling {

class PoolData {
 public:
  Engine::Ref<Engine::Template> template_;
  int32_t preSpawn = 0;  // Instances created at Initialize.
};

// Marks an instance the pool made, and which template it came from.
class PooledObjectId : public Engine::Component {
 public:
  Engine::Ref<Engine::Template> template_;
};

class Pools : public Core::BaseSO {
 public:
  static constexpr const char* kCreateAssetMenu = "ObjectPooling/Pools";

  std::vector<PoolData> poolDatas;
  // Parked instances per template (by the template's instance id), oldest first.
  std::unordered_map<int64_t, std::deque<Engine::Ref<Engine::GameObject>>> waitPool;
  // Handed-out instances in hand-out order.
  std::list<Engine::Ref<Engine::GameObject>> activePool;
  Engine::Ref<Engine::Transform> container;
  bool initialized = false;

  // Once per load: the container "Pool" and the pre-spawned instances.
  void Initialize() override;

  // The oldest parked instance of `tmpl` (a new one when none is parked), under `parent` or,
  // without one, at the root of the active scene; active, and initialised when asked.
  Engine::GameObject* Spawn(Engine::Template* tmpl, Engine::Transform* parent = nullptr,
                            bool initialize = true);
  template <class T>
  T* Spawn(Engine::Template* tmpl, Engine::Transform* parent = nullptr, bool initialize = true) {
    Engine::GameObject* go = Spawn(tmpl, parent, initialize);
    return go != nullptr ? go->GetComponent<T>() : nullptr;
  }
  // Takes a handed-out instance back: cleaned up, then parked (or destroyed). Misuse is logged
  // and otherwise ignored.
  void DeSpawn(Engine::GameObject* instance, bool destroy = false);
  // Every handed-out instance, in hand-out order.
  void DespawnAll();
  // Destroys every parked instance and forgets the queues; handed-out ones stay.
  void DestroyAll();

  void OnAfterLoad() override { initialized = false; }

 private:
  void CreateNew(Engine::Template* tmpl);
  Engine::Transform* Container();
};

// Takes a particle effect's object back into the pool one frame after its particles stopped.
class PooledParticleCallback : public Engine::Behaviour {
 public:
  Engine::Ref<Pools> pools;

  // Called when the particle system on this object has stopped.
  void OnParticleSystemStopped();
};

}  // namespace Quillmoor::ObjectPooling
