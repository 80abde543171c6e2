// The coroutine support types under one name, whichever header the standard library offers.
// The web build's library has only the experimental header; its compiler accepts coroutines anyway.
#pragma once

#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace Engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace Engine::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace Engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Engine::coro
#else
#error "No coroutine support in this standard library"
#endif

// Handing control from one coroutine straight to another (an await_suspend that returns a
// handle) compiles to a guaranteed tail call. Clang 14 makes those for WebAssembly only with the
// tail-call feature, which older phone browsers lack, so the web build resumes on the stack.
// Define it to 0 elsewhere to run the tests over the web build's form.
#ifndef HG_SYMMETRIC_TRANSFER
#ifdef __EMSCRIPTEN__
#define HG_SYMMETRIC_TRANSFER 0
#else
#define HG_SYMMETRIC_TRANSFER 1
#endif
#endif
