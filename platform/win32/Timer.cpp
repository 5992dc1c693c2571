#include "platform/win32/Timer.h"

#include <set>

#include "platform/Exception.h"
#include "platform/win32/Application.h"

bool TTimer::RefuseNextStart = false;

namespace {
std::set<TTimer*>& LiveTimers() {
  static std::set<TTimer*> timers;
  return timers;
}
}  // namespace

TTimer::TTimer(UINT interval, bool enabled) : interval_(interval), enabled_(enabled) {
  LiveTimers().insert(this);
  window_ = Application != nullptr ? Application->Handle() : nullptr;
  Update();
}

TTimer::~TTimer() {
  LiveTimers().erase(this);
  if (running_) KillTimer(window_, reinterpret_cast<UINT_PTR>(this));
}

void TTimer::SetInterval(UINT interval) {
  if (interval == interval_) return;
  interval_ = interval;
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::Update() {
  if (running_) {
    KillTimer(window_, reinterpret_cast<UINT_PTR>(this));
    running_ = false;
  }
  if (!enabled_ || interval_ == 0) return;
  bool refused = RefuseNextStart;
  RefuseNextStart = false;
  if (refused || SetTimer(window_, reinterpret_cast<UINT_PTR>(this), interval_, &TimerProc) == 0) {
    throw EOutOfResources("Not enough timers available");
  }
  running_ = true;
}

void CALLBACK TTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  auto* timer = reinterpret_cast<TTimer*>(id);
  if (LiveTimers().count(timer) == 0 || !timer->OnTimer) return;
  // The timer boundary: an error is shown and the program carries on.
  try {
    Application->Guard(timer->OnTimer);
  } catch (...) {
  }
}
