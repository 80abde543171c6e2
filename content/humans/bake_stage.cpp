// The bake tool's scene.
#include "content/humans/bake_stage.hpp"

#include "content/game/level_art.hpp"
#include "content/humans/baked_humans.hpp"
#include "content/humans/human_models.hpp"
#include "engine/camera/camera.hpp"

namespace Content::Humans {

using namespace Engine;

// Sets up what the bake tool draws: a camera, a light, an empty place for the rig and a preview
// mesh, with the baked twin added by a separate call. BuildBakeStage has to run first, since the
// twin is parented to the `rigPlace` it returns. The `compare` flag changes the camera, its
// background and whether the preview is shown. The twin takes its pose from baked data, and a null
// result tells the caller that there is none.
BakeStage BuildBakeStage(bool compare) {
  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag(Camera::kMainCameraTag);
  auto* camera = cameraObject->AddComponent<Camera>();
  camera->SetBackgroundColor(compare ? Color::White() : Color::FromHex(0x8fc6f0));
  // The rigs face +z, towards the camera.
  if (compare) {
    camera->SetFieldOfView(30.0f);
    cameraObject->GetTransform()->SetPosition({0, 1.0f, 6.5f});
    cameraObject->GetTransform()->SetEulerAngles({0, 180, 0});
  } else {
    cameraObject->GetTransform()->SetPosition({-0.9f, 1.2f, 5.5f});
    cameraObject->GetTransform()->LookAt(Vector3(-0.9f, 0.9f, 0));
  }
  GameObject* sun = GameObject::Create("Light");
  sun->GetTransform()->SetEulerAngles({45, -30, 0});
  sun->AddComponent<Light>();
  RenderSettings::SetAmbientColor(Color(0.5f, 0.5f, 0.55f));

  BakeStage stage;
  // Unturned: the rotation tool poses the rig in world space.
  stage.rigPlace = GameObject::Create("Rig Place")->GetTransform();
  GameObject* mirror = GameObject::Create("Mirror");
  mirror->GetTransform()->SetPosition({-1.8f, Level::Art::kWaistHeight, 0});
  stage.mirror = mirror->AddComponent<MeshFilter>();
  mirror->AddComponent<MeshRenderer>()->SetSharedMaterial(
      Material::Create("Preview", Color::FromHex(0xffd23f)));
  // `stage.mirror` is still set for the comparison, but its object is inactive, so no preview
  // appears beside the two poses.
  mirror->SetActive(!compare);
  return stage;
}

BakedAnimator* BuildBakedTwin(int kind, Transform* rigPlace) {
  BakedAnimationData* data = BakedData(kind);
  // Tested before anything is created, so a failed load leaves no half-built twin in the scene.
  if (data == nullptr) return nullptr;
  GameObject* twin = GameObject::Create("Baked " + Model(kind).name, rigPlace);
  // Raised by the same height as the rig's skin, whose mesh also has its origin at the waist.
  twin->GetTransform()->SetLocalPosition({0, Level::Art::kWaistHeight, 0});
  auto* filter = twin->AddComponent<MeshFilter>();
  auto* renderer = twin->AddComponent<MeshRenderer>();
  // Unlit, as the rig is drawn for the comparison: only the pose can differ.
  auto material = Material::Create("Baked " + Model(kind).name, Color::White(), false);
  material->SetVertexMode(VertexMode::BakedPositions);
  material->SetMainTexture(Model(kind).palette);
  renderer->SetSharedMaterial(material);
  auto* animator = twin->AddComponent<BakedAnimator>();
  animator->bakedData = data;
  animator->meshRenderer = renderer;
  animator->meshFilter = filter;
  animator->materials = {material};
  return animator;
}

}  // namespace Content::Humans
