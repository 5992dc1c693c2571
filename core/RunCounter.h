// The main window's counter of the running time: its fields, its texts,
// and the running time measured on the elapsed clock.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ElapsedClock.h"

// The counter as the main window's labels show it.
struct RunCounter {
  int32_t Hours = 0;
  int32_t Minutes = 0;
  int32_t Seconds = 0;
  int64_t TotalSeconds() const { return (Hours * int64_t{60} + Minutes) * 60 + Seconds; }
};

// The three labels that show the counter. The running-time text is built
// from what they show, not from the counter.
class CounterLabels {
 public:
  virtual ~CounterLabels() = default;
  virtual std::string HoursText() const = 0;
  virtual std::string MinutesText() const = 0;
  virtual std::string SecondsText() const = 0;
  virtual void SetHoursText(const std::string& text) = 0;
  virtual void SetMinutesText(const std::string& text) = 0;
  virtual void SetSecondsText(const std::string& text) = 0;
};

// The first tick comes at once (1 ms): it is the run's first second, "1".
constexpr int kFirstTickDelay = 1;

// The running time, measured on the elapsed clock (which leaves out sleep)
// rather than counted in ticks: a tick that comes late, or several folded
// into one message, loses nothing. It shows the second the run is in,
// counted from 1 at its start, as the first tick shows "1".
class RunningTime {
 public:
  // Started now.
  explicit RunningTime(ElapsedClock& clock) : clock_(clock), start_(clock.Milliseconds()) {}
  void Restart() { start_ = clock_.Milliseconds(); }

  struct Reading {
    int64_t seconds;        // what the counter shows now
    int32_t toNextSecond;   // milliseconds until it shows the next, 1 to 1000
  };
  Reading Read();

 private:
  ElapsedClock& clock_;
  int64_t start_;
};

// Brings the counter and its labels up to seconds; the counter never goes
// back. The seconds text is set each time. A new minute is one carry however
// many minutes passed: it sets the minutes text, and the hours text when the
// hour changed. Returns true when the call carried a minute.
bool CountTo(RunCounter& counter, CounterLabels& labels, int64_t seconds);
// One more second, as a tick that comes exactly on time counts.
inline bool CountTick(RunCounter& counter, CounterLabels& labels) {
  return CountTo(counter, labels, counter.TotalSeconds() + 1);
}
// "H Hrs : M Mins : SSec" from the labels' texts.
std::string RunningTimeText(const CounterLabels& labels);
// The same text made of the three numbers' texts.
std::string RunningTimeText(const std::string& hours, const std::string& minutes,
                            const std::string& seconds);
