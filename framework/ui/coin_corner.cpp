// Coin bursts into the corner counter and into any coin target.
#include "framework/ui/coin_corner.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/tween/tween.hpp"
#include "engine/ui/canvas.hpp"
#include "framework/debug/quillog.hpp"

namespace Quillmoor::UI {

using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;

namespace detail {

std::vector<CoinFlight> DrawBurst() {
  static std::mt19937 random{std::random_device{}()};
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  auto between = [](float a, float b) {
    return std::uniform_real_distribution<float>(a, b)(random);
  };
  std::vector<CoinFlight> flights(std::uniform_int_distribution<int>(5, 9)(random));
  for (CoinFlight& f : flights) {
    Vector2 p;
    do {
      p = {unit(random), unit(random)};
    } while (p.SqrMagnitude() > 1.0f);
    f.scatter = p;
    f.delay = between(0.3f, 0.7f);
    f.duration = between(0.5f, 1.0f);
  }
  return flights;
}

}  // namespace detail

namespace {

Vector3 Flat(Vector3 v) {
  v.z = 0.0f;
  return v;
}

// A coin of `coinTemplate` under `parent` at `origin`; null (logged) without a template.
Engine::GameObject* NewCoin(const Ref<Engine::Template>& coinTemplate, Engine::Transform* parent,
                            const Vector3& origin) {
  Engine::Template* t = coinTemplate.Get();
  if (t == nullptr) {
    DebugUtils::Quillog::LogError("A coin burst has no coin template");
    return nullptr;
  }
  Engine::GameObject* coin = t->Instantiate(parent);
  coin->GetTransform()->SetLocalScale(Vector3::One());
  coin->GetTransform()->SetLocalPosition(origin);
  return coin;
}

Engine::Tween MoveLocal(Engine::Transform* t, const Vector3& to, float seconds) {
  return Engine::TweenShortcuts::LocalMove(t, to, seconds);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CoinCorner

void CoinCorner::OnEnable() {
  if (Engine::RectTransform* r = rect.Get())
    r->SetAnchoredPosition({kHiddenX, r->GetAnchoredPosition().y});
}

void CoinCorner::OnChanged(const DataType::ShortDouble& value) {
  if (Engine::Text* t = text.Get()) t->SetText(value.ToString("0.#"));
  Engine::Canvas::ForceUpdateCanvases();
}

void CoinCorner::SlideTo(float x) {
  Engine::RectTransform* r = rect.Get();
  if (r == nullptr) return;
  Engine::Tweens::Kill(r);
  Ref<Engine::RectTransform> target = r;
  Engine::Tweens::To([target] { return target ? target->GetAnchoredPosition().x : 0.0f; },
                     [target](float v) {
                       if (target)
                         target->SetAnchoredPosition({v, target->GetAnchoredPosition().y});
                     },
                     x, kSlideSeconds)
      .SetTarget(r);
}

void CoinCorner::Show() {
  SlideTo(0.0f);
}

void CoinCorner::Hide() {
  SlideTo(kHiddenX);
}

void CoinCorner::FlyCoin(const std::shared_ptr<Events::FlyCoinData>& data) {
  if (!data) return;
  StartRoutine(Burst(data));
}

Engine::Routine CoinCorner::Burst(std::shared_ptr<Events::FlyCoinData> data) {
  co_await Engine::WaitForEndOfFrame();
  Engine::RectTransform* r = rect.Get();
  Engine::Transform* parent = r != nullptr ? r->GetParent() : nullptr;
  Engine::Transform* p = parent != nullptr ? parent->GetParent() : nullptr;
  if (p == nullptr) {
    DebugUtils::Quillog::LogError("CoinCorner '" + GetName() + "' needs its panel two levels deep");
    co_return;
  }
  Vector3 corners[4];
  r->GetWorldCorners(corners);
  const Vector3 destination = Flat(p->InverseTransformPoint((corners[0] + corners[1]) * 0.5f));
  const Vector3 origin = Flat(p->InverseTransformPoint({data->Position.x, data->Position.y, 0}));
  const std::vector<detail::CoinFlight> flights = detail::DrawBurst();
  auto completed = std::make_shared<size_t>(0);
  std::vector<Ref<Engine::GameObject>> coins;
  for (const detail::CoinFlight& f : flights) {
    Engine::GameObject* coin = NewCoin(flyCoinTemplate, p, origin);
    if (coin == nullptr) co_return;
    Engine::Transform* t = coin->GetTransform();
    Ref<Engine::GameObject> held = coin;
    const Vector3 out = origin + Vector3(f.scatter.x, f.scatter.y, 0) * detail::kScatter;
    MoveLocal(t, out, detail::kScatterSeconds)
        .SetEase(Engine::Ease::OutQuad)
        .OnComplete([held, destination, f, completed] {
          Engine::GameObject* c = held.Get();
          if (c == nullptr) {
            ++*completed;
            return;
          }
          MoveLocal(c->GetTransform(), destination, f.duration)
              .SetDelay(f.delay)
              .SetEase(Engine::Ease::InQuad)
              .OnComplete([held, completed] {
                if (Engine::GameObject* done = held.Get()) Engine::Object::Destroy(done);
                ++*completed;
              });
        });
    coins.push_back(held);
  }
  // A coin taken away by someone else (its scene unloading) counts as landed.
  const size_t count = flights.size();
  auto landed = [completed, count, coins] {
    return *completed >= count ||
           std::none_of(coins.begin(), coins.end(),
                        [](const Ref<Engine::GameObject>& c) { return c.Get() != nullptr; });
  };
  co_await Engine::WaitUntil(landed);
  if (data->OnCompleted) data->OnCompleted();
}

}  // namespace Quillmoor::UI

namespace Quillmoor::Scripts::Common {

using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;

void FlyCoinTarget::FlyCoin(const std::shared_ptr<Events::FlyCoinData>& data) {
  if (!data) return;
  if (routine_) StopRoutine(routine_);
  routine_ = StartRoutine(Burst(data));
}

Engine::Routine FlyCoinTarget::Burst(std::shared_ptr<Events::FlyCoinData> data) {
  co_await Engine::WaitForEndOfFrame();
  Engine::RectTransform* r = rect.Get();
  Engine::CanvasScaler* scaler =
      r != nullptr ? r->GetGameObject()->GetComponentInParent<Engine::CanvasScaler>() : nullptr;
  if (scaler == nullptr) {
    DebugUtils::Quillog::LogError("FlyCoinTarget '" + GetName() + "' is not under a scaled canvas");
    co_return;
  }
  Engine::Transform* container = scaler->GetTransform();
  Vector3 origin = container->InverseTransformPoint({data->Position.x, data->Position.y, 0});
  origin.z = 0.0f;
  const std::vector<UI::detail::CoinFlight> flights = UI::detail::DrawBurst();
  auto completed = std::make_shared<size_t>(0);
  Ref<FlyCoinTarget> self = this;
  Ref<Engine::Transform> home = container;
  for (const UI::detail::CoinFlight& f : flights) {
    Engine::Template* t = flyCoinTemplate.Get();
    if (t == nullptr) {
      DebugUtils::Quillog::LogError("FlyCoinTarget '" + GetName() + "' has no coin template");
      co_return;
    }
    Engine::GameObject* coin = t->Instantiate(container);
    if (auto* own = coin->GetComponent<Engine::Canvas>()) own->SetOverrideSorting(true);
    flyCoins.emplace_back(coin);
    Engine::Transform* ct = coin->GetTransform();
    ct->SetLocalScale(Vector3::One());
    ct->SetLocalPosition(origin);
    Ref<Engine::GameObject> held = coin;
    const Vector3 out = origin + Vector3(f.scatter.x, f.scatter.y, 0) * UI::detail::kScatter;
    Engine::TweenShortcuts::LocalMove(ct, out, UI::detail::kScatterSeconds)
        .SetEase(Engine::Ease::OutQuad)
        .SetTarget(this)
        .OnComplete([self, held, home, f, completed] {
          FlyCoinTarget* target = self.Get();
          Engine::GameObject* c = held.Get();
          if (target == nullptr || c == nullptr) return;
          const Vector3 start = c->GetTransform()->GetLocalPosition();
          Engine::Tweens::Value(
              0.0f, 1.0f, f.duration,
              [self, held, home, start](float p) {
                FlyCoinTarget* tg = self.Get();
                Engine::GameObject* coin = held.Get();
                Engine::RectTransform* r = tg != nullptr ? tg->rect.Get() : nullptr;
                if (coin == nullptr || r == nullptr || !home) return;
                Vector3 corners[4];
                r->GetWorldCorners(corners);
                const Vector3 dest = home->InverseTransformPoint((corners[0] + corners[2]) * 0.5f);
                const float k = std::clamp(p, 0.0f, 1.0f);
                Vector3 at = start + (dest - start) * k;
                at.z = start.z * (1.0f - k);
                coin->GetTransform()->SetLocalPosition(at);
              })
              .SetDelay(f.delay)
              .SetEase(Engine::Ease::InQuad)
              .SetTarget(target)
              .OnComplete([self, held, completed] {
                if (FlyCoinTarget* tg = self.Get())
                  std::erase_if(tg->flyCoins, [&held](const Ref<Engine::GameObject>& c) {
                    return c == held || !c;
                  });
                if (Engine::GameObject* done = held.Get()) Engine::Object::Destroy(done);
                ++*completed;
              });
        });
  }
  const size_t count = flights.size();
  auto landed = [completed, count] { return *completed >= count; };
  co_await Engine::WaitUntil(landed);
  routine_ = {};
  if (data->OnCompleted) data->OnCompleted();
}

void FlyCoinTarget::DoDisable() {
  if (routine_) StopRoutine(routine_);
  routine_ = {};
  Engine::Tweens::Kill(this);
  for (const Ref<Engine::GameObject>& coin : flyCoins)
    if (Engine::GameObject* c = coin.Get()) Engine::Object::Destroy(c);
  flyCoins.clear();
}

}  // namespace Quillmoor::Scripts::Common
