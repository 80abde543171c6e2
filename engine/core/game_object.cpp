// Game objects and components: creation, activity, lookups.
#include "engine/core/game_object.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world_internal.hpp"

namespace Engine {

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return CreateWithTransform(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateWithTransform(std::string name, Transform* parent,
                                            std::unique_ptr<Transform> transform) {
  WorldState& s = detail::S();
  if (parent != nullptr && parent->IsDestroyed()) {
    Log::Error("Cannot create '" + name + "' under a destroyed parent; it goes to the scene root");
    parent = nullptr;
  }
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* go = owned.get();
  s.objectIndex[go] = s.objects.size();
  s.objects.push_back(std::move(owned));
  go->transform_ = transform.get();
  transform->gameObject_ = go;
  go->components_.push_back(std::move(transform));
  go->dormant_ = s.buildDepth > 0 || (parent != nullptr && parent->GetGameObject()->dormant_);
  if (s.buildDepth > 0) s.built.push_back(go);
  if (parent != nullptr) {
    go->transform_->parent_ = parent;
    parent->children_.push_back(go->transform_);
    go->scene_ = parent->GetGameObject()->scene_;
    go->activeInHierarchy_ = parent->GetGameObject()->activeInHierarchy_;
    parent->OnChildrenChanged();
  } else {
    detail::AttachRoot(detail::DefaultScene(), go);
    go->activeInHierarchy_ = true;
  }
  go->transform_->OnAttached();
  return go;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component, uint8_t callbackMask) {
  WorldState& s = detail::S();
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  c->OnAttached();
  auto* b = dynamic_cast<Behaviour*>(c);
  if (b == nullptr) return;
  b->callbackMask_ = callbackMask;
  b->executionOrder_ = b->ExecutionOrder();
  b->sequence_ = ++s.behaviourSequence;
  if (dormant_ || !activeInHierarchy_ || IsDestroyed()) return;
  Ref<Behaviour> ref(b);
  b->awoken_ = true;
  detail::Guarded(b, "Awake", [b] { b->Awake(); });
  if (ref && b->enabled_ && activeInHierarchy_) detail::EnableBehaviour(b);
}

GameObject* GameObject::ParentObject() const {
  Transform* p = transform_->GetParent();
  return p != nullptr ? p->GetGameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  detail::RefreshActivity(this);
}

namespace {
uint64_t g_layerChanges = 0;
}  // namespace

void GameObject::SetLayer(int layer) {
  layer_ = layer;
  ++g_layerChanges;
}

uint64_t GameObject::LayerChangeCount() {
  return g_layerChanges;
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : transform_->Children())
    c->GetGameObject()->SetLayerRecursively(layer);
}

void GameObject::RequestDestroy() {
  // The subtree reads as destroyed at once; the callbacks and the freeing come at frame end.
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->MarkDestroyed();
    for (const auto& c : g->components_) {
      CoreAccess::MarkDestroyed(c.get());
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) detail::LeaveUpdateLists(b);
    }
    for (Transform* t : g->transform_->Children())
      stack.push_back(t->GetGameObject());
  }
  detail::S().destroyQueue.push_back({this, HandleSlot(), HandleGeneration()});
}

void GameObject::DontDestroyOnLoad() {
  if (transform_->GetParent() != nullptr) {
    Log::Warning("DontDestroyOnLoad only works for root objects; '" + GetName() + "' has a parent");
    return;
  }
  WorldState& s = detail::S();
  if (s.keptScene == nullptr) {
    auto scene = std::make_unique<Scene>();
    scene->name_ = "DontDestroyOnLoad";
    scene->loaded_ = true;
    scene->keepAcrossLoads_ = true;
    s.keptScene = scene.get();
    s.scenes.push_back(std::move(scene));
  }
  if (scene_ == s.keptScene) return;
  detail::DetachRoot(this);
  detail::AttachRoot(s.keptScene, this);
}

bool GameObject::IsKeptAcrossLoads() const {
  return scene_ != nullptr && scene_->keepAcrossLoads_;
}

std::vector<GameObject*> GameObject::AllObjects(bool includeInactive) {
  std::vector<GameObject*> out;
  for (auto& scene : detail::S().scenes) {
    if (!scene->IsLoaded()) continue;
    for (GameObject* root : scene->GetRootGameObjects()) {
      if (root->IsDestroyed()) continue;
      root->VisitTree(includeInactive, [&](const GameObject* g) {
        if (!g->IsDestroyed()) out.push_back(const_cast<GameObject*>(g));
        return true;
      });
    }
  }
  return out;
}

namespace {
GameObject* FindImpl(std::string_view nameOrPath, bool includeInactive) {
  size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (GameObject* go : GameObject::AllObjects(includeInactive))
      if (go->GetName() == nameOrPath) return go;
    return nullptr;
  }
  // A path: the first segment may name any object, the rest descend by name.
  std::string_view first = nameOrPath.substr(0, slash);
  std::string_view rest = nameOrPath.substr(slash + 1);
  for (GameObject* go : GameObject::AllObjects(includeInactive)) {
    if (go->GetName() != first) continue;
    Transform* t = go->GetTransform()->Find(rest);
    if (t != nullptr && !t->IsDestroyed() &&
        (includeInactive || t->GetGameObject()->ActiveInHierarchy()))
      return t->GetGameObject();
  }
  return nullptr;
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  return FindImpl(nameOrPath, false);
}

GameObject* GameObject::FindIncludingInactive(std::string_view nameOrPath) {
  return FindImpl(nameOrPath, true);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  for (GameObject* go : AllObjects(false))
    if (go->tag_ == tag) return go;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* go : AllObjects(false))
    if (go->tag_ == tag) out.push_back(go);
  return out;
}

std::string GameObject::GetPath() const {
  std::string path = GetName();
  for (Transform* p = transform_->GetParent(); p != nullptr; p = p->GetParent())
    path = p->GetName() + "/" + path;
  return path;
}

// ---------------------------------------------------------------------------------------------

Transform* Component::GetTransform() const {
  return gameObject_->GetTransform();
}

const std::string& Component::GetTag() const {
  return gameObject_->GetTag();
}

bool Component::CompareTag(const std::string& tag) const {
  return gameObject_->CompareTag(tag);
}

const std::string& Component::GetName() const {
  return gameObject_ != nullptr ? gameObject_->GetName() : Object::GetName();
}

void Component::SetName(std::string name) {
  if (gameObject_ != nullptr)
    gameObject_->SetName(std::move(name));
  else
    Object::SetName(std::move(name));
}

void Component::RequestDestroy() {
  if (gameObject_ != nullptr && gameObject_->GetTransform() == this) {
    Log::Error("Cannot destroy the transform of '" + gameObject_->GetName() +
               "'; destroy the object instead");
    return;
  }
  if (auto* b = dynamic_cast<Behaviour*>(this)) detail::LeaveUpdateLists(b);
  Object::RequestDestroy();
}

}  // namespace Engine
