#include "platform/win32/Timer.h"

#include "platform/Exception.h"
#include "platform/win32/Application.h"

bool Timer::RefuseNextStart = false;

Timer::Timer(Application& app, UINT interval) : app_(app), interval_(interval) {
  app_.AddTimer(this);
  try {
    Update();
  } catch (...) {
    app_.RemoveTimer(this);
    throw;
  }
}

Timer::~Timer() {
  app_.RemoveTimer(this);
  if (running_) KillTimer(app_.Handle(), Id());
}

void Timer::SetInterval(UINT interval) {
  if (interval == interval_) return;
  interval_ = interval;
  Update();
}

void Timer::Update() {
  if (running_) {
    KillTimer(app_.Handle(), Id());
    running_ = false;
  }
  if (interval_ == 0) return;
  bool refused = RefuseNextStart;
  RefuseNextStart = false;
  if (refused || SetTimer(app_.Handle(), Id(), interval_, nullptr) == 0) {
    throw OutOfResources("Not enough timers available");
  }
  running_ = true;
}
