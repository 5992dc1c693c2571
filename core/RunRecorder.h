// The record of the run in the log: the close sequence that turns the end
// of the run into one log entry, the minute saves that keep the log as the
// close would leave it, and a log that is shared, held or damaged.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/RunStart.h"
#include "log/RunLog.h"
#include "platform/Callback.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"

// The close sequence, and the saves during the run that keep the log as the
// close would leave it. It remembers the entry it appended, so a close that
// is tried again after a failure replaces that entry instead of adding
// another: one entry per run.
//
// The log file is shared: another copy of the program (a second user logged
// on at once) or the user putting back a backup may write it while this run
// goes on. So before every save the file is read again when it changed since
// this copy last read or wrote it (its size or last-write time, one query),
// and what it holds is the log from then on; this run's entry (known by its
// date and start, whatever running time the file has for it) is taken out
// of what was read and put in anew. The check is made again once the save
// holds the file, so nothing written in between is written over. A log this
// copy could not read (held, damaged) counts as changed.
class RunRecorder {
 public:
  // The start-up load of the log file into the list; its error propagates,
  // with what could be read in the list. No log but the temporary file of a
  // replace that was cut short (on FAT32 a replace is a delete and then a
  // rename): a whole one is taken as the log and renamed into its place; one
  // that is not whole is kept aside like a damaged log before the next save
  // writes over it, and what could be read of it stays. Of several, the one
  // written last is the log, and the others are kept aside the same way.
  void LoadLog(RunLog& log, const std::string& path, FileSystem& fs = DefaultFileSystem());

  // The close sequence: trims the log to limit (the oldest first; the limit
  // as the box holds it, committed or not), appends the run's entry, saves
  // the log compressed and writes the settings. The first error stops the
  // rest and propagates. The entry holds the start date, the start, stop and
  // running times as texts, how the run ended (ended, one of the kEnded
  // texts) and its exact record; runningSeconds is what runningTimeText says.
  void Record(RunLog& log, int32_t limit, const RunStart& start,
              const std::string& runningTimeText, int64_t runningSeconds, const char* ended,
              Clock& clock,
              const Callback<void()>& writeSettings,
              FileSystem& fs = DefaultFileSystem());

  // Saves the log file as Record would save it now, so that a run the
  // program does not live to close is in the log up to this moment. It trims
  // by limit, the limit as last committed: never by a text still being typed.
  // The list itself is left as it is (but for a changed file read again): it
  // keeps every entry the close may keep (the limit can still change) and
  // shows finished runs only. Writes no settings; an error propagates. Does
  // nothing once the run is recorded. The entry says "Cut short" until the
  // close writes the real end.
  void SaveProgress(RunLog& log, int32_t limit, const RunStart& start,
                    const std::string& runningTimeText, int64_t runningSeconds, Clock& clock,
                    FileSystem& fs = DefaultFileSystem());

  // Whether a Record call has gone through all its steps.
  bool Recorded() const { return recorded_; }

 private:
  // Takes out the entry an earlier close attempt appended, so that log is as
  // it was before this run.
  void TakeBackEntry(RunLog& log);
  void CopyWithoutEntry(const RunLog& log, RunLog& copy) const;
  // Reads the file again when it changed; see the class comment. Under the
  // save's guard the temporary file is the save's own.
  void Refresh(RunLog& log, const std::string& path, FileSystem& fs, bool underGuard);
  // Reads file as the log at path: a damaged file is kept aside first, and
  // what could be read becomes the list, without this run's entry as last
  // written.
  void ReadAsLog(RunLog& log, const std::string& file, const std::string& path, FileSystem& fs);
  // Opens the new file of a save, and reads the log again if it changed
  // since the caller's Refresh.
  std::unique_ptr<ReplacementFile> OpenSave(RunLog& log, const std::string& path,
                                            FileSystem& fs);
  // Notes, after a save, what the file now holds of this run and its stamp.
  void Wrote(const LogItem* entry, const FileStamp& stamp);

  LogItem* entry_ = nullptr;
  // This run's entry as the file holds it since this copy's last save.
  bool hasWritten_ = false;
  LogItem written_;
  // The file as this copy last read or wrote it; inSync_ false until then.
  FileStamp known_;
  bool inSync_ = false;
  // A damaged file that must be kept aside before the next save.
  std::string damagedSource_;
  // Temporary files of earlier replaces, older than the one read at start,
  // kept aside before the next save.
  std::vector<std::string> olderTemps_;
  bool recorded_ = false;
};

// Minute saves that keep failing are made known once: when two in a row
// have failed (one that the next save mends, a scanner holding the file for
// a moment, says nothing); again only after a save has succeeded and two
// more have failed. Never while the box shown for an earlier one is open:
// the saves go on inside its loop, and boxes must not stack.
class SaveFailures {
 public:
  // True when this failure is the one to show; BoxClosed follows its box.
  bool Failed();
  void Succeeded();
  void BoxClosed() { boxOpen_ = false; }

 private:
  int inARow_ = 0;
  bool shown_ = false;
  bool boxOpen_ = false;
};

// Trims log so that it holds at most limit - 1 entries, deleting the oldest.
// A limit below 1 (typed and not committed) counts as the minimum of 20,
// the value the limit box would commit it to.
void TrimLog(RunLog& log, int32_t limit);
