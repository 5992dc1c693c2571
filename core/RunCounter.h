// The run as the main window counts it: what is captured when it starts,
// and the running-time counter with its texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/MainWindowControl.h"
#include "platform/Clock.h"

// Counter fields of the main window; every tick is exactly one second.
struct RunCounter {
  int32_t Hours = 0;
  int32_t Minutes = 0;
  int32_t Seconds = 0;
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
constexpr int kTickInterval = 1000;

// One tick's counting: seconds, with the minute and hour carries. True when
// the tick carried a minute.
bool CountTick(RunCounter& counter, CounterLabels& labels);
// "H Hrs : M Mins : SSec" from the labels' texts.
std::string RunningTimeText(const CounterLabels& labels);

// Captured once when the main window is created.
struct RunStartData {
  std::string RunStartDate;
  std::string RunStartTime;
  std::string LogFolder;  // the Windows directory and one "\"
};

constexpr const char* kLogFileName = "timelg.tlf";
std::string LogFilePath(const RunStartData& run);

// Run start: the level to 175, the start date and time, the log folder. If
// the Windows directory cannot be had, its error propagates with the date
// and time already set and LogFolder left empty.
void PerformRunStart(MainWindowControl& window, Clock& clock,
                     const std::function<std::string()>& windowsFolder, RunStartData& run);
