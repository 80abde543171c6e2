// Standard Base64 (RFC 4648 alphabet, "=" padding), as the preference store keeps binary values.
#pragma once

#include <string>
#include <string_view>

namespace Engine::Base64 {

std::string Encode(std::string_view bytes);
// False (and `out` unchanged) for text that is not standard padded Base64.
bool Decode(std::string_view text, std::string& out);

}  // namespace Engine::Base64
