// A timer component: interval in milliseconds, started at construction when
// enabled. Setting the interval it already has does nothing; a new interval
// restarts it. When the system refuses a timer, "Not enough timers
// available" is raised and the timer stays stopped.
#pragma once

#include <windows.h>

#include <functional>

class TTimer {
 public:
  explicit TTimer(UINT interval, bool enabled = true);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  UINT Interval() const { return interval_; }
  void SetInterval(UINT interval);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Running() const { return running_; }

  std::function<void()> OnTimer;

  // Test seam: makes the next start fail as when the system has no timers left.
  static bool RefuseNextStart;

 private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
  void Update();

  UINT interval_;
  bool enabled_;
  bool running_ = false;
  HWND window_ = nullptr;
};
