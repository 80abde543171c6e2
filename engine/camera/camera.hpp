// Cameras: perspective or orthographic projection, viewport, depth order, layer culling, clear
// settings, and the conversions between world, viewport and screen points.
//
// Screen points are pixels with the origin at the bottom left and y up. A screen or viewport
// point's z is the depth in world units in front of the camera. The camera uses its object's
// world position and rotation; the object's scale is ignored.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace Engine {

class Texture2D;

// What a camera clears before drawing: the colour and depth, only the depth (an overlay camera
// drawing over the ones below it), or nothing.
enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Behaviour {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The first enabled camera (by creation) on an active object tagged "MainCamera"; null when
  // there is none. Valid for this frame.
  static Camera* GetMain();
  // Enabled cameras on active objects in drawing order: depth, then creation.
  static std::vector<Camera*> GetAllCameras();

  // Projection.
  bool IsOrthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  // Vertical field of view in degrees, kept within 0.01 to 179.
  float GetFieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  // Half the vertical size of the orthographic view in world units.
  float GetOrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  float GetNearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance) { near_ = distance; }
  float GetFarClipPlane() const { return far_; }
  void SetFarClipPlane(float distance) { far_ = distance; }
  // Width over height: the pixel viewport's unless set.
  float GetAspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = 0.0f; }

  // Drawing order and content.
  float GetDepth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  int GetCullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  bool DrawsLayer(int layer) const;
  CameraClearFlags GetClearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  const Color& GetBackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(const Color& color) { backgroundColor_ = color; }

  // Render to texture: the camera draws into `texture` (made with RenderTexture::Create)
  // instead of the screen, before the screen's cameras, so what shows it in the same frame shows
  // this frame's picture. Its viewport and screen points are then the texture's pixels. Null
  // draws to the screen again.
  const std::shared_ptr<Texture2D>& GetTargetTexture() const { return targetTexture_; }
  void SetTargetTexture(std::shared_ptr<Texture2D> texture) { targetTexture_ = std::move(texture); }

  // The viewport as fractions of the screen (or the target texture; 0, 0, 1, 1 by default) and
  // in pixels.
  const Rect& GetRect() const { return rect_; }
  void SetRect(const Rect& normalized) { rect_ = normalized; }
  Rect GetPixelRect() const;
  int GetPixelWidth() const;
  int GetPixelHeight() const;

  // For the renderer: a GL view matrix (camera space looks down -z) and projection matrix
  // (depth -1 at the near plane, +1 at the far plane).
  Matrix4x4 GetWorldToCameraMatrix() const;
  Matrix4x4 GetProjectionMatrix() const;
  Matrix4x4 GetViewProjectionMatrix() const {
    return GetProjectionMatrix() * GetWorldToCameraMatrix();
  }

  // Conversions; z of the result or argument is the depth in front of the camera.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  Vector3 ScreenToViewportPoint(const Vector3& screen) const;
  Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
  // A ray from the near plane through the point: from the camera's position for a perspective
  // camera, along the forward direction for an orthographic one.
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ViewportPointToRay(const Vector3& viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Camera-space point (x right, y up, z forward) of a viewport point.
  Vector3 ViewportToCameraSpace(const Vector3& viewport) const;

  bool orthographic_ = false;
  float fieldOfView_ = 60.0f;
  float orthographicSize_ = 5.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float aspect_ = 0.0f;  // 0: from the viewport.
  float depth_ = 0.0f;
  int cullingMask_ = ~0;
  CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
  Color backgroundColor_ = Color(0.19f, 0.30f, 0.47f, 1.0f);
  Rect rect_ = Rect(0, 0, 1, 1);
  std::shared_ptr<Texture2D> targetTexture_;
};

}  // namespace Engine
