// A timer: it runs from its construction while its interval is not 0.
// Setting the interval it already has does nothing; a new interval restarts
// it. When the system refuses a timer, "Not enough timers available" is
// raised and the timer stays stopped. Its ticks come as WM_TIMER to the
// application window, whose procedure is the boundary of every handler.
//
// A timer that keeps trying has a second system timer, set once at its
// construction with a fixed second and never set again, so the system has
// no reason to refuse it later: while a new interval is refused, that one
// tries the timer again each second and ticks in its place. Only the first
// refusal is raised, so its error is shown once.
#pragma once

#include <windows.h>

#include "platform/Callback.h"

class Application;

class Timer {
 public:
  Timer(Application& app, UINT interval, bool keepsTrying = false);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  UINT Interval() const { return interval_; }
  void SetInterval(UINT interval);
  // The ids of its WM_TIMERs on the application window: its own, and the
  // one that keeps it going (no other timer's object starts a byte after
  // this one's).
  UINT_PTR Id() const { return reinterpret_cast<UINT_PTR>(this); }
  UINT_PTR KeeperId() const { return Id() + 1; }
  bool Running() const { return running_; }

  Callback<void()> OnTimer;
  // The keeping timer's tick: a refused timer is tried again, and ticks.
  void KeeperTick();

  // Test seam: makes the next so many starts fail as when the system has no
  // timers left.
  static int RefusedStarts;

 private:
  void Update();

  Application& app_;
  UINT interval_;
  bool running_ = false;
  bool keepsTrying_;
  bool refusalShown_ = false;
};
