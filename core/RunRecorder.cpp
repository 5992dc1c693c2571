#include "core/RunRecorder.h"

#include <cstring>

#include "core/ExactRecord.h"
#include "core/Options.h"
#include "log/LogFile.h"
#include "platform/Exception.h"
#include "platform/IntText.h"

namespace {

// The run's entry, appended as the newest: stopped is the long time text of
// its stop, and stop the moment it shows.
LogItem* AppendRunEntry(RunLog& log, const RunStart& start, const std::string& stopped,
                        const LocalTime& stop, const std::string& runningTimeText,
                        int64_t runningSeconds, const char* ended) {
  LogItem* entry = log.Add();
  log.SetCaption(entry, start.date);
  log.AddSubItem(entry, start.time);
  log.AddSubItem(entry, stopped);
  log.AddSubItem(entry, runningTimeText);
  log.AddSubItem(entry, ended);
  log.AddSubItem(entry, ExactRecordText({start.moment, stop, runningSeconds}));
  return entry;
}

// The damaged file at source, kept as it is beside the log at path; an
// earlier copy is never overwritten. The names go on until one is free, so
// a folder full of earlier copies cannot stop every save.
void KeepDamagedCopy(const std::string& source, const std::string& path, FileSystem& fs) {
  const std::string base = path + ".damaged";
  for (int n = 0;; ++n) {
    if (fs.CopyToNew(source, n == 0 ? base : base + "." + IntText(n))) return;
  }
}

// The length of an exact record's start field: up to its first space.
size_t StartLength(const std::string& record) {
  const void* space = std::memchr(record.data(), ' ', record.size());
  return space != nullptr ? static_cast<size_t>(static_cast<const char*>(space) - record.data())
                          : record.size();
}

// This run's entry, recognised by what does not change while the run goes
// on: its date and start time, and the start of its exact record where both
// have one. The running time and the stop differ from save to save, so a
// copy of the log put back during the run holds an older version of it.
bool SameRun(const LogItem& a, const LogItem& b) {
  if (a.Caption != b.Caption || a.SubItems.empty() || b.SubItems.empty() ||
      a.SubItems[0] != b.SubItems[0]) {
    return false;
  }
  if (a.SubItems.size() <= kExactRecordSubItem || b.SubItems.size() <= kExactRecordSubItem) return true;
  const std::string& recordA = a.SubItems[kExactRecordSubItem];
  const std::string& recordB = b.SubItems[kExactRecordSubItem];
  const size_t length = StartLength(recordA);
  return length == StartLength(recordB) && std::memcmp(recordA.data(), recordB.data(), length) == 0;
}

// Of the replacement's names that hold a file, the one written last, or "":
// where an earlier one could not be written (a read-only leftover) the saves
// went through a later name, so the first name may hold an old log. On a tie
// the later name wins, for the same reason. The others go to older.
std::string NewestTempPath(const std::string& path, FileSystem& fs,
                           std::vector<std::string>* older = nullptr) {
  std::string newest;
  FileStamp newestStamp;
  for (int which = 0; which < kReplacementTempNames; ++which) {
    std::string temp = ReplacementTempPath(path, which);
    FileStamp stamp = fs.Stamp(temp);
    if (!stamp.exists) continue;
    if (!newest.empty() && stamp.lastWrite < newestStamp.lastWrite) {
      if (older) older->push_back(temp);
      continue;
    }
    if (!newest.empty() && older) older->push_back(newest);
    newest = temp;
    newestStamp = stamp;
  }
  return newest;
}

}  // namespace

void TrimLog(RunLog& log, int32_t limit) {
  size_t keep = static_cast<size_t>(limit < 1 ? kMinLimit : limit);
  if (log.Count() >= keep) log.DeleteOldest(log.Count() - keep + 1);
}

void RunRecorder::LoadLog(RunLog& log, const std::string& path, FileSystem& fs) {
  // Marked before the load, so a save that comes while the load's error box
  // is open already knows.
  inSync_ = false;
  FileStamp stamp = fs.Stamp(path);
  if (stamp.exists) {
    LoadLogFile(log, path, fs);
    known_ = stamp;
    inSync_ = true;
    return;
  }
  std::vector<std::string> older;
  const std::string temp = NewestTempPath(path, fs, &older);
  if (temp.empty()) {
    known_ = stamp;
    inSync_ = true;  // a first run
    return;
  }
  // Older versions of the log: kept aside before any save writes over them.
  olderTemps_ = older;
  RunLog fresh;
  try {
    LoadLogFile(fresh, temp, fs);
  } catch (const FileOpenError&) {
    // Held (another copy is writing it, or another program has it open):
    // it is still the only copy of the log, read by the next save that can.
    return;
  } catch (const Exception&) {
    damagedSource_ = temp;
    log.TakeItems(fresh);
    throw;
  }
  log.TakeItems(fresh);
  // Finishes the replace that was cut short. Should the rename be refused
  // (a log appeared meanwhile), that log is unread and the next save reads
  // it; the temporary file, read here, is kept aside before that save
  // writes over it.
  bool moved = false;
  try {
    moved = fs.MoveToNew(temp, path);
  } catch (const Exception&) {
  }
  if (!moved) {
    damagedSource_ = temp;
    return;
  }
  known_ = fs.Stamp(path);
  inSync_ = true;
}

void RunRecorder::ReadAsLog(RunLog& log, const std::string& file, const std::string& path,
                            FileSystem& fs) {
  RunLog fresh;
  bool whole = true;
  try {
    LoadLogFile(fresh, file, fs);
  } catch (const FileOpenError&) {
    throw;  // held: this save fails, and the next one tries again
  } catch (const Exception&) {
    whole = false;
  }
  // Damaged: kept as it is before anything is written over it; what could
  // be read is the log.
  if (!whole) KeepDamagedCopy(file, path, fs);
  if (hasWritten_) {
    // Searched from the end, so that the newest version of it goes: among
    // equal dates the display order is the age order.
    for (size_t i = fresh.Count(); i-- > 0;) {
      if (SameRun(fresh.Item(i), written_)) {
        fresh.DeleteAt(i);
        break;
      }
    }
  }
  log.TakeItems(fresh);
  entry_ = nullptr;  // it went with the old list
}

void RunRecorder::Refresh(RunLog& log, const std::string& path, FileSystem& fs,
                          bool underGuard) {
  while (!olderTemps_.empty()) {
    if (fs.FileExists(olderTemps_.back())) KeepDamagedCopy(olderTemps_.back(), path, fs);
    olderTemps_.pop_back();
  }
  bool keptTemp = false;
  if (!damagedSource_.empty()) {
    // Gone by now (removed after its box, or by a cleaner): nothing is left
    // to keep, and nothing may stop the saves for the rest of the run.
    if (fs.FileExists(damagedSource_)) KeepDamagedCopy(damagedSource_, path, fs);
    damagedSource_.clear();
    keptTemp = true;
  }
  FileStamp now = fs.Stamp(path);
  if (!now.exists) {
    // No log but the temporary file of a replace cut short, unread (held at
    // start) or left since: it is the log's only copy and is read before the
    // save writes its own temporary file over it. Under the guard the
    // temporary file is this save's own.
    if (!underGuard && !keptTemp) {
      const std::string temp = NewestTempPath(path, fs);
      if (!temp.empty()) ReadAsLog(log, temp, path, fs);
    }
    // Otherwise gone: nothing left to write over; the list is the log.
    known_ = now;
    inSync_ = true;
    return;
  }
  if (inSync_ && now == known_) return;
  ReadAsLog(log, path, path, fs);
  known_ = now;
  inSync_ = true;
}

void RunRecorder::Wrote(const LogItem* entry, const FileStamp& stamp) {
  written_ = *entry;
  hasWritten_ = true;
  known_ = stamp;
  inSync_ = true;
}

std::unique_ptr<ReplacementFile> RunRecorder::OpenSave(RunLog& log, const std::string& path,
                                                       FileSystem& fs) {
  // Held from here to the rename, the log cannot be written by others; a
  // save of theirs that landed since the caller's check is read now.
  std::unique_ptr<ReplacementFile> file = fs.CreateReplacement(path);
  Refresh(log, path, fs, true);
  file->SetPosition(0);
  return file;
}

void RunRecorder::TakeBackEntry(RunLog& log) {
  log.Delete(entry_);
  entry_ = nullptr;
}

void RunRecorder::CopyWithoutEntry(const RunLog& log, RunLog& copy) const {
  // The copy's ages are the list's, so trimming it drops what trimming the
  // list would.
  copy.CopyFrom(log, entry_);
}

void RunRecorder::Record(RunLog& log, int32_t limit, const RunStart& start,
                         const std::string& runningTimeText, int64_t runningSeconds,
                         const char* ended, Clock& clock,
                         const Callback<void()>& writeSettings, FileSystem& fs) {
  // A retried close takes back the entry of its earlier attempt first, so
  // trimming counts the log as it was before this run.
  TakeBackEntry(log);
  const std::string path = LogFilePath(start);
  Refresh(log, path, fs, false);
  // The list shows the run from here on, also when the save then fails.
  // When the log is read again under the guard, the entry goes with the old
  // list and is appended once more.
  std::string stopped;
  const LocalTime stop = ReadTimeTexts(clock, nullptr, stopped);
  for (int tries = 1;; ++tries) {
    std::unique_ptr<ReplacementFile> file;
    do {
      TrimLog(log, limit);
      entry_ = AppendRunEntry(log, start, stopped, stop, runningTimeText, runningSeconds, ended);
      if (!file) file = OpenSave(log, path, fs);
    } while (entry_ == nullptr);

    SaveLogStream(log, file.get(), true);
    try {
      // The close may wait a moment for a reader: the window is going.
      Wrote(entry_, file->Commit(true));
      break;
    } catch (const TargetChangedError&) {
      // Written while the save waited (a backup put back, another copy's
      // save): read again, and the save made anew from it, once more.
      if (tries == 2) throw;
    }
    file.reset();
    TakeBackEntry(log);
    Refresh(log, path, fs, false);
  }
  if (writeSettings) writeSettings();
  recorded_ = true;
}

void RunRecorder::SaveProgress(RunLog& log, int32_t limit, const RunStart& start,
                               const std::string& runningTimeText, int64_t runningSeconds,
                               Clock& clock, FileSystem& fs) {
  if (recorded_) return;
  const std::string path = LogFilePath(start);
  Refresh(log, path, fs, false);
  std::unique_ptr<ReplacementFile> file = OpenSave(log, path, fs);
  // The close's steps on a copy: the user's list is neither trimmed nor
  // shown an unfinished run.
  RunLog copy;
  CopyWithoutEntry(log, copy);
  TrimLog(copy, limit);
  std::string stopped;
  const LocalTime stop = ReadTimeTexts(clock, nullptr, stopped);
  const LogItem* entry = AppendRunEntry(copy, start, stopped, stop, runningTimeText,
                                        runningSeconds, kEndedCutShort);
  SaveLogStream(copy, file.get(), true);
  // No waiting for a reader: the save runs on the window's thread, and the
  // next minute's save tries again.
  Wrote(entry, file->Commit(false));
}

bool SaveFailures::Failed() {
  ++inARow_;
  if (inARow_ < 2 || shown_ || boxOpen_) return false;
  shown_ = true;
  boxOpen_ = true;
  return true;
}

void SaveFailures::Succeeded() {
  inARow_ = 0;
  shown_ = false;
}
