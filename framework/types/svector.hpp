// Plain 2D and 3D vectors of floats for stored data, convertible to and from the engine's vectors.
#pragma once

#include "engine/math/math.hpp"

namespace Quillmoor::DataType {

struct SVector2 {
  float x = 0, y = 0;

  constexpr SVector2() = default;
  constexpr SVector2(float x_, float y_) : x(x_), y(y_) {}
  explicit constexpr SVector2(Engine::Vector2 v) : x(v.x), y(v.y) {}
  constexpr operator Engine::Vector2() const { return {x, y}; }  // NOLINT
  friend constexpr bool operator==(const SVector2&, const SVector2&) = default;
};

struct SVector3 {
  float x = 0, y = 0, z = 0;

  constexpr SVector3() = default;
  constexpr SVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  explicit constexpr SVector3(Engine::Vector3 v) : x(v.x), y(v.y), z(v.z) {}
  constexpr operator Engine::Vector3() const { return {x, y, z}; }  // NOLINT
  friend constexpr bool operator==(const SVector3&, const SVector3&) = default;
};

}  // namespace Quillmoor::DataType
