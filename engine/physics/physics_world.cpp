// The physics module: the registry of colliders and bodies, ray queries over cached world boxes,
// the fixed step (fall and rest), and pair tracking with its messages.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics_internal.hpp"

namespace Engine {

namespace detail {

namespace {

constexpr float kContactOffset = 0.01f;
constexpr float kGroundFriction =
    10.0f;  // Per second: sliding bodies stop within a fraction of a second.

PhysicsWorld::PairKey KeyOf(const Collider* a, const Collider* b) {
  int64_t x = a->GetInstanceID(), y = b->GetInstanceID();
  return x < y ? PhysicsWorld::PairKey{x, y} : PhysicsWorld::PairKey{y, x};
}

// Handlers on the collider's object, then on its attached body's object when that differs.
template <class Handler, class Call>
void Deliver(Collider& self, Call&& call) {
  GameObject* targets[2] = {self.GetGameObject(), nullptr};
  if (Rigidbody* body = self.GetAttachedRigidbody())
    if (body->GetGameObject() != targets[0]) targets[1] = body->GetGameObject();
  for (GameObject* go : targets) {
    if (go == nullptr) continue;
    std::vector<Ref<Behaviour>> receivers;
    for (const auto& c : go->Components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get());
          b != nullptr && dynamic_cast<Handler*>(b) != nullptr)
        receivers.emplace_back(b);
    for (const Ref<Behaviour>& r : receivers) {
      Behaviour* b = r.Get();
      if (b == nullptr || !b->IsActiveAndEnabled()) continue;
      try {
        call(*dynamic_cast<Handler*>(b));
      } catch (const std::exception& e) {
        Log::Error("Exception in a physics message to '" + b->GetName() + "': " + e.what());
      }
    }
  }
}

Vector3 VelocityOf(const Collider& c) {
  Rigidbody* body = c.GetAttachedRigidbody();
  return body != nullptr ? body->GetVelocity() : Vector3();
}

}  // namespace

void SendTrigger(Collider& self, Collider& other, Message m) {
  Deliver<ITriggerHandler>(self, [&](ITriggerHandler& h) {
    switch (m) {
      case Message::Enter:
        h.OnTriggerEnter(other);
        break;
      case Message::Stay:
        h.OnTriggerStay(other);
        break;
      case Message::Exit:
        h.OnTriggerExit(other);
        break;
    }
  });
}

void SendCollision(Collider& self, Collider& other, Message m) {
  Collision c;
  c.collider = &other;
  c.rigidbody = other.GetAttachedRigidbody();
  c.gameObject = other.GetGameObject();
  c.relativeVelocity = VelocityOf(self) - VelocityOf(other);
  Bounds a = self.GetBounds(), b = other.GetBounds();
  c.point = (Vector3::Max(a.Min(), b.Min()) + Vector3::Min(a.Max(), b.Max())) * 0.5f;
  Deliver<ICollisionHandler>(self, [&](ICollisionHandler& h) {
    switch (m) {
      case Message::Enter:
        h.OnCollisionEnter(c);
        break;
      case Message::Stay:
        h.OnCollisionStay(c);
        break;
      case Message::Exit:
        h.OnCollisionExit(c);
        break;
    }
  });
}

PhysicsWorld& PhysicsModule() {
  return World::Get().GetModule<PhysicsWorld>();
}

PhysicsWorld* FindPhysicsModule() {
  World* w = World::TryGet();
  return w != nullptr ? w->FindModule<PhysicsWorld>() : nullptr;
}

PhysicsWorld::PhysicsWorld() {
  systemId =
      World::Get().AddSystem(FramePhase::FixedStep, [this] { Step(Time::FixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
  if (World* w = World::TryGet()) w->RemoveSystem(systemId);
  for (Entry& e : entries)
    e.collider->index_ = -1;
}

void PhysicsWorld::AddCollider(Collider* c) {
  if (c->index_ >= 0) return;
  c->index_ = static_cast<int>(entries.size());
  entries.push_back({c, c->GetTransform(), c->IsMesh(), {}, ~0ull, ~0ull, nullptr, 0});
  boxes.resize(entries.size() * 6, 0.0f);
  if (c->IsMesh()) meshes.push_back(c);
  shapesDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (c->index_ < 0) return;
  size_t i = static_cast<size_t>(c->index_);
  entries[i] = entries.back();
  entries[i].collider->index_ = static_cast<int>(i);
  entries.pop_back();
  std::copy(boxes.end() - 6, boxes.end(), boxes.begin() + static_cast<long>(i * 6));
  boxes.resize(entries.size() * 6);
  c->index_ = -1;
  if (c->IsMesh()) meshes.erase(std::remove(meshes.begin(), meshes.end(), c), meshes.end());
  EndPairsOf(c);
}

void PhysicsWorld::AddBody(Rigidbody* b) {
  if (std::find(bodies.begin(), bodies.end(), b) != bodies.end()) return;
  bodies.push_back(b);
  ++bodyEpoch;
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
  bodies.erase(std::remove(bodies.begin(), bodies.end(), b), bodies.end());
  ++bodyEpoch;
}

void PhysicsWorld::RefreshEntry(Entry& e) {
  uint64_t v = e.transform->Version();
  uint64_t shape = e.mesh ? e.collider->ShapeVersion() : 0;
  if (v != e.version || shape != e.shapeVersion || shapesDirty) {
    e.bounds = e.collider->ComputeBounds();
    float* box = &boxes[static_cast<size_t>(e.collider->index_) * 6];
    Vector3 lo, hi;
    Grown(e.bounds.Min(), e.bounds.Max(), lo, hi);
    for (int k = 0; k < 3; ++k) {
      box[k] = lo[k];
      box[k + 3] = hi[k];
    }
    e.version = v;
    e.shapeVersion = shape;
    e.bodyEpoch = ~0ull;  // Moved: it may have a new parent too.
  }
  if (e.bodyEpoch != bodyEpoch) {
    e.body = e.collider->GetAttachedRigidbody();
    e.bodyEpoch = bodyEpoch;
  }
}

void PhysicsWorld::Refresh() {
  uint64_t changes = Transform::ChangeCount();
  if (changes == seenChangeCount && !shapesDirty) {
    bool meshChanged = false;
    for (const Collider* c : meshes)
      meshChanged =
          meshChanged || c->ShapeVersion() != entries[static_cast<size_t>(c->index_)].shapeVersion;
    if (!meshChanged) return;
  }
  for (Entry& e : entries)
    RefreshEntry(e);
  shapesDirty = false;
  seenChangeCount = changes;
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                           bool triggers, const Rigidbody* skipBody, bool refresh) {
  if (!(maxDistance >= 0.0f) || ray.direction.SqrMagnitude() < 0.5f) return false;
  if (refresh) Refresh();
  Vector3 invDir = detail::SafeInverse(ray.direction);
  float best = maxDistance;
  bool found = false;
  const size_t n = entries.size();
  const float* box = boxes.data();
  for (size_t i = 0; i < n; ++i, box += 6) {
    if (!RayHitsPackedBox(ray.origin, invDir, box, best)) continue;
    const Entry& e = entries[i];
    Collider* c = e.collider;
    if (!triggers && c->IsTrigger()) continue;
    if (skipBody != nullptr && e.body == skipBody) continue;
    if (!LayerMask::Contains(layerMask, c->GetGameObject()->GetLayer())) continue;
    RaycastHit h;
    if (c->RaycastShape(ray, best, h) && h.distance <= best) {
      best = h.distance;
      hit = h;
      found = true;
    }
  }
  return found;
}

void PhysicsWorld::Integrate(Rigidbody* body, float dt) {
  Vector3 v = body->velocity_;
  if (body->useGravity_) v += gravity * dt;
  if (body->drag_ > 0.0f) v *= 1.0f / (1.0f + body->drag_ * dt);
  Vector3 move = v * dt;

  // The body's own solid colliders, as one box.
  bool solid = false;
  Bounds own;
  for (const Entry& e : entries) {
    if (e.body != body || e.collider->IsTrigger()) continue;
    if (!solid)
      own = e.bounds;
    else
      own.Encapsulate(e.bounds);
    solid = true;
  }

  bool grounded = false;
  if (solid && move.y <= 0.0f) {
    // Probe down from mid-height at the centre and near the corners of the footprint.
    float reach = own.extents.y - move.y + kContactOffset;
    float support = -Physics::kInfinity;
    const float corners[5][2] = {
        {0, 0}, {-0.9f, -0.9f}, {0.9f, -0.9f}, {-0.9f, 0.9f}, {0.9f, 0.9f}};
    for (const auto& f : corners) {
      Vector3 from{own.center.x + move.x + f[0] * own.extents.x, own.center.y,
                   own.center.z + move.z + f[1] * own.extents.z};
      RaycastHit h;
      if (Raycast(Ray(from, Vector3::Down()), h, reach, Physics::kAllLayers, false, body, false))
        support = std::max(support, h.point.y);
    }
    float bottom = own.Min().y;
    if (bottom + move.y <= support + kContactOffset) {
      move.y = support - bottom;
      if (v.y < 0.0f) v.y = 0.0f;
      grounded = true;
    }
  }
  if (grounded) {
    float keep = std::max(0.0f, 1.0f - kGroundFriction * dt);
    v.x *= keep;
    v.z *= keep;
  }
  body->velocity_ = v;
  body->grounded_ = grounded;
  if (move.SqrMagnitude() > 0.0f) {
    Transform* t = body->GetTransform();
    t->SetPosition(t->GetPosition() + move);
    // Its own colliders moved with it; later bodies' probes must see them where they are now.
    for (Entry& e : entries)
      if (e.body == body) RefreshEntry(e);
  }
}

void PhysicsWorld::EndPairsOf(Collider* c) {
  std::vector<PairState> ended;
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->second.a == c || it->second.b == c) {
      ended.push_back(it->second);
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  for (const PairState& p : ended) {
    if (p.trigger) {
      SendTrigger(*p.a, *p.b, Message::Exit);
      SendTrigger(*p.b, *p.a, Message::Exit);
    } else {
      SendCollision(*p.a, *p.b, Message::Exit);
      SendCollision(*p.b, *p.a, Message::Exit);
    }
  }
}

void PhysicsWorld::FindPairs(std::vector<PairState>& replaced) {
  std::vector<ConvexShape> sa, sb;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& ea = entries[i];
    if (ea.body == nullptr) continue;
    for (size_t j = 0; j < entries.size(); ++j) {
      if (j == i) continue;
      const Entry& eb = entries[j];
      if (eb.body == ea.body) continue;
      if (eb.body != nullptr && j < i) continue;  // Body against body: seen once.
      bool trigger = ea.collider->IsTrigger() || eb.collider->IsTrigger();
      if (!trigger && ea.body->IsKinematic() && (eb.body == nullptr || eb.body->IsKinematic()))
        continue;
      if (ea.collider->IsMesh() && eb.collider->IsMesh()) continue;
      float margin = trigger ? 0.0f : kContactOffset;
      if (!BoxesOverlap(ea.bounds, eb.bounds, margin)) continue;
      sa.clear();
      sb.clear();
      Bounds region = ea.bounds;
      region.extents += Vector3(margin, margin, margin);
      ea.collider->CollectShapes(eb.bounds, sa);
      eb.collider->CollectShapes(region, sb);
      bool touching = false;
      for (const ConvexShape& x : sa) {
        for (const ConvexShape& y : sb)
          if (Overlap(x, y, margin)) {
            touching = true;
            break;
          }
        if (touching) break;
      }
      if (!touching) continue;
      PairKey key = KeyOf(ea.collider, eb.collider);
      auto it = pairs.find(key);
      if (it != pairs.end() && it->second.trigger != trigger) {
        replaced.push_back(it->second);
        pairs.erase(it);
        it = pairs.end();
      }
      if (it == pairs.end()) {
        PairState p;
        p.a = ea.collider;
        p.b = eb.collider;
        p.trigger = trigger;
        it = pairs.emplace(key, p).first;
      }
      it->second.step = stepCount;
    }
  }
}

void PhysicsWorld::Step(float dt) {
  ++stepCount;
  Refresh();
  std::vector<Ref<Rigidbody>> moving(bodies.begin(), bodies.end());
  for (const Ref<Rigidbody>& r : moving)
    if (Rigidbody* b = r.Get(); b != nullptr && !b->kinematic_) Integrate(b, dt);
  Refresh();

  std::vector<PairState> replaced;
  FindPairs(replaced);

  struct Event {
    PairKey key;
    PairState pair;
    Message message;
  };
  std::vector<Event> events;
  for (const PairState& p : replaced)
    events.push_back({KeyOf(p.a, p.b), p, Message::Exit});
  for (auto it = pairs.begin(); it != pairs.end();) {
    PairState& p = it->second;
    if (p.step == stepCount) {
      events.push_back({it->first, p, p.fresh ? Message::Enter : Message::Stay});
      p.fresh = false;
      ++it;
    } else {
      events.push_back({it->first, p, Message::Exit});
      it = pairs.erase(it);
    }
  }
  // Exits first, so a pair that changed kind ends before it begins again.
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    auto rank = [](Message m) { return m == Message::Exit ? 0 : (m == Message::Enter ? 1 : 2); };
    return rank(x.message) < rank(y.message);
  });
  // Handlers may disable colliders, which ends their pairs (with exits) at once; an enter or
  // stay is sent only while its pair still stands. Nothing is freed before the frame ends.
  auto stands = [&](const Event& e) {
    if (e.message == Message::Exit) return true;
    auto it = pairs.find(e.key);
    return it != pairs.end() && !e.pair.a->IsDestroyed() && !e.pair.b->IsDestroyed();
  };
  for (const Event& e : events) {
    Collider* a = e.pair.a;
    Collider* b = e.pair.b;
    if (!stands(e)) continue;
    if (e.pair.trigger)
      SendTrigger(*a, *b, e.message);
    else
      SendCollision(*a, *b, e.message);
    if (!stands(e)) continue;
    if (e.pair.trigger)
      SendTrigger(*b, *a, e.message);
    else
      SendCollision(*b, *a, e.message);
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Rigid bodies.

void Rigidbody::OnEnable() {
  detail::PhysicsModule().AddBody(this);
}

void Rigidbody::OnDisable() {
  if (detail::PhysicsWorld* p = detail::FindPhysicsModule()) p->RemoveBody(this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  grounded_ = false;
}

void Rigidbody::SetMass(float mass) {
  mass_ = mass > 1e-6f ? mass : 1e-6f;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      velocity_ += force * (Time::FixedDeltaTime() / mass_);
      break;
    case ForceMode::Acceleration:
      velocity_ += force * Time::FixedDeltaTime();
      break;
    case ForceMode::Impulse:
      velocity_ += force / mass_;
      break;
    case ForceMode::VelocityChange:
      velocity_ += force;
      break;
  }
}

Vector3 Rigidbody::GetPosition() const {
  return GetTransform()->GetPosition();
}

void Rigidbody::MovePosition(const Vector3& position) {
  GetTransform()->SetPosition(position);
}

// ---------------------------------------------------------------------------------------------
// Queries.

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  detail::PhysicsWorld* p = detail::FindPhysicsModule();
  if (p == nullptr) return false;
  return p->Raycast(ray, hit, maxDistance, layerMask, p->HitsTriggers(triggers));
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  if (direction.SqrMagnitude() < 1e-12f) return false;
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  detail::PhysicsWorld* p = detail::FindPhysicsModule();
  if (p == nullptr || !(maxDistance >= 0.0f) || ray.direction.SqrMagnitude() < 0.5f) return out;
  p->Refresh();
  bool hitTriggers = p->HitsTriggers(triggers);
  Vector3 invDir = detail::SafeInverse(ray.direction);
  const float* box = p->boxes.data();
  for (size_t i = 0; i < p->entries.size(); ++i, box += 6) {
    if (!detail::RayHitsPackedBox(ray.origin, invDir, box, maxDistance)) continue;
    const auto& e = p->entries[i];
    if (!hitTriggers && e.collider->IsTrigger()) continue;
    if (!LayerMask::Contains(layerMask, e.collider->GetGameObject()->GetLayer())) continue;
    RaycastHit h;
    if (e.collider->RaycastShape(ray, maxDistance, h)) out.push_back(h);
  }
  std::sort(out.begin(), out.end(),
            [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  detail::PhysicsWorld* p = detail::FindPhysicsModule();
  if (p == nullptr || radius < 0.0f) return out;
  p->Refresh();
  bool hitTriggers = p->HitsTriggers(triggers);
  detail::ConvexShape probe;
  probe.kind = detail::ConvexShape::Kind::Sphere;
  probe.a = center;
  probe.radius = radius;
  Bounds box(center, Vector3(radius, radius, radius) * 2.0f);
  std::vector<detail::ConvexShape> shapes;
  for (const auto& e : p->entries) {
    if (!detail::BoxesOverlap(box, e.bounds, 0.0f)) continue;
    if (!hitTriggers && e.collider->IsTrigger()) continue;
    if (!LayerMask::Contains(layerMask, e.collider->GetGameObject()->GetLayer())) continue;
    shapes.clear();
    e.collider->CollectShapes(box, shapes);
    for (const auto& s : shapes)
      if (detail::Overlap(probe, s, 0.0f)) {
        out.push_back(e.collider);
        break;
      }
  }
  return out;
}

Vector3 Physics::GetGravity() {
  return detail::PhysicsModule().gravity;
}
void Physics::SetGravity(const Vector3& gravity) {
  detail::PhysicsModule().gravity = gravity;
}
bool Physics::GetQueriesHitTriggers() {
  return detail::PhysicsModule().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
  detail::PhysicsModule().queriesHitTriggers = hit;
}
float Physics::GetContactOffset() {
  return detail::kContactOffset;
}
void Physics::Simulate(float seconds) {
  detail::PhysicsModule().Step(seconds);
}

}  // namespace Engine
