// The animation baking tool: sampling clips frame by frame, normalising the positions, and making
// the texture, the static meshes and the baked data.
#include "game/baked_animation/animation_to_texture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "game/baked_animation/transform_to_texture.hpp"

namespace {

std::string Format(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sampled frames.

void SampledMeshData::AddFrame(std::vector<Engine::Vector3> vertices) {
  if (!frames.empty() && frames.front().vertices.size() != vertices.size()) {
    Engine::Log::Error("Vertices length inconsistent " +
                       std::to_string(frames.front().vertices.size()) + " vs " +
                       std::to_string(vertices.size()));
    return;
  }
  frames.push_back({std::move(vertices)});
}

void SampledMeshData::Append(const SampledMeshData& other) {
  frames.insert(frames.end(), other.frames.begin(), other.frames.end());
}

float SampledMeshData::Normalized() {
  float lo = 0.0f, hi = 0.0f;
  bool any = false;
  for (const Frame& f : frames)
    for (const Engine::Vector3& v : f.vertices)
      for (int a = 0; a < 3; ++a) {
        lo = any ? std::min(lo, v[a]) : v[a];
        hi = any ? std::max(hi, v[a]) : v[a];
        any = true;
      }
  Engine::Log::Info("Min " + Format(lo) + ", Max " + Format(hi));
  bool belowMin = false, aboveMax = false;
  for (const Frame& f : frames)
    for (const Engine::Vector3& v : f.vertices)
      for (int a = 0; a < 3; ++a) {
        belowMin = belowMin || v[a] < lo;
        aboveMax = aboveMax || v[a] > hi;
      }
  if (belowMin) Engine::Log::Error("MINMIN");
  if (aboveMax) Engine::Log::Error("Max max");

  const float magnitude = 2.0f * std::max(std::fabs(lo), std::fabs(hi));
  std::vector<Frame> normalised;
  normalised.reserve(frames.size());
  bool wrong = false;
  for (const Frame& f : frames) {
    Frame n;
    n.vertices.reserve(f.vertices.size());
    for (const Engine::Vector3& v : f.vertices) {
      // All at the origin: nothing to scale, and no division by zero.
      const Engine::Vector3 p = magnitude > 0.0f ? v / magnitude + Engine::Vector3(0.5f, 0.5f, 0.5f)
                                                 : Engine::Vector3(0.5f, 0.5f, 0.5f);
      for (int a = 0; a < 3; ++a)
        wrong = wrong || p[a] < 0.0f || p[a] > 1.0f;
      n.vertices.push_back(p);
    }
    normalised.push_back(std::move(n));
  }
  if (wrong) Engine::Log::Error("Normalize wrong");
  frames = std::move(normalised);
  return magnitude;
}

// ---------------------------------------------------------------------------------------------
// Helpers shared with the rotation tool.

Engine::SkinnedMeshRenderer* FirstSkinnedRenderer(Engine::GameObject* target) {
  return target != nullptr ? target->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true)
                           : nullptr;
}

std::shared_ptr<Engine::Mesh> BakePreview(const Engine::SkinnedMeshRenderer& renderer,
                                          Engine::MeshFilter* mirror) {
  auto mesh = std::make_shared<Engine::Mesh>();
  renderer.BakeMesh(*mesh);
  if (mirror != nullptr) mirror->SetMesh(mesh);
  return mesh;
}

int NextClipRow(const std::vector<ClipData>& clipDatas, int prevOffset) {
  const int e = clipDatas.empty() ? prevOffset - 1 : clipDatas.back().FrameEnd();
  return e + 1;
}

// ---------------------------------------------------------------------------------------------
// The bake.

void AnimationToTexture::Do() {
  done_ = false;
  texture_.reset();
  StartRoutine(Sample());
}

Engine::Routine AnimationToTexture::SampleClip(AnimData& anim,
                                               Engine::SkinnedMeshRenderer& renderer,
                                               const AnimationClipData& entry, int prevOffset) {
  const Engine::AnimationClip& clip = *entry.clip;
  const float duration = clip.Length();
  const int frames = static_cast<int>(duration * static_cast<float>(framesPerSecond));
  const Engine::Quaternion turn = Engine::Quaternion::Euler(anim.rotOffset);
  for (int i = 0; i <= frames; ++i) {
    Engine::Log::Info("Bake clip " + clip.Name() + " - frame " + std::to_string(i) + "/" +
                      std::to_string(frames));
    if (Engine::GameObject* target = anim.target.Get()) {
      // A clip shorter than one frame is sampled once, at its start.
      const float time = frames > 0 ? duration / static_cast<float>(frames) * i : 0.0f;
      clip.SampleAnimation(*target, time);
    }
    std::shared_ptr<Engine::Mesh> pose = BakePreview(renderer, mirror.Get());
    std::vector<Engine::Vector3> vertices;
    vertices.reserve(pose->vertices.size());
    for (const Engine::Vector3& v : pose->vertices)
      vertices.push_back(turn * v * anim.scale + anim.posOffset);
    anim.data.AddFrame(std::move(vertices));
    co_await Engine::NextFrame();
  }
  const int first = NextClipRow(anim.clipDatas, prevOffset);
  anim.clipDatas.emplace_back(clip.Name(), duration, first, first + frames, entry.speed,
                              clip.IsLooping(), entry.isDefault);
}

Engine::Routine AnimationToTexture::Sample() {
  SampledMeshData total;
  int maxVertices = -1;
  std::vector<Engine::SkinnedMeshRenderer*> renderers;
  for (AnimData& anim : animDatas) {
    Engine::SkinnedMeshRenderer* renderer = FirstSkinnedRenderer(anim.target.Get());
    renderers.push_back(renderer);
    anim.clipDatas.clear();
    anim.data = SampledMeshData();
    if (renderer == nullptr) {
      Engine::Log::Error("Bake: '" + anim.dataName + "' has no skinned mesh renderer to sample");
      continue;
    }
    for (const AnimationClipData& entry : anim.clips) {
      if (!entry.clip) {
        Engine::Log::Error("Bake: '" + anim.dataName + "' lists a clip that is missing");
        continue;
      }
      co_await SampleClip(anim, *renderer, entry, static_cast<int>(total.frames.size()));
    }
    for (const RotationBake& rotation : anim.rotations) {
      TransformToTexture* r = rotation.tool.Get();
      if (r == nullptr || !r->target || !r->from || !r->to) continue;
      r->Pose();
      const Engine::Quaternion posed = r->target->GetTransform()->GetRotation();
      r->from->GetTransform()->SetRotation(posed * Engine::Quaternion::Euler(rotation.fromEuler));
      r->to->GetTransform()->SetRotation(posed * Engine::Quaternion::Euler(rotation.toEuler));
      co_await r->Sample(anim.data, anim.clipDatas, static_cast<int>(total.frames.size()));
    }
    anim.magnitude = anim.data.Normalized();
    total.Append(anim.data);
    maxVertices = std::max(maxVertices, anim.data.VertexCount());
    co_await Engine::NextFrame();
  }

  const int h = NextPowerOfTwo(static_cast<int>(total.frames.size()));
  const int w = NextPowerOfTwo(maxVertices);
  texture_ = CreateTexture(total, w, h);
  texture_->name = TexturePath();
  for (size_t i = 0; i < animDatas.size(); ++i) {
    AnimData& anim = animDatas[i];
    if (renderers[i] == nullptr || anim.data.frames.empty()) continue;
    const std::vector<Engine::Vector2> uv2 = CreateUV2(anim.data.frames.front(), w);
    std::shared_ptr<Engine::Mesh> mesh =
        CreateMesh(*renderers[i], uv2, anim.dataName, anim.meshScale, anim.rotOffset);
    anim.baked = Engine::Assets::Create<BakedAnimationData>(anim.dataName);
    if (!anim.clipDatas.empty()) anim.clipDatas.front().SetDefault(true);
    anim.baked->SetData(mesh, texture_, anim.clipDatas, anim.magnitude);
    mesh->SetBounds(BakedAnimationData::PoseBounds(*texture_, anim.magnitude, anim.clipDatas,
                                                   mesh->VertexCount()));
  }
  done_ = true;
  if (onDone) onDone(*this);
}

// ---------------------------------------------------------------------------------------------
// The products.

int AnimationToTexture::NextPowerOfTwo(int n) {
  int p = 1;
  while (p < n)
    p *= 2;
  return p;
}

std::shared_ptr<Engine::Texture2D> AnimationToTexture::CreateTexture(const SampledMeshData& data,
                                                                     int w, int h) {
  // Texels no frame writes stay black.
  auto texture = Engine::Texture2D::Create(w, h, Engine::Color32(0, 0, 0, 255));
  texture->filter = Engine::FilterMode::Point;
  texture->wrap = Engine::WrapMode::Clamp;
  for (size_t y = 0; y < data.frames.size() && static_cast<int>(y) < h; ++y) {
    const std::vector<Engine::Vector3>& vertices = data.frames[y].vertices;
    for (size_t x = 0; x < vertices.size() && static_cast<int>(x) < w; ++x) {
      const Engine::Vector3& v = vertices[x];
      texture->SetPixel(static_cast<int>(x), static_cast<int>(y),
                        Engine::Color32(Engine::Color(v.x, v.y, v.z, 1.0f)));
    }
  }
  texture->Apply();
  return texture;
}

std::vector<Engine::Vector2> AnimationToTexture::CreateUV2(const SampledMeshData::Frame& frame,
                                                           int w) {
  std::vector<Engine::Vector2> uv2;
  uv2.reserve(frame.vertices.size());
  for (size_t i = 0; i < frame.vertices.size(); ++i)
    uv2.emplace_back(static_cast<float>(static_cast<int>(i)) / static_cast<float>(w), 0.0f);
  return uv2;
}

std::shared_ptr<Engine::Mesh> AnimationToTexture::CreateMesh(
    const Engine::SkinnedMeshRenderer& renderer, const std::vector<Engine::Vector2>& uv2,
    const std::string& dataName, float meshScale, const Engine::Vector3& rotOffset) {
  if (!renderer.GetSharedMesh()) return std::make_shared<Engine::Mesh>();
  return CreateMesh(*renderer.GetSharedMesh(), uv2, dataName, meshScale, rotOffset);
}

std::shared_ptr<Engine::Mesh> AnimationToTexture::CreateMesh(
    const Engine::Mesh& rest, const std::vector<Engine::Vector2>& uv2, const std::string& dataName,
    float meshScale, const Engine::Vector3& rotOffset) {
  const Engine::Quaternion turn = Engine::Quaternion::Euler(rotOffset);
  auto mesh = std::make_shared<Engine::Mesh>();
  mesh->name = dataName + " baked mesh";
  mesh->vertices.reserve(rest.vertices.size());
  for (const Engine::Vector3& v : rest.vertices)
    mesh->vertices.push_back(turn * v * meshScale);
  for (const Engine::Vector3& n : rest.normals)
    mesh->normals.push_back(turn * n);
  mesh->uv = rest.uv;
  mesh->colors = rest.colors;  // Our meshes carry their colours per vertex.
  mesh->triangles = rest.triangles;
  mesh->uv2 = uv2;
  mesh->uv2.resize(mesh->vertices.size());
  mesh->MarkChanged();
  return mesh;
}
