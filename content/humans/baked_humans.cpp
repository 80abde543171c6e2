// The human models' bakes: the tool's set-up per model, the clip list format, and loading the
// committed bake into each world.
#include "content/humans/baked_humans.hpp"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <type_traits>

#include "content/data_files.hpp"
#include "content/humans/human_models.hpp"
#include "engine/core/asset.hpp"
#include "engine/core/log.hpp"
#include "engine/render/png_codec.hpp"
#include "framework/utils/json_field.hpp"
#include "game/baked_animation/transform_to_texture.hpp"

namespace Content::Humans {

using namespace Engine;
using nlohmann::ordered_json;

namespace {

// The clips that play slower than sampled: the humans walk at a tenth of a metre a second.
float ClipSpeed(const std::string& clip) {
  // The factor reaches the game through the clip list, so a change here shows only after a new
  // bake.
  return clip == kWalk ? 0.35f : 1.0f;
}

// The committed bake of one model, read once per process.
struct Loaded {
  // Set before the first attempt, so a failure is remembered too and is not logged again at each
  // call.
  bool tried = false;
  // Null until the whole bake has passed its checks; BakedData takes a null texture to mean that
  // loading failed.
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<Mesh> mesh;
  std::vector<ClipData> clips;
  float magnitude = 0.0f;
};

// Returns false so that a caller can set the message and leave in one statement. A null `error`
// drops the message.
bool Fail(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
  return false;
}

// Checks the bake against the model it claims to be and the texture it comes with.
bool Check(const ClipList& list, const HumanModel& model, const Texture2D& texture,
           std::string* error) {
  // The list format allows several characters, but Load uses only the first, so any other count is
  // refused.
  if (list.characters.size() != 1 || list.characters[0].dataName != model.name)
    return Fail(error, "it does not hold the one character '" + model.name + "'");
  const BakedCharacter& c = list.characters[0];
  if (texture.Width() != list.width || texture.Height() != list.height)
    return Fail(error, "the texture is " + std::to_string(texture.Width()) + "x" +
                           std::to_string(texture.Height()) + ", the list says " +
                           std::to_string(list.width) + "x" + std::to_string(list.height));
  // Each vertex has its own column, so a count above the width would point past the end of a row.
  if (c.vertexCount != model.mesh->VertexCount() || c.vertexCount > list.width)
    return Fail(error, std::to_string(c.vertexCount) + " vertices were baked, the model has " +
                           std::to_string(model.mesh->VertexCount()));
  // Written as a negated comparison because NaN fails `> 0`; the second test catches infinity.
  if (!(c.magnitude > 0.0f) || !std::isfinite(c.magnitude))
    return Fail(error, "the magnitude is not a positive number");
  if (c.clips.empty()) return Fail(error, "it has no clips");
  // Rows count from 0 and both ends are included: in a texture 64 rows high, the last row a clip
  // may end on is 63.
  for (const ClipData& clip : c.clips)
    if (clip.FrameStart() < 0 || clip.FrameEnd() < clip.FrameStart() ||
        clip.FrameEnd() >= list.height)
      return Fail(error, "the clip '" + clip.Name() + "' has rows outside the texture");
  return true;
}

// Returns a changeable reference so that ReloadBakes can empty a slot. The index is used as it is:
// callers pass 0 to kSpectator.
Loaded& Cached(int kind) {
  static Loaded loaded[kKindCount + 1];
  return loaded[kind];
}

// Goes from the clip list to the picture it names, then checks both against the model. The fields
// of `l` other than `tried` are filled only after that, so each early exit leaves an empty entry.
const Loaded& Load(int kind) {
  Loaded& l = Cached(kind);
  if (l.tried) return l;
  l.tried = true;
  const HumanModel& model = Model(kind);
  const std::string listName = ClipListFileName(model.name);
  auto fail = [&](const std::string& why) -> const Loaded& {
    Log::Error("The baked animation of '" + model.name + "' cannot be used (" + why +
               "); run app/bake to bake it again");
    return l;
  };
  std::optional<std::string> json = Data::BakedFile(listName);
  if (!json) return fail(listName + " is missing");
  ClipList list;
  std::string error;
  if (!ParseClipList(*json, &list, &error)) return fail(listName + ": " + error);
  std::optional<std::string> png = Data::BakedFile(list.texture);
  if (!png) return fail(list.texture + " is missing");
  // Straight from the decoder's picture: no texture of the planes is made on the way.
  std::optional<Png::Image> planes = Png::Decode(*png, Texture2D::kMaxDimension, &error);
  // A failed decode skips the conversion and also gives a null texture, so the single test below
  // covers both failures.
  std::shared_ptr<Texture2D> texture =
      planes ? PositionsFromPlanes(planes->rgba.get(), planes->width, planes->height, &error)
             : nullptr;
  if (!texture) return fail(list.texture + ": " + error);
  // Has to pass before the mesh and the bounds are made, since those use the vertex count and the
  // clips' rows without a further test here.
  if (!Check(list, model, *texture, &error)) return fail(error);
  // Neighbouring texels belong to different vertices and frames, so smooth filtering would blend
  // unrelated positions.
  texture->filter = FilterMode::Point;
  texture->wrap = WrapMode::Clamp;
  texture->name = list.texture;
  const BakedCharacter& c = list.characters[0];
  // Only the number of vertices matters here: it gives CreateUV2 a frame of the right size, with
  // no sampled pose in it.
  SampledMeshData::Frame columns;
  columns.vertices.resize(static_cast<size_t>(c.vertexCount));
  l.mesh = AnimationToTexture::CreateMesh(*model.mesh,
                                          AnimationToTexture::CreateUV2(columns, list.width),
                                          c.dataName, 1.0f, Vector3::Zero());
  // The drawn positions come from the texture and can leave the box of the mesh's own vertices, so
  // the bounds are taken from the baked poses.
  l.mesh->SetBounds(BakedAnimationData::PoseBounds(*texture, c.magnitude, c.clips, c.vertexCount));
  l.texture = texture;
  l.clips = c.clips;
  l.magnitude = c.magnitude;
  return l;
}

// Reads one required field. A missing key is an error like a wrong type, and `out` keeps its value
// when a number does not convert.
template <class T>
bool Read(const ordered_json& j, const char* key, T* out, std::string* error) {
  auto it = j.find(key);
  if (it == j.end()) return Fail(error, std::string("needs \"") + key + "\"");
  const std::string wrong = std::string("\"") + key + "\" has the wrong type";
  // A number out of the field's range does not convert: it is of the wrong type too.
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    // A bool counts as arithmetic in C++ but is its own type in JSON, so it takes the other branch
    // together with the strings.
    std::optional<T> n = Quillmoor::Utils::JsonNumber<T>(*it);
    if (!n) return Fail(error, wrong);
    *out = *n;
  } else {
    try {
      *out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
      return Fail(error, wrong);
    }
  }
  return true;
}

}  // namespace

// Pixel i of the texture is written to i, plane + i and 2 * plane + i. For a 2x2 texture a plane
// is 4 pixels, so pixel 1 goes to 1, 5 and 9 of a 2x6 picture. Alpha is not kept.
std::shared_ptr<Texture2D> PositionPlanes(const Texture2D& positions) {
  const int w = positions.Width(), h = positions.Height();
  auto planes = Texture2D::Create(w, 3 * h);
  std::vector<Color32>& out = planes->MutablePixels();
  const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
  for (size_t i = 0; i < plane; ++i) {
    const Color32 c = positions.Pixels()[i];
    out[i] = Color32(c.r, c.r, c.r, 255);
    out[plane + i] = Color32(c.g, c.g, c.g, 255);
    out[2 * plane + i] = Color32(c.b, c.b, c.b, 255);
  }
  planes->Apply();
  return planes;
}

// The inverse of PositionPlanes. It reads only the first byte of each grey pixel, since the other
// colour bytes repeat it, and sets alpha to 255.
std::shared_ptr<Texture2D> PositionsFromPlanes(const uint8_t* rgba, int width, int height,
                                               std::string* error) {
  const int w = width, h = height / 3;
  // A height of 0 divides by 3 without a remainder, so it needs the test on `h`.
  if (h == 0 || height % 3 != 0) {
    Fail(error, "the picture is " + std::to_string(w) + "x" + std::to_string(height) +
                    ", not three planes of the position texture");
    return nullptr;
  }
  auto positions = Texture2D::Create(w, h);
  std::vector<Color32>& out = positions->MutablePixels();
  // Both sides are widened before they are multiplied, so the product is not limited to the range
  // of an int.
  const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
  // With a plane of 4 pixels, pixel 1 takes its red from byte 4, its green from byte 20 and its
  // blue from byte 36.
  for (size_t i = 0; i < plane; ++i)
    out[i] = Color32(rgba[4 * i], rgba[4 * (plane + i)], rgba[4 * (2 * plane + i)], 255);
  positions->Apply();
  return positions;
}

std::shared_ptr<Texture2D> PositionsFromPlanes(const Texture2D& planes, std::string* error) {
  // Relies on Color32 being four bytes in the order red, green, blue, alpha.
  return PositionsFromPlanes(reinterpret_cast<const uint8_t*>(planes.Pixels().data()),
                             planes.Width(), planes.Height(), error);
}

std::string TextureFileName(const std::string& modelName) {
  const std::string_view path = AnimationToTexture::TEXTURE_PATH;
  // Keeps what follows the last slash. Without a slash, rfind gives npos, and npos + 1 wraps to 0,
  // which keeps the whole path.
  return std::string(path.substr(path.rfind('/') + 1)) + modelName + ".png";
}

std::string ClipListFileName(const std::string& modelName) {
  std::string name = TextureFileName(modelName);
  // Cuts the four characters of ".png", so the picture and its list differ only in their
  // extension.
  return name.replace(name.size() - 4, 4, ".json");
}

// The rig is built first because the baking tool and each rotation tool pose that same object. The
// rotation tools hang under the baking tool's object, the rig beside it.
AnimationToTexture* SetUpBake(int kind, Transform* parent, MeshFilter* mirror) {
  const HumanModel& model = Model(kind);
  GameObject* rig = BuildRig(model, parent);
  GameObject* go = GameObject::Create("Bake " + model.name, parent);
  auto* bake = go->AddComponent<AnimationToTexture>();
  bake->mirror = mirror;
  bake->appendName = model.name;
  AnimData anim;
  anim.dataName = model.name;
  anim.target = rig;
  // The last value marks the idle clip, compared by name.
  for (const auto& clip : model.clips)
    anim.clips.push_back({clip, ClipSpeed(clip->Name()), clip->Name() == kIdle});
  for (const RotationClip& r : model.rotations) {
    GameObject* turn = GameObject::Create("Turn " + r.name, go->GetTransform());
    auto* tool = turn->AddComponent<TransformToTexture>();
    tool->mirror = mirror;
    tool->dataName = r.name;
    tool->target = rig;
    tool->from = GameObject::Create("From", turn->GetTransform());
    tool->to = GameObject::Create("To", turn->GetTransform());
    tool->targetTo = GameObject::Create("Target To", turn->GetTransform());
    tool->clipFrom = r.clipFrom;
    tool->clipTo = r.clipTo;
    tool->duration = r.duration;
    // The tool's three helper objects are left unturned here; the start and end angles travel
    // beside the tool in this entry.
    anim.rotations.push_back({tool, r.fromEuler, r.toEuler});
  }
  bake->animDatas.push_back(std::move(anim));
  return bake;
}

// Fields are written in the order they are set, because ordered_json keeps it, so two bakes of the
// same data give text that compares line by line. Without a baked texture the size is written as 0
// by 0.
std::string ClipListJson(const AnimationToTexture& bake) {
  ordered_json out;
  out["about"] =
      "Written by app/bake: the clips of the position texture beside this file (its red, green "
      "and blue as grey planes one above the other; a row per sampled frame, a column per "
      "vertex). Bake again after changing a model or its clips.";
  out["texture"] = TextureFileName(bake.appendName);
  const std::shared_ptr<Texture2D>& texture = bake.BakedTexture();
  out["width"] = texture ? texture->Width() : 0;
  out["height"] = texture ? texture->Height() : 0;
  ordered_json characters = ordered_json::array();
  for (const AnimData& anim : bake.animDatas) {
    // A character that has not been baked has no clip data to list and is left out.
    if (anim.baked == nullptr) continue;
    ordered_json c;
    c["dataName"] = anim.dataName;
    c["vertexCount"] = anim.data.VertexCount();
    c["magnitude"] = anim.magnitude;
    ordered_json clips = ordered_json::array();
    for (const ClipData& clip : anim.baked->clipDatas)
      clips.push_back({{"name", clip.Name()},
                       {"duration", clip.Duration()},
                       {"frameStart", clip.FrameStart()},
                       {"frameEnd", clip.FrameEnd()},
                       {"speed", clip.Speed()},
                       {"loop", clip.Loop()},
                       {"isDefault", clip.IsDefault()}});
    c["clips"] = clips;
    characters.push_back(c);
  }
  out["characters"] = characters;
  return out.dump(2) + "\n";
}

bool ParseClipList(std::string_view text, ClipList* out, std::string* error) {
  // With exceptions turned off, broken text gives a discarded value, which the next test catches.
  ordered_json j = ordered_json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Fail(error, "not a JSON object");
  // Filled apart from `out`, so a list that fails halfway leaves the caller's value untouched.
  ClipList list;
  // The chain stops at the first failure, so `error` names the first bad field.
  if (!Read(j, "texture", &list.texture, error) || !Read(j, "width", &list.width, error) ||
      !Read(j, "height", &list.height, error))
    return false;
  // An empty list is accepted at this point; the demand for exactly one character is made in
  // Check.
  auto characters = j.find("characters");
  if (characters == j.end() || !characters->is_array())
    return Fail(error, "needs a \"characters\" list");
  for (const ordered_json& c : *characters) {
    if (!c.is_object()) return Fail(error, "a character is not an object");
    BakedCharacter character;
    if (!Read(c, "dataName", &character.dataName, error) ||
        !Read(c, "vertexCount", &character.vertexCount, error) ||
        !Read(c, "magnitude", &character.magnitude, error))
      return false;
    auto clips = c.find("clips");
    if (clips == c.end() || !clips->is_array())
      return Fail(error, "'" + character.dataName + "' needs a \"clips\" list");
    for (const ordered_json& clip : *clips) {
      if (!clip.is_object()) return Fail(error, "a clip is not an object");
      std::string name;
      float duration = 0, speed = 1;
      int frameStart = 0, frameEnd = 0;
      bool loop = false, isDefault = false;
      if (!Read(clip, "name", &name, error) || !Read(clip, "duration", &duration, error) ||
          !Read(clip, "frameStart", &frameStart, error) ||
          !Read(clip, "frameEnd", &frameEnd, error) || !Read(clip, "speed", &speed, error) ||
          !Read(clip, "loop", &loop, error) || !Read(clip, "isDefault", &isDefault, error))
        return false;
      character.clips.emplace_back(name, duration, frameStart, frameEnd, speed, loop, isDefault);
    }
    list.characters.push_back(std::move(character));
  }
  *out = std::move(list);
  return true;
}

// Looks in the world's assets first and in the process-wide cache second. Model and Load both
// clamp `kind`, so a value such as -3 gives the name and the bake of kind 0.
BakedAnimationData* BakedData(int kind) {
  const HumanModel& model = Model(kind);
  if (auto* existing = Assets::Find<BakedAnimationData>(model.name)) return existing;
  const Loaded& l = Load(std::clamp(kind, 0, kSpectator));
  if (!l.texture) return nullptr;
  auto* data = Assets::Create<BakedAnimationData>(model.name);
  data->SetData(l.mesh, l.texture, l.clips, l.magnitude);
  return data;
}

// Emptying a slot also clears `tried`, so a bake that failed before is read again, and its failure
// can be logged again.
void ReloadBakes() {
  for (int k = 0; k <= kSpectator; ++k)
    Cached(k) = Loaded();
}

std::shared_ptr<Material> BakedMaterial(const std::shared_ptr<Texture2D>& baked,
                                        const std::shared_ptr<Texture2D>& palette) {
  static std::map<std::pair<const Texture2D*, const Texture2D*>, std::shared_ptr<Material>> cache;
  // The lookup inserts a null pointer for a new pair, and the reference lets the code below fill
  // that entry in place. The key is the two addresses, so textures with equal pixels still get
  // separate materials.
  std::shared_ptr<Material>& m = cache[{baked.get(), palette.get()}];
  if (!m) {
    m = Material::Create("Baked " + (baked ? baked->name : std::string("?")), Color::White());
    m->SetVertexMode(VertexMode::BakedPositions);
    m->SetMainTexture(palette);
  }
  return m;
}

}  // namespace Content::Humans
