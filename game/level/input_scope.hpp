// Aiming: one finger dragged across the screen turns the main camera within the level's pitch
// and yaw limits; dragging half the screen's height (width) turns it by the whole pitch (yaw)
// limit. Also the pointer-driven variant for a camera turned through a UI panel.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/event_system.hpp"
#include "engine/math/math.hpp"

namespace Velora {
class UIManager;
}

class InputScope : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Transform> cameraMain;
  float limitAnglesX = 30.0f;
  float limitAnglesY = 60.0f;
  float speedRotate = 1.0f;
  Engine::Vector3 mouseOffset;
  Engine::Vector3 rotation;
  Engine::Vector3 rotationCamera;
  Engine::Vector2 posOldMouse;
  Engine::Ref<Velora::UIManager> UIManager;
  bool multiTouch = false;

  void Start() override;
  void Update() override;

  void SetLimitAngles(int limitX, int limitY);
  // Restarts the drag from finger 0 where it is now and the camera's current angles.
  void SetBeganPos();
  // Modulo 360 keeping the dividend's sign, then into -180..180.
  static float RoundAngle(float angle);
  // A drag offset in pixels as (pitch, yaw) degrees for this screen.
  static Engine::Vector3 DragToAngles(const Engine::Vector3& offset, float limitX, float limitY,
                                      float speed, int screenWidth, int screenHeight);

 private:
  // Whether this finger's press was seen: one that went down while the aiming was off (during
  // the level's loading, say) starts its drag where it is first seen moving, not at a stale
  // start point.
  bool pressSeen_ = false;
};

namespace Velora {

class EventPoiter : public Engine::Behaviour,
                    public Engine::IPointerDownHandler,
                    public Engine::IPointerUpHandler {
 public:
  Engine::Ref<Engine::Transform> cameraMain;
  float limitAnglesX = 30.0f;
  float limitAnglesY = 60.0f;
  float speedRotate = 1.0f;
  Engine::Vector3 mouseOffset;
  Engine::Vector3 rotation;
  Engine::Vector3 rotationCamera;
  Engine::Vector3 posOldMouse;
  bool isRotate = false;

  void Update() override;
  void OnPointerDown(Engine::PointerEventData& data) override;
  void OnPointerUp(Engine::PointerEventData& data) override;
};

}  // namespace Velora
