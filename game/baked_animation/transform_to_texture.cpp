// The pose-rotation baking tool: posing the target and its references, then sampling the turn
// frame by frame into world-space positions.
#include "game/baked_animation/transform_to_texture.hpp"

#include "engine/core/log.hpp"

namespace {

void CopyPose(const Engine::Transform& source, Engine::GameObject* into) {
  if (into == nullptr) return;
  into->GetTransform()->SetPositionAndRotation(source.GetPosition(), source.GetRotation());
}

// Samples one end of the clip, its full length or time 0; a null object or clip leaves the pose as
// it is.
void PoseAt(Engine::GameObject* go, const std::shared_ptr<const Engine::AnimationClip>& clip,
            bool atEnd) {
  if (go != nullptr && clip) clip->SampleAnimation(*go, atEnd ? clip->Length() : 0.0f);
}

}  // namespace

void TransformToTexture::Pose() {
  Engine::GameObject* t = target.Get();
  Engine::SkinnedMeshRenderer* r = FirstSkinnedRenderer(t);
  if (r == nullptr) {
    Engine::Log::Error("Pose: '" + dataName + "' has no target with a skinned mesh renderer");
    return;
  }
  Engine::Transform* tt = t->GetTransform();
  tt->SetRotation(Engine::Quaternion::Inverse(r->GetTransform()->GetRotation()));
  // Read after the turn above, which can swing a renderer that sits off the target's pivot. A
  // renderer then at height 1 moves a target at 0.2 to -0.8.
  tt->SetPosition(tt->GetPosition() - r->GetTransform()->GetPosition());
  for (Engine::GameObject* copy : {from.Get(), to.Get(), targetTo.Get()})
    CopyPose(*tt, copy);
  for (Engine::GameObject* posed : {t, from.Get(), to.Get()})
    PoseAt(posed, clipFrom, true);
  PoseAt(targetTo.Get(), clipTo, false);
}

// Samples no clip itself, so the target must already hold its pose. Both references must outlive
// the routine, which spans many frames.
Engine::Routine TransformToTexture::Sample(SampledMeshData& data, std::vector<ClipData>& clipDatas,
                                           int prevOffset) {
  Engine::GameObject* t = target.Get();
  Engine::SkinnedMeshRenderer* r = FirstSkinnedRenderer(t);
  if (r == nullptr || !from || !to) {
    Engine::Log::Error("Bake: the rotation '" + dataName + "' needs a target, from and to");
    co_return;
  }
  // The fraction is dropped, and both ends are sampled: 0.5 s at 60 gives 30 steps and 31 rows.
  const int frames = static_cast<int>(duration * static_cast<float>(framesPerSecond));
  const Engine::Quaternion start = from->GetTransform()->GetRotation();
  const Engine::Quaternion end = to->GetTransform()->GetRotation();
  for (int i = 0; i <= frames; ++i) {
    Engine::Log::Info("Bake frame " + std::to_string(i) + "/" + std::to_string(frames));
    // With zero steps the single row takes the end rotation, and nothing is divided by zero.
    const float k = frames > 0 ? static_cast<float>(i) / static_cast<float>(frames) : 1.0f;
    t->GetTransform()->SetRotation(Engine::Quaternion::Slerp(start, end, k));
    std::shared_ptr<Engine::Mesh> pose = BakePreview(*r, mirror.Get());
    std::vector<Engine::Vector3> vertices;
    vertices.reserve(pose->vertices.size());
    // World positions carry the turn into the rows.
    for (const Engine::Vector3& v : pose->vertices)
      vertices.push_back(r->GetTransform()->TransformPoint(v));
    data.AddFrame(std::move(vertices));
    co_await Engine::NextFrame();
  }
  const int first = NextClipRow(clipDatas, prevOffset);
  // The last row is included: starting at 100, 30 steps fill rows 100 to 130.
  clipDatas.emplace_back(dataName, duration, first, first + frames, 1.0f, false, false);
}
