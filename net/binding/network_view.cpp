/*
 * Carries one entity's remote calls and observed state between the game and the room client. On
 * the owning machine lateUpdate packs the state and sends it at a limited rate; elsewhere
 * receiveState unpacks it into a target that update eases the pose towards. Both paths ask isMine
 * afresh, so a change of owner swaps the roles with no extra call. writeObservedState and
 * receiveState must keep the same field order, as the bytes carry no field names.
 */
#include "net/binding/network_view.h"

#include "engine/core/engine.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "net/binding/network_service.h"

namespace net {

namespace {
constexpr uint8_t kHasTransform = 1, kHasRigidbody = 2;
}

NetworkService* NetworkView::service() const { return NetworkService::of(engine()); }

// The client's table wins, since it follows ownership changes; owner_ only answers for a view the
// client does not know.
int32_t NetworkView::owner() const {
  if (NetworkService* s = service())
    if (auto st = s->client().view(viewId)) return st->owner;
  return owner_;
}

bool NetworkView::isMine() const {
  NetworkService* s = service();
  if (!s || !s->client().inRoom() || !networked()) return true;  // offline, everything here is this machine's
  const int32_t o = owner();
  return o == s->client().localNumber() || (o == kRoomOwner && s->client().isHost());
}

void NetworkView::onCreate() {
  if (NetworkService* s = service()) s->attach(*this);
}

void NetworkView::onDestroy() {
  if (NetworkService* s = service()) s->detach(*this);
}

bool NetworkView::rpc(const std::string& method, RpcTarget target, const engine::ValueArray& args) {
  NetworkService* s = service();
  const bool online = s && s->client().inRoom() && registered_;
  const int32_t me = online ? s->client().localNumber() : 0;
  if (target == RpcTarget::All) deliverCall(method, args, me);  // here first, inside this call
  if (!online) return target == RpcTarget::All;
  // Skip keeps the client from queueing a second local copy, as the call has already run here. A
  // call made by a receiver during that run is sent before this one.
  return s->client().rpc(viewId, method, args, target, LocalCopy::Skip);
}

bool NetworkView::requestOwnership() {
  NetworkService* s = service();
  return s && registered_ && s->client().requestOwnership(viewId);
}

bool NetworkView::transferOwnership(int32_t player) {
  NetworkService* s = service();
  return s && registered_ && s->client().transferOwnership(viewId, player);
}

void NetworkView::deliverCall(const std::string& method, const engine::ValueArray& args, int32_t sender) {
  if (!entity().activeInHierarchy()) return;  // an inactive entity receives nothing
  engine::CallInfo info;
  info.sender = sender;
  if (NetworkService* s = service()) info.sentAt = s->client().time();
  // Receivers are fixed first: a call may add or remove components.
  std::vector<engine::Ref<engine::Component>> targets;
  for (const auto& c : entity().components())
    if (c->methods() && c->methods()->find(method)) targets.push_back(engine::Ref(c));
  if (targets.empty()) {
    engine::log("remote call " + method + ": nothing on " + entity().path() + " receives it");
    return;
  }
  // An earlier receiver may have removed a later one, so each handle is resolved again just before
  // its call.
  for (const auto& t : targets)
    if (engine::Component* c = t.get(); c && !c->invoke(method, args, info))
      engine::log("remote call " + method + ": arguments do not fit on " + entity().path());
}

Bytes writeObservedState(engine::Entity& entity, bool transform, bool rigidbody) {
  Writer w;
  uint8_t flags = 0;
  // An entity without a body leaves the flag unset, so the reader does not expect six floats that
  // are not there.
  engine::Rigidbody* body = rigidbody ? entity.get<engine::Rigidbody>() : nullptr;
  if (transform) flags |= kHasTransform;
  if (body) flags |= kHasRigidbody;
  w.u8(flags);
  if (transform) {
    const engine::Vec3 p = entity.transform().position();
    const engine::Quat q = entity.transform().rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) w.f32(f);
  }
  if (body) {
    const engine::Vec3 v = body->velocity();
    const engine::Vec3 a = body->angularVelocity();
    for (float f : {v.x, v.y, v.z, a.x, a.y, a.z}) w.f32(f);
  }
  // The blobs carry no component name. They are matched by position alone, so both machines need
  // the same ObservedStream components in the same order.
  for (const auto& c : entity.components())
    if (auto* stream = dynamic_cast<ObservedStream*>(c.get())) {
      Writer part;
      stream->writeObserved(part);
      w.blob(part.bytes());
    }
  return w.take();
}

Bytes NetworkView::writeState() { return writeObservedState(entity(), observeTransform, observeRigidbody); }

void NetworkView::receiveState(const Bytes& state) {
  // A state still on its way when ownership came here must not pull the entity back.
  if (isMine()) return;
  Reader r(state);
  const uint8_t flags = r.u8();
  if (flags & kHasTransform) {
    targetPosition_ = {r.f32(), r.f32(), r.f32()};
    // The elements of a braced list are evaluated left to right, which keeps these reads in wire
    // order; plain function arguments would not promise that.
    targetRotation_ = engine::Quat{r.f32(), r.f32(), r.f32(), r.f32()}.normalized();
    hasTarget_ = r.ok();
  }
  engine::Vec3 velocity, angular;
  if (flags & kHasRigidbody) {
    velocity = {r.f32(), r.f32(), r.f32()};
    angular = {r.f32(), r.f32(), r.f32()};
    targetVelocity_ = velocity;
  }
  if (!r.ok()) return;
  if (flags & kHasRigidbody)
    if (auto* body = entity().get<engine::Rigidbody>(); body && !body->isKinematic) {
      body->setVelocity(velocity);
      body->setAngularVelocity(angular);
    }
  for (const auto& c : entity().components())
    if (auto* stream = dynamic_cast<ObservedStream*>(c.get())) {
      const Bytes part = r.blob(state.size());
      if (!r.ok()) return;
      // Each component reads from its own blob, so one that reads too little does not shift the
      // data of the next.
      Reader pr(part);
      stream->readObserved(pr);
    }
}

void NetworkView::update() {
  if (!hasTarget_ || isMine()) return;
  const float dt = time().deltaTime;
  // The target moves on with the velocity it was sent with.
  targetPosition_ += targetVelocity_ * dt;
  // At speed 15, a 0.02 s frame covers 0.3 of the remaining way; a 0.1 s frame gives 1.5, clamped
  // to 1, and lands on the target without overshooting.
  const float k = engine::clamp01(interpolationSpeed * dt);
  transform().setPosition(engine::lerp(transform().position(), targetPosition_, k));
  transform().setRotation(engine::slerp(transform().rotation(), targetRotation_, k));
}

void NetworkView::lateUpdate() {
  if (!(observeTransform || observeRigidbody) || sendRate <= 0 || !registered_ || !isMine()) return;
  NetworkService* s = service();
  if (!s || !s->client().inRoom()) return;
  const double now = time().unscaledTime;
  if (now < nextSend_) return;
  // Counted from now and not from the missed slot, so a long frame is not followed by a burst. At
  // rate 10 the next send is due 0.1 s later.
  nextSend_ = now + 1.0 / sendRate;
  // A state the others already have goes again only as a reminder: a sleeping car or
  // a player standing still costs next to nothing, and a lost update is repaired.
  Bytes state = writeState();
  if (state == lastSent_ && now < lastSentAt_ + kUnchangedStateInterval) return;
  s->client().sendObservedState(viewId, state);
  lastSent_ = std::move(state);
  lastSentAt_ = now;
}

}  // namespace net
