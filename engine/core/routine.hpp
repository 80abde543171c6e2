// Resumable routines as C++20 coroutines, started on a behaviour and resumed by the frame loop.
//
//   Routine Blink(Behaviour* self) {
//     co_await WaitForSeconds(0.5f);   // game time
//     co_await NextFrame();
//     co_await SubRoutine();           // runs inside this routine, returns when it ends
//   }
//   StartRoutine(Blink(this));
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/coroutine_compat.hpp"

namespace Engine {

class Behaviour;

namespace detail {
struct RoutineTask;
enum class WaitKind : uint8_t { None, Frame, Seconds, RealSeconds, Until, EndOfFrame, Task };
// Registers the wait of the task that is running now; called by the awaiters below.
void SetWait(RoutineTask* task, coro::coroutine_handle<> waiter, WaitKind kind, double seconds,
             std::function<bool()> condition, uint64_t otherTask);
}  // namespace detail

// The return type of a routine. Owns its coroutine until it is started or awaited.
class Routine {
 public:
  struct promise_type {
    detail::RoutineTask* task = nullptr;
    coro::coroutine_handle<> parent;  // The routine awaiting this one, if any.
    std::exception_ptr error;

    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
#if HG_SYMMETRIC_TRANSFER
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      coro::coroutine_handle<> await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
        if (h.promise().parent) return h.promise().parent;
        return coro::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
#else
    bool insideParentAwait = false;  // Started by the parent's await_suspend, still inside it.
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      // The parent goes on by itself when it is still inside its await_suspend; the parent may
      // destroy this frame, so nothing of it is touched after the resume.
      void await_suspend(coro::coroutine_handle<promise_type> h) noexcept {
        coro::coroutine_handle<> parent = h.promise().parent;
        if (parent && !h.promise().insideParentAwait) parent.resume();
      }
      void await_resume() noexcept {}
    };
#endif
    FinalAwaiter final_suspend() noexcept {
      return {};
    }
    void return_void() {}
    void unhandled_exception() {
      error = std::current_exception();
    }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool Valid() const {
    return static_cast<bool>(handle_);
  }
  Handle Release() {
    return std::exchange(handle_, {});
  }

  // Awaiting a routine runs it inside the awaiting one; its exception is rethrown there.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
#if HG_SYMMETRIC_TRANSFER
    template <class P>
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> parent) noexcept {
      child.promise().task = parent.promise().task;
      child.promise().parent = parent;
      return child;
    }
#else
    // Runs the child now; the parent stays suspended only if the child is left waiting.
    template <class P>
    bool await_suspend(coro::coroutine_handle<P> parent) noexcept {
      child.promise().task = parent.promise().task;
      child.promise().parent = parent;
      child.promise().insideParentAwait = true;
      child.resume();
      child.promise().insideParentAwait = false;
      return !child.done();
    }
#endif
    void await_resume() {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
    Awaiter(Handle h) : child(h) {}  // NOLINT
    Awaiter(const Awaiter&) = delete;
    ~Awaiter() {
      if (child) child.destroy();
    }
  };
  Awaiter operator co_await() && {
    return Awaiter{Release()};
  }

 private:
  Handle handle_;
};

// Identifies a started routine; reads as finished once it ends or is stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  uint64_t Id() const { return id_; }
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

  // Awaiting a handle waits until that routine has finished.
  bool await_ready() const noexcept { return !IsRunning(); }
  template <class P>
  void await_suspend(coro::coroutine_handle<P> h) const {
    detail::SetWait(h.promise().task, h, detail::WaitKind::Task, 0, {}, id_);
  }
  void await_resume() const noexcept {}

 private:
  uint64_t id_ = 0;
};

// Awaitables. Each suspends the running routine until the frame loop resumes it.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(coro::coroutine_handle<P> h) const {
    detail::SetWait(h.promise().task, h, detail::WaitKind::Frame, 0, {}, 0);
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` of game time (never resumes while the time scale is 0).
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(coro::coroutine_handle<P> h) const {
    detail::SetWait(h.promise().task, h, detail::WaitKind::Seconds, seconds, {}, 0);
  }
  void await_resume() const noexcept {}
};

// Waits `seconds` of real (unscaled) time.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(coro::coroutine_handle<P> h) const {
    detail::SetWait(h.promise().task, h, detail::WaitKind::RealSeconds, seconds, {}, 0);
  }
  void await_resume() const noexcept {}
};

// Checks `condition` once a frame from the next frame on; resumes when it holds.
//
// GCC 12 destroys a temporary that has a destructor twice when it is made inside a co_await
// expression (a lambda capturing a shared_ptr or a string, say), which frees what it holds.
// So a condition written in place may capture only pointers, references and plain values;
// anything else is named first:  auto loaded = [load] { ... };  co_await WaitUntil(loaded);
template <class F>
inline constexpr bool kSafeInAwait =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;

struct WaitUntil {
  std::function<bool()> condition;
  template <class F>
  explicit WaitUntil(F&& c) : condition(std::forward<F>(c)) {
    static_assert(kSafeInAwait<F>,
                  "A condition made inside co_await must capture only pointers, references or plain "
                  "values (GCC 12 destroys such temporaries twice); name it first and pass the name");
  }
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(coro::coroutine_handle<P> h) const {
    detail::SetWait(h.promise().task, h, detail::WaitKind::Until, 0, condition, 0);
  }
  void await_resume() const noexcept {}

 protected:
  struct Built {};
  WaitUntil(Built, std::function<bool()> c) : condition(std::move(c)) {}
};

struct WaitWhile : WaitUntil {
  template <class F>
  explicit WaitWhile(F&& c)
      : WaitUntil(Built{}, [c = std::function<bool()>(std::forward<F>(c))]() mutable { return !c(); }) {
    static_assert(kSafeInAwait<F>,
                  "A condition made inside co_await must capture only pointers, references or plain "
                  "values (GCC 12 destroys such temporaries twice); name it first and pass the name");
  }
};

// Resumes after the frame has been drawn.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(coro::coroutine_handle<P> h) const {
    detail::SetWait(h.promise().task, h, detail::WaitKind::EndOfFrame, 0, {}, 0);
  }
  void await_resume() const noexcept {}
};

}  // namespace Engine
