// Service threads and the published engine time. The browser build has no threads: there the
// work runs on the main thread when the time is published (see Publish).
#include "engine/services/service_worker.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"

// The browser build has no threads; defining this to 0 elsewhere runs the tests over that form.
#ifndef HG_SERVICE_THREADS
#ifdef __EMSCRIPTEN__
#define HG_SERVICE_THREADS 0
#else
#define HG_SERVICE_THREADS 1
#endif
#endif

namespace Engine::Services {

struct detail::WorkerState {
  struct Task {
    double due;
    uint64_t epoch;  // Scheduled during this publication; runs only at a later one.
    uint64_t order;
    std::function<void()> work;
  };
  struct Later {
    bool operator()(const Task& a, const Task& b) const {
      return a.due != b.due ? a.due > b.due : a.order > b.order;
    }
  };
  std::string name;
  std::condition_variable wake;  // Its thread waits here until a publication has work for it.
  std::priority_queue<Task, std::vector<Task>, Later> tasks;
  uint64_t nextOrder = 0;
  uint64_t seenEpoch = 0;
  bool running = false;
  bool stop = false;
  std::thread thread;
};

namespace {

// Everything below is guarded by `mutex`.
struct Clock {
  std::mutex mutex;
  std::condition_variable changed;  // The main thread waits here for the workers it woke.
  double now = 0.0;
  double base = 0.0;  // Time carried over from earlier worlds.
  uint64_t epoch = 0;
  uint64_t wakes = 0;
  std::vector<std::shared_ptr<detail::WorkerState>> workers;
  std::vector<std::shared_ptr<detail::WorkerState>> awaited;  // Publish's, kept for its memory.
};

Clock& TheClock() {
  static Clock* clock = new Clock();  // Workers may outlive static destruction order.
  return *clock;
}

bool Eligible(const detail::WorkerState& s, const Clock& c) {
  return !s.tasks.empty() && s.tasks.top().due <= c.now && s.tasks.top().epoch < c.epoch;
}

bool g_newWorld = false;  // Main thread only.

void RunTask(const detail::WorkerState& s, detail::WorkerState::Task& task) {
  try {
    task.work();
  } catch (const std::exception& e) {
    Log::Error("Exception in service worker '" + s.name + "': " + e.what());
  }
}

void Publish();

// Installs the publication in its world; a new world's time starts again at 0, so the carried
// time is rebased when one appears.
struct ClockModule : WorldModule {
  ClockModule() {
    g_newWorld = true;
    World::Get().AddSystem(FramePhase::Input, Publish, -1000);
  }
};

void Publish() {
  Clock& c = TheClock();
  std::unique_lock<std::mutex> lock(c.mutex);
  if (g_newWorld) {
    c.base = c.now;
    g_newWorld = false;
  }
  c.now = std::max(c.now, c.base + Time::UnscaledTime());
  const uint64_t epoch = ++c.epoch;
#if !HG_SERVICE_THREADS
  // No threads in the browser build: the work that came due runs here, at the point where the
  // threaded build waits for it, so it arrives in the same frame either way. Work may schedule
  // more (for a later publication) or end a worker, so the list is copied and rechecked.
  std::vector<std::shared_ptr<detail::WorkerState>> workers = c.workers;
  for (const auto& w : workers) {
    if (!w->stop && Eligible(*w, c)) ++c.wakes;
    while (!w->stop && Eligible(*w, c)) {
      detail::WorkerState::Task task = w->tasks.top();
      w->tasks.pop();
      lock.unlock();
      RunTask(*w, task);
      lock.lock();
    }
    w->seenEpoch = epoch;
  }
#else
  // Only a worker with work due is woken; the others have seen this publication already.
  c.awaited.clear();
  for (const auto& w : c.workers) {
    if (w->stop) continue;
    if (w->running || w->seenEpoch + 1 < epoch) {
      c.awaited.push_back(w);  // Still busy with an earlier publication.
      w->wake.notify_one();
    } else if (Eligible(*w, c)) {
      c.awaited.push_back(w);
      ++c.wakes;
      w->wake.notify_one();
    } else {
      w->seenEpoch = epoch;
    }
  }
  // Wait until those have run what came due, so delivery does not depend on scheduling.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    bool settled = std::all_of(c.awaited.begin(), c.awaited.end(), [&](const auto& w) {
      return w->stop || (w->seenEpoch >= epoch && !w->running);
    });
    if (settled) break;
    if (c.changed.wait_until(lock, deadline) == std::cv_status::timeout) {
      c.awaited.clear();
      lock.unlock();
      Log::Warning("A service worker is still busy after 2 seconds; the frame goes on without it");
      return;
    }
  }
  c.awaited.clear();
#endif
}

#if HG_SERVICE_THREADS
void Run(std::shared_ptr<detail::WorkerState> s) {
  Clock& c = TheClock();
  std::unique_lock<std::mutex> lock(c.mutex);
  while (!s->stop) {
    if (s->seenEpoch < c.epoch) {
      const uint64_t epoch = c.epoch;
      while (!s->stop && Eligible(*s, c)) {
        detail::WorkerState::Task task = s->tasks.top();
        s->tasks.pop();
        s->running = true;
        lock.unlock();
        RunTask(*s, task);
        lock.lock();
        s->running = false;
      }
      s->seenEpoch = epoch;
      c.changed.notify_all();
      continue;
    }
    s->wake.wait(lock);
  }
  c.changed.notify_all();
}
#endif

}  // namespace

ServiceWorker::ServiceWorker(std::string name)
    : name_(std::move(name)), state_(std::make_shared<detail::WorkerState>()) {
  state_->name = name_;
  EnsurePublishing();
  Clock& c = TheClock();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    state_->seenEpoch = c.epoch;
    c.workers.push_back(state_);
  }
#if HG_SERVICE_THREADS
  state_->thread = std::thread(Run, state_);
#endif
}

ServiceWorker::~ServiceWorker() {
  Clock& c = TheClock();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    state_->stop = true;
    auto& w = c.workers;
    w.erase(std::remove(w.begin(), w.end(), state_), w.end());
    state_->wake.notify_one();
    c.changed.notify_all();
  }
  if (state_->thread.joinable()) state_->thread.join();
}

void ServiceWorker::Schedule(double delaySeconds, std::function<void()> work) {
  if (MainThreadQueue::IsMainThread()) EnsurePublishing();
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  state_->tasks.push(detail::WorkerState::Task{c.now + std::max(0.0, delaySeconds), c.epoch,
                                               state_->nextOrder++, std::move(work)});
}

size_t ServiceWorker::Pending() const {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  return state_->tasks.size();
}

double ServiceWorker::Now() {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.now;
}

uint64_t ServiceWorker::Wakes() {
  Clock& c = TheClock();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.wakes;
}

void ServiceWorker::EnsurePublishing() {
  if (World* w = World::TryGet()) w->GetModule<ClockModule>();
}

}  // namespace Engine::Services
