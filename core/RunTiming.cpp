#include "core/RunTiming.h"

void CountTick(RunCounter& counter, CounterLabels& labels) {
  counter.Seconds += 1;
  if (counter.Seconds == 60) {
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

void RunRecorder::Record(RunLog& log, const OptionState& options, const RunStartData& run,
                         const std::string& runningTimeText, Clock& clock,
                         const std::function<void()>& writeSettings, FileSystem& fs) {
  // A retried close takes back the entry of its earlier attempt first, so
  // trimming counts the log as it was before this run.
  if (entry_ != nullptr && log.Contains(entry_)) log.Delete(entry_);
  entry_ = nullptr;

  TrimLog(log, options);

  LogItem* entry = log.Add();
  entry_ = entry;
  log.SetCaption(entry, run.RunStartDate);
  log.AddSubItem(entry, run.RunStartTime);
  log.AddSubItem(entry, clock.LongTimeText());
  log.AddSubItem(entry, runningTimeText);

  ListViewSaveToFile(log, LogFilePath(run), true, fs);
  if (writeSettings) writeSettings();
  recorded_ = true;
}
