#pragma once
// Timed routines: coroutines started by a component. A routine runs at once up
// to its first wait, then resumes from the frame when its wait is over:
//
//   Routine Tempo() {
//     co_await waitSeconds(4);
//     ...
//   }
//   startRoutine(Tempo());
//
// Waits: scaled seconds, real seconds, the next frame, the next physics step,
// or a condition (checked once per frame). Routines stop when their entity
// becomes inactive or is destroyed, or when stopped, but not when their
// component is merely disabled.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct WaitRequest {
  enum class Kind : uint8_t { None, NextFrame, Seconds, RealSeconds, PhysicsStep, Until };
  Kind kind = Kind::None;
  double amount = 0.0;          // seconds, for the timed waits
  std::function<bool()> until;  // for Kind::Until
};

class Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(h_, {}); }
  bool valid() const { return static_cast<bool>(h_); }

 private:
  void reset() { if (h_) h_.destroy(); h_ = {}; }
  Handle h_;
};

// The awaitable behind every wait.
struct Wait {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(request); }
  void await_resume() const noexcept {}
};

inline Wait waitSeconds(double s) { return {{WaitRequest::Kind::Seconds, s, {}}}; }
inline Wait waitRealSeconds(double s) { return {{WaitRequest::Kind::RealSeconds, s, {}}}; }
inline Wait nextFrame() { return {{WaitRequest::Kind::NextFrame, 0, {}}}; }
inline Wait nextPhysicsStep() { return {{WaitRequest::Kind::PhysicsStep, 0, {}}}; }
inline Wait waitUntil(std::function<bool()> condition) { return {{WaitRequest::Kind::Until, 0, std::move(condition)}}; }

// Identifies a started routine, for stopping it. 0 is "none".
using RoutineId = uint64_t;

}  // namespace engine
