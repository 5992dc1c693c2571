#include "core/RunTiming.h"

#include "platform/Exception.h"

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

constexpr int kMaxDamagedCopies = 1000;

// The damaged log, kept as it is beside the log; an earlier copy is never
// overwritten.
void KeepDamagedLog(const std::string& path, FileSystem& fs) {
  const std::string base = path + ".damaged";
  for (int n = 0; n < kMaxDamagedCopies; ++n) {
    if (fs.CopyToNew(path, n == 0 ? base : base + "." + std::to_string(n))) return;
  }
  throw EFCreateError(FCreateErrorText(base, "File exists"));
}

}  // namespace

void RunRecorder::LoadLog(RunLog& log, const std::string& path, FileSystem& fs) {
  // Marked before the load, so a save that comes while the load's error box
  // is open already knows.
  logUnread_ = true;
  ListViewLoadFromFile(log, path, fs);
  logUnread_ = false;
}

void RunRecorder::ReloadUnreadLog(RunLog& log, const std::string& path, FileSystem& fs) {
  if (!logUnread_) return;
  if (!fs.FileExists(path)) {
    // Gone meanwhile: nothing left to write over.
    logUnread_ = false;
    return;
  }
  RunLog fresh;
  bool whole = true;
  try {
    ListViewLoadFromFile(fresh, path, fs);
  } catch (const EFOpenError&) {
    throw;  // still held: this save fails, and the next one tries again
  } catch (const Exception&) {
    whole = false;
  }
  if (whole) {
    log.TakeItems(fresh);
  } else {
    // What was read stays in the list and is saved; the file keeps the rest.
    KeepDamagedLog(path, fs);
  }
  logUnread_ = false;
}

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
  ReloadUnreadLog(log, LogFilePath(run), fs);
  TrimLog(log, options);
  entry_ = AppendRunEntry(log, run, clock.LongTimeText(), runningTimeText);

  ListViewSaveToFile(log, LogFilePath(run), true, fs);
  if (writeSettings) writeSettings();
  recorded_ = true;
}

void RunRecorder::SaveProgress(RunLog& log, const OptionState& options, const RunStartData& run,
                               const std::string& runningTimeText, Clock& clock,
                               FileSystem& fs) {
  if (recorded_) return;
  ReloadUnreadLog(log, LogFilePath(run), fs);
  // The close's steps on a copy: the user's list is neither trimmed nor
  // shown an unfinished run.
  RunLog copy;
  CopyWithoutEntry(log, copy);
  TrimLog(copy, options);
  AppendRunEntry(copy, run, clock.LongTimeText(), runningTimeText);
  ListViewSaveToFile(copy, LogFilePath(run), true, fs);
}
