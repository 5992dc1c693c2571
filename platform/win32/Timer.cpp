#include "platform/win32/Timer.h"

#include "platform/Exception.h"
#include "platform/win32/Application.h"

int Timer::RefusedStarts = 0;

namespace {
constexpr UINT kKeeperInterval = 1000;

// SetTimer as the system answers, or refused by the test seam.
bool StartTimer(HWND window, UINT_PTR id, UINT interval) {
  if (Timer::RefusedStarts > 0) {
    --Timer::RefusedStarts;
    return false;
  }
  return SetTimer(window, id, interval, nullptr) != 0;
}

[[noreturn]] void RaiseRefused() { throw OutOfResources("Not enough timers available"); }
}  // namespace

Timer::Timer(Application& app, UINT interval, bool keepsTrying)
    : app_(app), interval_(interval), keepsTrying_(keepsTrying) {
  app_.AddTimer(this);
  try {
    Update();
    if (keepsTrying_ && !StartTimer(app_.Handle(), KeeperId(), kKeeperInterval)) RaiseRefused();
  } catch (...) {
    if (running_) KillTimer(app_.Handle(), Id());
    app_.RemoveTimer(this);
    throw;
  }
}

Timer::~Timer() {
  app_.RemoveTimer(this);
  if (running_) KillTimer(app_.Handle(), Id());
  if (keepsTrying_) KillTimer(app_.Handle(), KeeperId());
}

void Timer::SetInterval(UINT interval) {
  // Refused before, it is tried again even at the same interval.
  if (interval == interval_ && (running_ || interval == 0)) return;
  interval_ = interval;
  Update();
}

void Timer::KeeperTick() {
  if (running_ || interval_ == 0) return;
  Update();
  if (OnTimer) OnTimer();
}

void Timer::Update() {
  if (interval_ == 0) {
    if (running_) KillTimer(app_.Handle(), Id());
    running_ = false;
    return;
  }
  // Set again under the same id, a running timer is changed in place: the
  // system needs nothing new for it.
  if (StartTimer(app_.Handle(), Id(), interval_)) {
    running_ = true;
    return;
  }
  // Whether a refused change left the old timer going is not said: stopped,
  // it is in a known state.
  if (running_) KillTimer(app_.Handle(), Id());
  running_ = false;
  if (keepsTrying_ && refusalShown_) return;
  refusalShown_ = true;
  RaiseRefused();
}
