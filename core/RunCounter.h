// The run as the main window counts it: what is captured when it starts,
// and the running-time counter with its texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/MainWindowControl.h"
#include "platform/Clock.h"
#include "platform/ElapsedClock.h"

// Counter fields of the main window.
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

constexpr const char* kDesignCounterText = "00";
constexpr int kInitialTimerInterval = 1;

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

// Brings the counter and its labels up to seconds: the seconds text always;
// a change of minute is one minute carry however many minutes it passed,
// which sets the minutes text, and the hours text when the hour changed.
// The counter never goes back. True when the call carried a minute.
bool CountTo(RunCounter& counter, CounterLabels& labels, int64_t seconds);
// One more second, as a tick that comes exactly on time counts.
inline bool CountTick(RunCounter& counter, CounterLabels& labels) {
  return CountTo(counter, labels, counter.TotalSeconds() + 1);
}
// "H Hrs : M Mins : SSec" from the labels' texts.
std::string RunningTimeText(const CounterLabels& labels);
// The same of the three numbers' texts.
std::string RunningTimeText(const std::string& hours, const std::string& minutes,
                            const std::string& seconds);

// Captured once when the main window is created.
struct RunStartData {
  std::string RunStartDate;
  std::string RunStartTime;
  std::string LogFolder;  // the Windows directory and one "\"
  LocalTime RunStartMoment{};  // the moment the date and time texts show
};

// The clock's time as text in the user's long time format (and, given date,
// the short date), and the moment the texts show: read again should the
// second change while they are made, so the texts and the moment agree.
LocalTime ReadTimeTexts(Clock& clock, std::string* date, std::string& time);

constexpr const char* kLogFileName = "timelg.tlf";
std::string LogFilePath(const RunStartData& run);

// Run start: the level to 175, the start date and time, the log folder. If
// the Windows directory cannot be had, its error propagates with the date
// and time already set and LogFolder left empty.
void PerformRunStart(MainWindowControl& window, Clock& clock,
                     const std::function<std::string()>& windowsFolder, RunStartData& run);
