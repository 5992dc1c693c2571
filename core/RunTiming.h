// The run: what is captured when it starts, the running-time counter, and
// the close sequence that turns the end of the run into one log entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/MainWindowControl.h"
#include "core/OptionState.h"
#include "log/RunLog.h"
#include "platform/FileSystem.h"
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

// The close sequence, and the saves during the run that keep the log as the
// close would leave it. It remembers the entry it appended, so a close that
// is tried again after a failure replaces that entry instead of adding
// another: one entry per run.
class RunRecorder {
 public:
  // The start-up load of the log file into the list; its error propagates.
  // A log that fails to load is not what the list holds, so it is never
  // written over unread: every later save (Record, SaveProgress) first loads
  // it again. Loaded whole, its entries take the place of the list's; still
  // damaged, it is first copied aside as path + ".damaged" (".damaged.1",
  // ".damaged.2", ... when that exists) and the list is saved; still not to
  // be opened, the save fails with that error and nothing is replaced.
  void LoadLog(RunLog& log, const std::string& path, FileSystem& fs = DefaultFileSystem());
  // Whether the log file still waits to be loaded again.
  bool LogUnread() const { return logUnread_; }

  // Steps: trim the log to the limit (oldest first), append the run's entry,
  // save the log compressed, write the settings. The first error stops the
  // rest and propagates.
  void Record(RunLog& log, const OptionState& options, const RunStartData& run,
              const std::string& runningTimeText, Clock& clock,
              const std::function<void()>& writeSettings,
              FileSystem& fs = DefaultFileSystem());

  // Saves the log file as Record would save it now, so that a run the
  // program does not live to close is in the log up to this moment. The
  // list itself is left as it is (but for the loading again of a log the
  // start could not read): it keeps every entry the close may keep (the
  // limit can still change) and shows finished runs only. Writes no
  // settings; an error propagates. Does nothing once the run is recorded.
  void SaveProgress(RunLog& log, const OptionState& options, const RunStartData& run,
                    const std::string& runningTimeText, Clock& clock,
                    FileSystem& fs = DefaultFileSystem());

  // Whether a Record call has gone through all its steps.
  bool Recorded() const { return recorded_; }

 private:
  // The log as it was before this run: without the entry an earlier close
  // attempt appended.
  void TakeBackEntry(RunLog& log);
  void CopyWithoutEntry(const RunLog& log, RunLog& copy) const;
  void ReloadUnreadLog(RunLog& log, const std::string& path, FileSystem& fs);

  LogItem* entry_ = nullptr;
  bool recorded_ = false;
  bool logUnread_ = false;
};

// Trims log so that it holds at most limit - 1 entries, deleting the oldest.
// A limit below 1 (typed and not committed) counts as the minimum of 20,
// the value the limit box would commit it to.
void TrimLog(RunLog& log, const OptionState& options);
