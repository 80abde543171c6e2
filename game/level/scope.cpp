// The shooting controller and its bullets.
#include "game/level/scope.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/input_scope.hpp"

using Engine::Quaternion;
using Engine::Vector3;

namespace {
constexpr float kNormalFov = 60.0f;
constexpr float kRayLength = 100.0f;

InputScope* AnyAiming() {
  return Engine::GameObject::FindObjectOfType<InputScope>(true);
}
}  // namespace

void Bullet::Start() {
  rig = GetComponent<Engine::Rigidbody>();
}

void Bullet::FixedUpdate() {
  if (Engine::Rigidbody* body = rig.Get()) body->SetVelocity(direction * m_Speed);
}

void Bullet::Initialized(const Vector3& dir, const Vector3& point) {
  direction = dir;
  hitPoint = point;
}

Engine::GameObject* Bullet::InstantiateVfxHitPoint(const Vector3& point) {
  Engine::Template* vfx = vfx_HitPoint.Get();
  if (vfx == nullptr) return nullptr;
  return vfx->Instantiate(point, Quaternion::Identity(), GetTransform()->GetParent());
}

void Bullet::OnTriggerEnter(Engine::Collider& other) {
  Velora::Human* human = other.GetComponentInParent<Velora::Human>();
  if (human == nullptr || !m_IsHitPoint || !m_IsTrigger) return;
  m_IsTrigger = false;
  InstantiateVfxHitPoint(hitPoint);
  human->TriggerBullet();
}

namespace Velora {

void Scope::Start() {
  if (Engine::Button* b = btn_Scope.Get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(this, [this] {
      isScope = true;
      if (Engine::Button* s = btn_Scope.Get()) s->GetGameObject()->SetActive(false);
    });
  }
  if (Engine::Button* b = btn_Attack.Get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener(this, [this] {
      if (maxTurn <= 0) return;
      isScope = false;
      Attack();
    });
  }
}

void Scope::Update() {
  Engine::Camera* camera = cameraMain.Get();
  if (camera == nullptr) return;
  const float k = Engine::Mathf::Clamp(Engine::Time::DeltaTime() * 30.0f, 0.0f, 1.0f);
  if (!isScope) {
    camera->SetFieldOfView(Engine::Mathf::Lerp(camera->GetFieldOfView(), kNormalFov, k));
    return;
  }
  if (Engine::GameObject* overlay = img_ScopeOverlay.Get()) overlay->SetActive(true);
  camera->SetFieldOfView(Engine::Mathf::Lerp(camera->GetFieldOfView(), scopedFOV, k));
  if (camera->GetFieldOfView() <= scopedFOV + 0.1f)
    if (Engine::GameObject* weapon = cameraHand.Get()) weapon->SetActive(false);
}

Bullet* Scope::CreateBullet() {
  Engine::Template* tmpl = bulletTemplate.Get();
  Engine::Transform* muzzle = posInstantiateBullet.Get();
  Engine::Camera* camera = cameraMain.Get();
  if (tmpl == nullptr || muzzle == nullptr || camera == nullptr) {
    Engine::Log::Error("The scope '" + GetName() + "' has no bullet template, muzzle or camera");
    return nullptr;
  }
  const Vector3 e = camera->GetTransform()->GetEulerAngles();
  Engine::GameObject* go =
      tmpl->Instantiate(muzzle->GetPosition(), Quaternion::Euler(e.x, e.y, 0.0f), GetTransform());
  return go != nullptr ? go->GetComponent<Bullet>() : nullptr;
}

void Scope::Attack() {
  if (Engine::Button* b = btn_Scope.Get()) b->GetGameObject()->SetActive(true);
  if (Engine::GameObject* overlay = img_ScopeOverlay.Get()) overlay->SetActive(false);
  if (Engine::GameObject* weapon = cameraHand.Get()) weapon->SetActive(true);
  --maxTurn;
  Engine::Camera* camera = cameraMain.Get();
  if (camera == nullptr) return;
  Engine::Transform* eye = camera->GetTransform();
  Engine::RaycastHit hit;
  if (!Engine::Physics::Raycast(eye->GetPosition(), eye->Forward(), hit, kRayLength,
                                Engine::Physics::kAllLayers)) {
    MoveBullet(eye->GetPosition() + eye->GetRotation() * Vector3(0, 0, kRayLength), nullptr);
    return;
  }
  Engine::GameObject* struck = hit.GetGameObject();
  Engine::Log::Info(struck->GetName());
  Human* human = struck->GetComponentInParent<Human>();
  if (human == nullptr) {
    MoveBullet(hit.point, nullptr);
    return;
  }
  GameManager* gm = GameManager::instance.Get();
  if (gm != nullptr && gm->GetCurrentHuman() < 2) {
    if (Bullet* bullet = CreateBullet()) SlowMotion(bullet, hit.point, human);
    return;
  }
  MoveBullet(hit.point, human);
}

void Scope::MoveBullet(const Vector3& point, Human* human) {
  Engine::Transform* muzzle = posInstantiateBullet.Get();
  if (muzzle == nullptr) return;
  const Vector3 start = muzzle->GetPosition();
  const float distance = Vector3::Distance(start, point);
  const Vector3 dir = distance > 0.00001f ? (point - start) / distance : Vector3::Zero();
  Bullet* bullet = CreateBullet();
  if (bullet == nullptr) return;
  bullet->Initialized(dir, point);
  const float flight = distance / bullet->speed() + 0.1f;
  Engine::Object::Destroy(bullet->GetGameObject(), flight + 0.2f);
  if (human == nullptr) return;
  bullet->SetIsHitPoint(true);
  StartRoutine(TriggerBullet(flight, bullet, point, human));
}

Engine::Routine Scope::TriggerBullet(float timeDestroy, Engine::Ref<Bullet> bullet, Vector3 point,
                                     Engine::Ref<Human> human) {
  while (timeDestroy > 0.0f) {
    timeDestroy -= Engine::Time::DeltaTime();
    co_await Engine::NextFrame();
  }
  Bullet* b = bullet.Get();
  Human* h = human.Get();
  if (b == nullptr || h == nullptr || !h->IsLive() || !b->isTrigger()) co_return;
  Engine::Log::Info("Miss");
  b->InstantiateVfxHitPoint(point);
  Engine::Object::Destroy(b->GetGameObject());
  h->TriggerBullet();
}

void Scope::SlowMotion(Bullet* bullet, const Vector3& point, Human* target) {
  Engine::Camera* camera = cameraMain.Get();
  Engine::Transform* weapon = hand.Get();
  if (camera == nullptr) return;
  if (weapon != nullptr) weapon->SetParent(GetTransform());
  if (Engine::GameObject* ui = canvas.Get()) ui->SetActive(false);
  bullet->SetIsTrigger(false);
  InputScope* aiming = AnyAiming();
  if (aiming != nullptr) aiming->SetEnabled(false);

  Engine::Transform* bulletT = bullet->GetTransform();
  Engine::GameObject* follower =
      Engine::GameObject::Create("Follower", GetTransform()->GetParent());
  follower->GetTransform()->SetPositionAndRotation(bulletT->GetPosition(), bulletT->GetRotation());

  Engine::Transform* eye = camera->GetTransform();
  const Vector3 eyePos = eye->GetPosition();
  const Quaternion eyeRot = eye->GetRotation();
  Engine::Ref<Engine::Transform> eyeParent = eye->GetParent();
  eye->SetParent(follower->GetTransform());
  eye->SetLocalRotation(Quaternion::Identity());

  Engine::Ref<Engine::Transform> followerT = follower->GetTransform();
  Engine::Ref<Engine::Transform> bulletRef = bulletT;
  Engine::Ref<Human> human = target;
  Engine::Ref<Bullet> shot = bullet;
  Engine::TweenShortcuts::Move(bulletT, point, 2.0f)
      .SetEase(Engine::Ease::InSine)
      .OnUpdate([followerT, bulletRef] {
        if (followerT && bulletRef) followerT->SetPosition(bulletRef->GetPosition());
      })
      .OnComplete([shot, human, point] {
        if (Bullet* b = shot.Get()) {
          b->InstantiateVfxHitPoint(point);
          Engine::Object::Destroy(b->GetGameObject(), 0.1f);
        }
        if (Human* h = human.Get()) h->TriggerBullet();
      });

  Engine::TweenShortcuts::LocalMove(eye, {0, 0, -6}, 1.5f).SetEase(Engine::Ease::InOutCubic);
  Engine::Ref<Engine::Transform> eyeRef = eye;
  Engine::Ref<Engine::Transform> weaponRef = weapon;
  Engine::Ref<InputScope> aimingRef = aiming;
  Engine::TweenShortcuts::Rotate(followerT.Get(), {30, 90, 0}, 1.5f)
      .SetEase(Engine::Ease::InCubic)
      .OnComplete([this, followerT, eyeRef, eyeParent, eyePos, eyeRot, weaponRef, aimingRef] {
        Engine::Transform* f = followerT.Get();
        Engine::Transform* e = eyeRef.Get();
        if (f == nullptr || e == nullptr) return;
        Engine::TweenShortcuts::LocalMove(e, {0, 0, -10}, 0.75f).SetEase(Engine::Ease::InSine);
        Engine::TweenShortcuts::Rotate(f, {25, 25, 0}, 1.0f)
            .SetEase(Engine::Ease::InSine)
            .OnComplete([this, followerT, eyeRef, eyeParent, eyePos, eyeRot, weaponRef, aimingRef] {
              Engine::Tweens::CreateSequence().AppendInterval(2.5f).AppendCallback(
                  [this, followerT, eyeRef, eyeParent, eyePos, eyeRot, weaponRef, aimingRef] {
                    if (Engine::Transform* e2 = eyeRef.Get()) {
                      e2->SetParent(eyeParent.Get());
                      e2->SetPositionAndRotation(eyePos, eyeRot);
                      if (Engine::Transform* w = weaponRef.Get()) w->SetParent(e2);
                    }
                    if (Engine::GameObject* ui = canvas.Get()) ui->SetActive(true);
                    if (Engine::Transform* f2 = followerT.Get())
                      Engine::Object::Destroy(f2->GetGameObject());
                    if (InputScope* a = aimingRef.Get()) a->SetEnabled(true);
                  });
            });
      });
}

}  // namespace Velora
