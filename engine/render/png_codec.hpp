// PNG coding for textures: stb_image and stb_image_write, with stb_image held behind a check of
// our own, since its PNG reader trusts what a file declares. The check walks every chunk before
// stb_image sees a byte: each must lie within the file and pass its CRC, the header must be a
// valid PNG header within the size limit, and the file is handed on rebuilt from the chunks that
// make the picture (header, palette, transparency, and the image data joined into one chunk).
// Every allocation stb_image makes is then counted against what that header allows, so a stream
// that inflates past its picture fails instead of taking the memory. Only PNG is decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Png {

struct Image {
  int width = 0, height = 0;
  // Four bytes a pixel, bottom row first; the decoder's own memory, freed with the image.
  std::unique_ptr<uint8_t, void (*)(void*)> rgba{nullptr, nullptr};
};

// The picture in `bytes`, or nothing (with the reason in `error`) for bytes that are not a whole
// PNG no larger than `maxDimension` pixels a side.
std::optional<Image> Decode(std::string_view bytes, int maxDimension, std::string* error);

// PNG bytes of `rgba` (four bytes a pixel, bottom row first; written top row first, so the file
// shows it upright); empty for an empty picture.
std::string Encode(const uint8_t* rgba, int width, int height);

}  // namespace Engine::Png
