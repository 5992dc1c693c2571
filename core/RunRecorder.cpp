#include "core/RunRecorder.h"

#include "core/ExactRecord.h"
#include "core/Options.h"
#include "platform/Exception.h"

namespace {

// The run's entry as it ends now, appended as the newest.
LogItem* AppendRunEntry(RunLog& log, const RunStartData& run, Clock& clock,
                        const std::string& runningTimeText, int64_t runningSeconds,
                        const char* ended) {
  std::string stopped;
  const LocalTime stop = ReadTimeTexts(clock, nullptr, stopped);
  LogItem* entry = log.Add();
  log.SetCaption(entry, run.RunStartDate);
  log.AddSubItem(entry, run.RunStartTime);
  log.AddSubItem(entry, stopped);
  log.AddSubItem(entry, runningTimeText);
  log.AddSubItem(entry, ended);
  log.AddSubItem(entry, ExactRecordText({run.RunStartMoment, stop, runningSeconds}));
  return entry;
}

constexpr int kMaxDamagedCopies = 1000;

// The damaged file at source, kept as it is beside the log at path; an
// earlier copy is never overwritten.
void KeepDamagedCopy(const std::string& source, const std::string& path, FileSystem& fs) {
  const std::string base = path + ".damaged";
  for (int n = 0; n < kMaxDamagedCopies; ++n) {
    if (fs.CopyToNew(source, n == 0 ? base : base + "." + std::to_string(n))) return;
  }
  throw EFCreateError(FCreateErrorText(base, "File exists"));
}

bool SameEntry(const LogItem& a, const LogItem& b) {
  return a.Caption == b.Caption && a.SubItems == b.SubItems;
}

}  // namespace

void TrimLog(RunLog& log, int32_t limit) {
  size_t keep = static_cast<size_t>(limit < 1 ? kMinLimit : limit);
  while (log.Count() > 0 && log.Count() >= keep) log.Delete(log.Oldest());
}

void RunRecorder::LoadLog(RunLog& log, const std::string& path, FileSystem& fs) {
  // Marked before the load, so a save that comes while the load's error box
  // is open already knows.
  inSync_ = false;
  known_ = fs.Stamp(path);
  if (known_.exists) {
    ListViewLoadFromFile(log, path, fs);
    inSync_ = true;
    return;
  }
  const std::string temp = ReplacementTempPath(path);
  if (!fs.FileExists(temp)) {
    inSync_ = true;  // a first run
    return;
  }
  RunLog fresh;
  try {
    ListViewLoadFromFile(fresh, temp, fs);
  } catch (const EFOpenError&) {
    // Another copy is writing it: its save puts the log in place, and the
    // next save here reads that.
    return;
  } catch (const Exception&) {
    damagedSource_ = temp;
    log.TakeItems(fresh);
    throw;
  }
  log.TakeItems(fresh);
  // Finishes the replace that was cut short. Should the rename fail, the
  // list holds the log and the next save writes it.
  try {
    fs.MoveToNew(temp, path);
  } catch (const Exception&) {
  }
  known_ = fs.Stamp(path);
  inSync_ = true;
}

void RunRecorder::Refresh(RunLog& log, const std::string& path, FileSystem& fs) {
  if (!damagedSource_.empty()) {
    KeepDamagedCopy(damagedSource_, path, fs);
    damagedSource_.clear();
  }
  FileStamp now = fs.Stamp(path);
  if (inSync_ && now == known_) return;
  if (!now.exists) {
    // Gone: nothing left to write over; the list is the log.
    known_ = now;
    inSync_ = true;
    return;
  }
  RunLog fresh;
  bool whole = true;
  try {
    ListViewLoadFromFile(fresh, path, fs);
  } catch (const EFOpenError&) {
    throw;  // held: this save fails, and the next one tries again
  } catch (const Exception&) {
    whole = false;
  }
  // Damaged: kept as it is before anything is written over it; what could
  // be read is the log.
  if (!whole) KeepDamagedCopy(path, path, fs);
  if (hasWritten_) {
    const std::vector<const LogItem*> items = fresh.AgeOrder();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (SameEntry(**it, written_)) {
        fresh.Delete(*it);
        break;
      }
    }
  }
  log.TakeItems(fresh);
  entry_ = nullptr;  // it went with the old list
  known_ = now;
  inSync_ = true;
}

void RunRecorder::Wrote(const LogItem* entry, const std::string& path, FileSystem& fs) {
  written_ = *entry;
  hasWritten_ = true;
  known_ = fs.Stamp(path);
  inSync_ = true;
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

void RunRecorder::Record(RunLog& log, int32_t limit, const RunStartData& run,
                         const std::string& runningTimeText, int64_t runningSeconds,
                         const char* ended, Clock& clock,
                         const std::function<void()>& writeSettings, FileSystem& fs) {
  // A retried close takes back the entry of its earlier attempt first, so
  // trimming counts the log as it was before this run.
  TakeBackEntry(log);
  Refresh(log, LogFilePath(run), fs);
  TrimLog(log, limit);
  entry_ = AppendRunEntry(log, run, clock, runningTimeText, runningSeconds, ended);

  ListViewSaveToFile(log, LogFilePath(run), true, fs);
  Wrote(entry_, LogFilePath(run), fs);
  if (writeSettings) writeSettings();
  recorded_ = true;
}

void RunRecorder::SaveProgress(RunLog& log, int32_t limit, const RunStartData& run,
                               const std::string& runningTimeText, int64_t runningSeconds,
                               Clock& clock, FileSystem& fs) {
  if (recorded_) return;
  Refresh(log, LogFilePath(run), fs);
  // The close's steps on a copy: the user's list is neither trimmed nor
  // shown an unfinished run.
  RunLog copy;
  CopyWithoutEntry(log, copy);
  TrimLog(copy, limit);
  const LogItem* entry =
      AppendRunEntry(copy, run, clock, runningTimeText, runningSeconds, kEndedCutShort);
  ListViewSaveToFile(copy, LogFilePath(run), true, fs);
  Wrote(entry, LogFilePath(run), fs);
}

bool SaveFailures::Failed() {
  ++inARow_;
  if (inARow_ < 2 || shown_) return false;
  shown_ = true;
  return true;
}

void SaveFailures::Succeeded() {
  inARow_ = 0;
  shown_ = false;
}
