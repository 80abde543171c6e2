// The bake tool: samples every human model's clips, one sampled frame per displayed frame with
// the pose shown beside the rig, and writes each model's position texture and clip list into
// content/baked, where the game reads them (compiled in). With --compare it instead draws chosen
// poses of the committed bake twice, skinned on the CPU and from the texture by the shader, and
// saves both pictures, so the two can be checked against each other.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/host.hpp"
#include "content/humans/bake_stage.hpp"
#include "content/humans/baked_humans.hpp"
#include "content/humans/human_models.hpp"
#include "engine/core/core.hpp"
#include "engine/render/renderer.hpp"
#include "engine/skin/skinned_mesh.hpp"

namespace {

using namespace Engine;
namespace H = Content::Humans;

struct BakeOptions {
  App::Options host;
  std::string out = HG_SOURCE_DIR "/content/baked";
  std::string compareDir;
  std::vector<int> kinds;
};

const char* const kUsage =
    "Usage: %s [--out DIR] [--only NAME] [--headless] [--size WxH] [--compare DIR]\n"
    "Bakes the human models' clips into position textures and clip lists.\n"
    "  --out DIR      where the files go (default: the source tree's content/baked)\n"
    "  --only NAME    bake one model (Rainbow, Huggy, Willy, From, Toilet, Spectator); repeatable\n"
    "  --headless     no window: sample as fast as possible\n"
    "  --size WxH     the window's size (default 540x960)\n"
    "  --compare DIR  draw poses of the committed bake skinned and baked, as PNGs in DIR\n";

int KindByName(const std::string& name) {
  for (int k = 0; k <= H::kSpectator; ++k)
    if (H::Model(k).name == name) return k;
  return -1;
}

// Parses the command line; false with a message printed on a bad one.
bool Parse(int argc, char** argv, BakeOptions* o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--headless") {
      o->host.headless = true;
    } else if (a == "--out" && hasValue) {
      o->out = argv[++i];
    } else if (a == "--compare" && hasValue) {
      o->compareDir = argv[++i];
    } else if (a == "--only" && hasValue) {
      const int k = KindByName(argv[++i]);
      if (k < 0) {
        std::fprintf(stderr, "%s: no model is called '%s'\n", argv[0], argv[i]);
        return false;
      }
      o->kinds.push_back(k);
    } else if (a == "--size" && hasValue) {
      if (std::sscanf(argv[++i], "%dx%d", &o->host.width, &o->host.height) != 2 ||
          o->host.width <= 0 || o->host.height <= 0) {
        std::fprintf(stderr, "%s: --size wants WxH, not '%s'\n", argv[0], argv[i]);
        return false;
      }
    } else {
      std::fprintf(stderr, kUsage, argv[0]);
      return false;
    }
  }
  if (o->kinds.empty())
    for (int k = 0; k <= H::kSpectator; ++k)
      o->kinds.push_back(k);
  return true;
}

// Runs frames until `done` holds; false when the window closed first.
template <class F>
bool RunUntil(App::Host& host, World& world, F done) {
  while (!done())
    if (!host.Frame(world)) return false;
  return true;
}

// Packs a written PNG tighter with Debian's optipng when it is there (the same pixels in about
// half the bytes, which the browser downloads); the file as written stays otherwise.
void Optimise(const std::string& png) {
  std::vector<std::string> args = {"optipng", "-quiet", "-o2", png};
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  if (posix_spawnp(&pid, "optipng", nullptr, nullptr, argv.data(), environ) != 0 ||
      waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    Log::Warning("Bake: " + png + " is left as written (optipng is missing or failed)");
}

bool Bake(App::Host& host, World& world, const BakeOptions& o) {
  const H::BakeStage stage = H::BuildBakeStage(false);
  if (!Files::CreateDirectories(o.out)) {
    Log::Error("Bake: cannot make the directory '" + o.out + "'");
    return false;
  }
  for (int kind : o.kinds) {
    AnimationToTexture* bake = H::SetUpBake(kind, stage.rigPlace, stage.mirror);
    bake->Do();
    if (!RunUntil(host, world, [bake] { return bake->IsDone(); })) return false;
    const std::string& name = bake->appendName;
    std::string error;
    const std::string png = Files::Join(o.out, H::TextureFileName(name));
    const std::string json = Files::Join(o.out, H::ClipListFileName(name));
    if (!bake->BakedTexture() || !H::PositionPlanes(*bake->BakedTexture())->SavePNG(png, &error) ||
        !Files::WriteAtomically(json, H::ClipListJson(*bake), &error)) {
      Log::Error("Bake: cannot write the bake of " + name + ": " + error);
      return false;
    }
    Optimise(png);
    Log::Info("Baked " + name + ": " + png + " (" + std::to_string(bake->BakedTexture()->Width()) +
              "x" + std::to_string(bake->BakedTexture()->Height()) + "), " + json);
    for (Transform* child : stage.rigPlace->Children())
      Object::Destroy(child->GetGameObject());
    host.Frame(world);
  }
  return true;
}

// Saves the next drawn frame; false when it could not be saved.
bool Shoot(App::Host& host, World& world, const std::string& path) {
  bool finished = false, saved = false;
  Renderer::RequestScreenshot(path, [&](bool ok, const std::string&) {
    finished = true;
    saved = ok;
  });
  return RunUntil(host, world, [&] { return finished; }) && saved;
}

// For each model, a few rows of each clip, drawn skinned and baked at the same place.
bool Compare(App::Host& host, World& world, const BakeOptions& o) {
  const H::BakeStage stage = H::BuildBakeStage(true);
  if (!Files::CreateDirectories(o.compareDir)) return false;
  for (int kind : o.kinds) {
    const H::HumanModel& model = H::Model(kind);
    GameObject* rig = H::BuildRig(model, stage.rigPlace);
    // Unlit, like the baked copy.
    if (auto* skin = rig->GetComponentInChildren<SkinnedMeshRenderer>())
      skin->GetSharedMaterial()->SetLit(false);
    BakedAnimator* twin = H::BuildBakedTwin(kind, stage.rigPlace);
    if (twin == nullptr) return false;
    twin->Initialize();
    twin->CleanUp();  // Poses are set by hand below.
    for (const auto& clip : model.clips) {
      const ClipData* baked = twin->bakedData->GetClipData(clip->Name());
      if (baked == nullptr) return false;
      const int rows = baked->FrameEnd() - baked->FrameStart();
      for (int row : {0, rows / 3, (2 * rows) / 3}) {
        const float time = rows > 0 ? clip->Length() * static_cast<float>(row) / rows : 0.0f;
        const std::string stem =
            Files::Join(o.compareDir, model.name + "_" + clip->Name() + "_" + std::to_string(row));
        rig->SetActive(true);
        twin->GetGameObject()->SetActive(false);
        clip->SampleAnimation(*rig, time);
        if (!Shoot(host, world, stem + "_skinned.png")) return false;
        rig->SetActive(false);
        twin->GetGameObject()->SetActive(true);
        host.Frame(world);  // Drawn once, so the animator sees it in view.
        twin->Play(clip->Name(), 0.0f);
        twin->currentFrame = static_cast<float>(baked->FrameStart() + row);
        twin->UpdateAnimation();
        if (!Shoot(host, world, stem + "_baked.png")) return false;
      }
    }
    Object::Destroy(rig);
    Object::Destroy(twin->GetGameObject());
    host.Frame(world);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  BakeOptions o;
  if (!Parse(argc, argv, &o)) return App::kExitBadArguments;
  if (std::string error = App::ApplyOptions(o.host); !error.empty()) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return App::kExitBadArguments;
  }
  World world;
  App::Host host(o.host);
  if (std::string error; !host.Start(world, &error)) {
    std::fprintf(stderr, "%s: %s (try --headless)\n", argv[0], error.c_str());
    return 1;
  }
  const bool ok = o.compareDir.empty() ? Bake(host, world, o) : Compare(host, world, o);
  return ok ? 0 : 1;
}
