#include "core/RunTiming.h"

bool CountTick(RunCounter& counter, CounterLabels& labels) {
  counter.Seconds += 1;
  bool minuteCarried = counter.Seconds == 60;
  if (minuteCarried) {
    counter.Seconds = 0;
    counter.Minutes += 1;
    if (counter.Minutes == 60) {
      counter.Minutes = 0;
      counter.Hours += 1;
      labels.SetHoursText(std::to_string(counter.Hours));
    }
    labels.SetMinutesText(std::to_string(counter.Minutes));
  }
  labels.SetSecondsText(std::to_string(counter.Seconds));
  return minuteCarried;
}

std::string RunningTimeText(const CounterLabels& labels) {
  return labels.HoursText() + " Hrs : " + labels.MinutesText() + " Mins : " +
         labels.SecondsText() + "Sec";
}

std::string LogFilePath(const RunStartData& run) { return run.LogFolder + kLogFileName; }

void PerformRunStart(MainWindowControl& window, Clock& clock,
                     const std::function<std::string()>& windowsFolder, RunStartData& run) {
  window.SetTransparencyLevel(kDefaultLevel);
  run.RunStartDate = clock.ShortDateText();
  run.RunStartTime = clock.LongTimeText();
  run.LogFolder = windowsFolder() + "\\";
}

void TrimLog(RunLog& log, const OptionState& options) {
  // The limit is read afresh for every test and every deletion.
  auto limit = [&options]() -> size_t {
    int32_t value = options.Limit();
    return static_cast<size_t>(value < 1 ? kMinLimit : value);
  };
  while (log.Count() > 0 && log.Count() >= limit()) {
    log.Delete(log.Oldest());
  }
}

namespace {

// The run's entry, appended as the newest.
LogItem* AppendRunEntry(RunLog& log, const RunStartData& run, const std::string& stopped,
                        const std::string& runningTimeText) {
  LogItem* entry = log.Add();
  log.SetCaption(entry, run.RunStartDate);
  log.AddSubItem(entry, run.RunStartTime);
  log.AddSubItem(entry, stopped);
  log.AddSubItem(entry, runningTimeText);
  return entry;
}

}  // namespace

void RunRecorder::TakeBackEntry(RunLog& log) {
  if (entry_ != nullptr && log.Contains(entry_)) log.Delete(entry_);
  entry_ = nullptr;
}

void RunRecorder::CopyWithoutEntry(const RunLog& log, RunLog& copy) const {
  // Oldest first, so the copy's ages are the list's and trimming it drops
  // what trimming the list would.
  for (const LogItem* item : log.AgeOrder()) {
    if (item == entry_) continue;
    LogItem* added = copy.Add();
    copy.SetCaption(added, item->Caption);
    for (const std::string& text : item->SubItems) copy.AddSubItem(added, text);
  }
}

void RunRecorder::Record(RunLog& log, const OptionState& options, const RunStartData& run,
                         const std::string& runningTimeText, Clock& clock,
                         const std::function<void()>& writeSettings, FileSystem& fs) {
  // A retried close takes back the entry of its earlier attempt first, so
  // trimming counts the log as it was before this run.
  TakeBackEntry(log);
  TrimLog(log, options);
  entry_ = AppendRunEntry(log, run, clock.LongTimeText(), runningTimeText);

  ListViewSaveToFile(log, LogFilePath(run), true, fs);
  if (writeSettings) writeSettings();
  recorded_ = true;
}

void RunRecorder::SaveProgress(const RunLog& log, const OptionState& options,
                               const RunStartData& run, const std::string& runningTimeText,
                               Clock& clock, FileSystem& fs) {
  if (recorded_) return;
  // The close's steps on a copy: the user's list is neither trimmed nor
  // shown an unfinished run.
  RunLog copy;
  CopyWithoutEntry(log, copy);
  TrimLog(copy, options);
  AppendRunEntry(copy, run, clock.LongTimeText(), runningTimeText);
  ListViewSaveToFile(copy, LogFilePath(run), true, fs);
}
