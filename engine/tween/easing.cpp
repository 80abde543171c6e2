// The standard easing curves (the usual Penner forms), 0..1 to 0..1.
#include <cmath>

#include "engine/tween/tween.hpp"

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

float Linear(float t) {
  return t;
}
float InSine(float t) {
  return 1.0f - std::cos(t * kPi * 0.5f);
}
float OutSine(float t) {
  return std::sin(t * kPi * 0.5f);
}
float InOutSine(float t) {
  return -0.5f * (std::cos(kPi * t) - 1.0f);
}
float InQuad(float t) {
  return t * t;
}
float OutQuad(float t) {
  return -t * (t - 2.0f);
}
float InOutQuad(float t) {
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * t * t;
  t -= 1.0f;
  return -0.5f * (t * (t - 2.0f) - 1.0f);
}
float InCubic(float t) {
  return t * t * t;
}
float OutCubic(float t) {
  t -= 1.0f;
  return t * t * t + 1.0f;
}
float InOutCubic(float t) {
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * t * t * t;
  t -= 2.0f;
  return 0.5f * (t * t * t + 2.0f);
}
float InQuart(float t) {
  return t * t * t * t;
}
float OutQuart(float t) {
  t -= 1.0f;
  return -(t * t * t * t - 1.0f);
}
float InOutQuart(float t) {
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * t * t * t * t;
  t -= 2.0f;
  return -0.5f * (t * t * t * t - 2.0f);
}
float InQuint(float t) {
  return t * t * t * t * t;
}
float OutQuint(float t) {
  t -= 1.0f;
  return t * t * t * t * t + 1.0f;
}
float InOutQuint(float t) {
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * t * t * t * t * t;
  t -= 2.0f;
  return 0.5f * (t * t * t * t * t + 2.0f);
}
float InExpo(float t) {
  return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}
float OutExpo(float t) {
  return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}
float InOutExpo(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
  return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}
float InCirc(float t) {
  return -(std::sqrt(std::max(0.0f, 1.0f - t * t)) - 1.0f);
}
float OutCirc(float t) {
  t -= 1.0f;
  return std::sqrt(std::max(0.0f, 1.0f - t * t));
}
float InOutCirc(float t) {
  t *= 2.0f;
  if (t < 1.0f) return -0.5f * (std::sqrt(std::max(0.0f, 1.0f - t * t)) - 1.0f);
  t -= 2.0f;
  return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - t * t)) + 1.0f);
}
float OutBounce(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}
float InBounce(float t) {
  return 1.0f - OutBounce(1.0f - t);
}
float InOutBounce(float t) {
  return t < 0.5f ? InBounce(t * 2.0f) * 0.5f : OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}
float InBack(float t) {
  return t * t * ((kBack + 1.0f) * t - kBack);
}
float OutBack(float t) {
  t -= 1.0f;
  return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
}
float InOutBack(float t) {
  t *= 2.0f;
  if (t < 1.0f) return 0.5f * (t * t * ((kBackInOut + 1.0f) * t - kBackInOut));
  t -= 2.0f;
  return 0.5f * (t * t * ((kBackInOut + 1.0f) * t + kBackInOut) + 2.0f);
}
// Elastic with amplitude 1 and period 0.3 (0.45 for in-out).
float InElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float p = 0.3f, s = p / 4.0f;
  t -= 1.0f;
  return -(std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p));
}
float OutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float p = 0.3f, s = p / 4.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) + 1.0f;
}
float InOutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const float p = 0.45f, s = p / 4.0f;
  t = t * 2.0f - 1.0f;
  if (t < 0.0f) return -0.5f * (std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p));
  return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / p) * 0.5f + 1.0f;
}

struct EaseEntry {
  EaseFunction fn;
  const char* name;
};

constexpr EaseEntry kEases[] = {
    {OutQuad, "Unset"},         {Linear, "Linear"},
    {InSine, "InSine"},         {OutSine, "OutSine"},
    {InOutSine, "InOutSine"},   {InQuad, "InQuad"},
    {OutQuad, "OutQuad"},       {InOutQuad, "InOutQuad"},
    {InCubic, "InCubic"},       {OutCubic, "OutCubic"},
    {InOutCubic, "InOutCubic"}, {InQuart, "InQuart"},
    {OutQuart, "OutQuart"},     {InOutQuart, "InOutQuart"},
    {InQuint, "InQuint"},       {OutQuint, "OutQuint"},
    {InOutQuint, "InOutQuint"}, {InExpo, "InExpo"},
    {OutExpo, "OutExpo"},       {InOutExpo, "InOutExpo"},
    {InCirc, "InCirc"},         {OutCirc, "OutCirc"},
    {InOutCirc, "InOutCirc"},   {InElastic, "InElastic"},
    {OutElastic, "OutElastic"}, {InOutElastic, "InOutElastic"},
    {InBack, "InBack"},         {OutBack, "OutBack"},
    {InOutBack, "InOutBack"},   {InBounce, "InBounce"},
    {OutBounce, "OutBounce"},   {InOutBounce, "InOutBounce"},
};

}  // namespace

EaseFunction GetEaseFunction(Ease ease) {
  auto i = static_cast<size_t>(ease);
  return i < sizeof(kEases) / sizeof(kEases[0]) ? kEases[i].fn : OutQuad;
}

const char* EaseName(Ease ease) {
  auto i = static_cast<size_t>(ease);
  return i < sizeof(kEases) / sizeof(kEases[0]) ? kEases[i].name : "Unset";
}

}  // namespace Engine
