// A timer: it runs from its construction while its interval is not 0.
// Setting the interval it already has does nothing; a new interval restarts
// it. When the system refuses a timer, "Not enough timers available" is
// raised and the timer stays stopped. Its ticks come as WM_TIMER to the
// application window, whose procedure is the boundary of every handler.
#pragma once

#include <windows.h>

#include "platform/Callback.h"

class Application;

class Timer {
 public:
  Timer(Application& app, UINT interval);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  UINT Interval() const { return interval_; }
  void SetInterval(UINT interval);
  // The id of its WM_TIMER on the application window.
  UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }

  Callback<void()> OnTimer;

  // Test seam: makes the next start fail as when the system has no timers left.
  static bool RefuseNextStart;

 private:
  void Update();

  Application& app_;
  UINT interval_;
  bool running_ = false;
};
