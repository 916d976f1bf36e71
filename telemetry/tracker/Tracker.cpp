#include "telemetry/tracker/Tracker.h"

#include <mutex>
#include <thread>

#include "telemetry/tracker/TelemetryTrackerWrapper.h"

namespace orvan {
namespace telemetry {

namespace {
std::mutex g_holderLock;
std::shared_ptr<TelemetryTracker> g_tracker;
// A start begun in the background. A process that ends without stopping the
// tracker lets it go rather than ending in std::terminate.
struct StartThread {
  std::thread thread;
  ~StartThread() {
    if (thread.joinable()) thread.detach();
  }
};
std::mutex g_startLock;  // guards g_start
StartThread g_start;
// Set on the starting thread: a report from there (a crash filter's) must
// neither join itself nor wait for the lock a joining thread holds.
thread_local bool t_starting = false;

// Waits for a start begun in the background.
void WaitForStart() {
  if (t_starting) return;
  std::lock_guard<std::mutex> guard(g_startLock);
  if (g_start.thread.joinable()) g_start.thread.join();
}

void Release() {
  std::shared_ptr<TelemetryTracker> old;
  {
    std::lock_guard<std::mutex> guard(g_holderLock);
    old.swap(g_tracker);
  }
  old.reset();  // the implementation's destructor runs the shutdown sequence
}

void Install(const TrackerConfig& config) {
  // The earlier tracker is shut down before the new one starts, so its
  // shutdown cannot destroy the core the new one runs on.
  Release();
  std::unique_ptr<TelemetryTrackerImpl> impl(new TelemetryTrackerImpl(config));
  try {
    impl->init();
  } catch (...) {
  }
  auto wrapper = std::make_shared<TelemetryTrackerWrapper>(std::move(impl));
  std::lock_guard<std::mutex> guard(g_holderLock);
  g_tracker = wrapper;
}

}  // namespace

void StartTracker(const TrackerConfig& config) {
  WaitForStart();
  Install(config);
}

void StartTrackerInBackground(const TrackerConfig& config) {
  WaitForStart();
  std::lock_guard<std::mutex> guard(g_startLock);
  g_start.thread = std::thread([config] {
    t_starting = true;
    try {
      Install(config);
    } catch (...) {  // out of memory: the run goes on untracked
    }
  });
}

void StopTracker() {
  WaitForStart();
  Release();
}

std::shared_ptr<TelemetryTracker> GetTracker() {
  WaitForStart();
  std::lock_guard<std::mutex> guard(g_holderLock);
  return g_tracker;
}

}  // namespace telemetry
}  // namespace orvan
