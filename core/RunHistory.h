// The runs in the history (timelg.csv beside the log): the present run's
// pieces, each ended and appended at a local midnight, at a suspend, where
// the clock was set or the zone changed, and at the run's end; and, at the
// start, what the log holds that the history lacks.
//
// Nothing is counted twice: whoever appends for a run first reads how much
// of it the history holds, and appends only what it lacks. The present run's
// piece that is still going on lives in the log's minute saves, as the run's
// entry does; a start takes in what a run cut short left there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/DayTotals.h"
#include "log/HistoryFile.h"
#include "log/RunLog.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/RegionalFormats.h"

// More than this between the clock's advance and the running time's, from
// one check to the next, is the clock set (or a sleep no notice told of):
// the piece ends where the clock last agreed.
constexpr int64_t kClockJumpSeconds = 10;

class RunHistory {
 public:
  // The history at path, for the run that started at start (running 0).
  void Begin(const std::string& path, const LocalTime& start);

  // Once a minute: now as the clock reads it and the running seconds now.
  // Ends the piece at each local midnight, where the zone's offset changed,
  // and where the clock disagrees with the running time, and appends it.
  void Check(const LocalTime& now, int64_t running, FileSystem& fs = DefaultFileSystem());
  // The computer is about to sleep: the piece ends now and is appended; the
  // next begins when it wakes (or at the next check, should no notice come).
  void Suspending(const LocalTime& now, int64_t running, FileSystem& fs = DefaultFileSystem());
  void Resumed(const LocalTime& now, int64_t running);
  // The run's last row, with how it ended. A close that is tried again
  // appends only what ran since.
  void End(const LocalTime& now, int64_t running, const char* ended,
           FileSystem& fs = DefaultFileSystem());

  // The pieces of the run that the history does not hold yet (an append
  // failed: they go with the next one), and the piece going on at now.
  std::vector<HistoryRow> UnwrittenRows(const LocalTime& now, int64_t running) const;
  // Why the last append failed; empty after one that went through.
  const std::string& WriteError() const { return writeError_; }

 private:
  void EndPiece(const LocalTime& at, int64_t runningAt, const char* ended);
  void StartPiece(const LocalTime& at, int64_t runningAt);
  void Write(FileSystem& fs);

  std::string path_;
  LocalTime runStart_{};
  LocalTime pieceStart_{};
  int64_t pieceRunning_ = 0;
  // The last check: where the clock and the running time last agreed.
  LocalTime checked_{};
  int64_t checkedRunning_ = 0;
  bool asleep_ = false;
  bool begun_ = false;
  std::vector<HistoryRow> unwritten_;
  // The run's seconds the history held after this copy's last append.
  int64_t inFile_ = 0;
  std::string writeError_;
};

// Seconds of a run placed as running up to `to`, as rows split at the local
// midnights of to's offset; the last row says how the run ended (a text
// that lives as long as the rows, "" for none).
void PlaceRows(const LocalTime& run, const LocalTime& to, int64_t seconds,
               const char* ended, std::vector<HistoryRow>& rows);

// The rows the log holds that the history lacks: for each entry, its running
// time less what the history holds of its run, placed at the end of the run.
// An entry is known by its exact record, or, for an older one, by its Date,
// Time Started and Time Running texts (its offset by the zone's rules);
// entries whose texts do not read are counted in leftOut. history is the
// history's content, or null for none. The present run's entry (a close that
// failed after the log was saved) is the present run's to append.
struct LogRowsLacking {
  std::vector<HistoryRow> rows;
  size_t leftOut = 0;
};
LogRowsLacking RowsTheHistoryLacks(const RunLog& log, const RegionalFormats& formats,
                                   Clock& clock, Stream* history, const LocalTime& presentRun);

// Appends to the history at path what the log holds that it lacks, under one
// hold of the file. Raises the file's error.
LogRowsLacking TakeLogIntoHistory(const RunLog& log, const RegionalFormats& formats, Clock& clock,
                                  const LocalTime& presentRun, const std::string& path,
                                  FileSystem& fs = DefaultFileSystem());

// What Time per Day adds up: the history's pieces and the rows not in it yet
// (the present run's, and the log's that could not be taken in), with what
// did not read. The history is read up to kMaxHistoryRows rows, a hundred
// years at 27 pieces a day, so that a file made to hurt cannot take the
// program's memory.
constexpr size_t kMaxHistoryRows = 1000000;
struct HistoryView {
  std::vector<HistoryPiece> pieces;
  size_t skippedRows = 0;  // lines of the file that are no row
  size_t leftOut = 0;      // entries of the log whose texts do not read
  std::string writeError;  // why the history could not be written, if it could not
};
// A missing history is an empty one; one that cannot be read raises.
HistoryView ReadHistoryView(const std::string& path, const std::vector<HistoryRow>& notInFile,
                            FileSystem& fs = DefaultFileSystem());
