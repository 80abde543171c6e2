// Scenes registered by name with a builder, loaded in the background with held activation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct CoreAccess;

class GameObject;
class Scene;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  const std::string& GetName() const { return name_; }
  // Loaded means activated: its objects are awake and findable.
  bool IsLoaded() const { return loaded_; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  int RootCount() const { return static_cast<int>(roots_.size()); }

 private:
  friend class World;
  friend struct CoreAccess;
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  std::string name_;
  bool loaded_ = false;
  bool keepAcrossLoads_ = false;  // The scene that holds objects kept across loads.
  std::vector<GameObject*> roots_;
};

// The progress of a background scene load.
class AsyncOperation {
 public:
  // 0 to 0.9 while loading; stays at 0.9 while activation is held back; 1 once activated.
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  // While false, the loaded scene waits at 0.9 instead of activating.
  bool AllowSceneActivation() const { return allowActivation_; }
  void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
  const std::string& SceneName() const { return sceneName_; }
  // Called once, right after the scene has activated.
  std::function<void()> completed;

 private:
  friend class World;
  friend struct CoreAccess;
  friend class SceneManager;
  std::string sceneName_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  float progress_ = 0.0f;
  float loadSeconds_ = 0.0f;
  float elapsed_ = 0.0f;
  bool allowActivation_ = true;
  bool built_ = false;
  bool done_ = false;
  Scene* scene_ = nullptr;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // Registers a scene; the builder creates its objects when the scene loads.
  static void Register(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);
  // Seconds of real time a background load of this scene takes (0 by default: one frame).
  static void SetLoadSeconds(std::string_view name, float seconds);

  // Loads at the end of this frame. An unknown name logs an error and replaces nothing.
  static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads over the next frames; null (with an error logged) when the name is unknown.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys an additively loaded scene's objects and removes it.
  static bool UnloadScene(std::string_view name);

  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  static Scene* GetSceneByName(std::string_view name);
  // Moves a root object (with its subtree) into a loaded scene; an object with a parent, or an
  // unloaded scene, logs a warning and changes nothing.
  static bool MoveGameObjectToScene(GameObject* go, Scene* scene);
  // Loaded scenes in load order (the scene kept across loads is not counted).
  static int SceneCount();
  static Scene* GetSceneAt(int index);
  // Called after a scene has been activated.
  static int AddSceneLoadedListener(std::function<void(Scene&, LoadSceneMode)> listener);
  static void RemoveSceneLoadedListener(int id);
};

}  // namespace Engine
