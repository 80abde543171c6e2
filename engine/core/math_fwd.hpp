// Forward declarations of the math types for headers that only pass them along.
#pragma once

namespace Engine {
struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;
struct Matrix4x4;
struct Color;
struct Rect;
}  // namespace Engine
