#include "core/RunHistory.h"

#include <algorithm>
#include <memory>

#include "core/DayTotals.h"
#include "core/ExactRecord.h"
#include "platform/Calendar.h"
#include "platform/Exception.h"

namespace {

// The running seconds the history holds of one run.
int64_t SecondsHeld(Stream& history, const LocalTime& run) {
  const int64_t key = RunKey(run);
  int64_t seconds = 0;
  HistoryReader reader(history);
  HistoryRow row;
  while (reader.Next(row)) {
    if (RunKey(row.run) == key) seconds += row.seconds;
  }
  return seconds;
}

}  // namespace

void PlaceRows(const LocalTime& run, const LocalTime& to, int64_t seconds,
               const char* ended, std::vector<HistoryRow>& rows) {
  if (seconds <= 0) {
    if (*ended != '\0') rows.push_back({to, to, 0, run, ended});
    return;
  }
  const int offset = to.utcOffsetMinutes;
  const int64_t stop = UtcSeconds(to);
  // The running seconds are the truth: they ran up to `to`, also where the
  // clock's span of the piece is shorter (the clock was put back, or the
  // run's first second, which counts as begun).
  int64_t start = stop - seconds;
  while (start < stop) {
    const int64_t midnight = int64_t{LocalDayAt(start, offset) + 1} * kSecondsPerDay -
                             int64_t{offset} * 60;
    const int64_t end = std::min(stop, midnight);
    const bool last = end == stop;
    rows.push_back({LocalTimeAt(start, offset), LocalTimeAt(end, offset),
                    static_cast<int32_t>(end - start), run, last ? ended : ""});
    start = end;
  }
}

void RunHistory::Begin(const std::string& path, const LocalTime& start) {
  path_ = path;
  runStart_ = start;
  StartPiece(start, 0);
  checked_ = start;
  checkedRunning_ = 0;
  begun_ = true;
}

void RunHistory::StartPiece(const LocalTime& at, int64_t runningAt) {
  pieceStart_ = at;
  pieceRunning_ = runningAt;
  asleep_ = false;
}

void RunHistory::EndPiece(const LocalTime& at, int64_t runningAt, const char* ended) {
  const int64_t seconds = std::max<int64_t>(runningAt - pieceRunning_, 0);
  if (seconds > 0 || ended != nullptr) {
    PlaceRows(runStart_, at, seconds, ended != nullptr ? ended : "", unwritten_);
  }
  pieceRunning_ = runningAt;
}

void RunHistory::Check(const LocalTime& now, int64_t running, FileSystem& fs) {
  if (!begun_) return;
  const int64_t nowUtc = UtcSeconds(now);
  if (asleep_) {
    // Awake, though no notice said so.
    StartPiece(now, running);
  } else {
    const int64_t advanced = nowUtc - UtcSeconds(checked_);
    const int64_t ran = running - checkedRunning_;
    const size_t before = unwritten_.size();
    if (advanced - ran > kClockJumpSeconds || ran - advanced > kClockJumpSeconds) {
      // The clock was set (or the computer slept unannounced): the piece
      // ends where the clock last agreed, and the next starts now with the
      // seconds since, so none is lost.
      EndPiece(checked_, checkedRunning_, nullptr);
      StartPiece(now, checkedRunning_);
    } else {
      const int offset = pieceStart_.utcOffsetMinutes;
      int day = LocalDayAt(UtcSeconds(pieceStart_), offset);
      const int today = LocalDayAt(nowUtc, offset);
      for (; day < today; ++day) {
        const int64_t midnight = int64_t{day + 1} * kSecondsPerDay - int64_t{offset} * 60;
        const int64_t runningThen =
            std::min(std::max(running - (nowUtc - midnight), pieceRunning_), running);
        const LocalTime at = LocalTimeAt(midnight, offset);
        EndPiece(at, runningThen, nullptr);
        StartPiece(at, runningThen);
      }
      if (now.utcOffsetMinutes != offset) {
        // A new zone, or daylight saving time began or ended: the next
        // piece's day is by the new offset.
        EndPiece(LocalTimeAt(nowUtc, offset), running, nullptr);
        StartPiece(now, running);
      }
    }
    if (unwritten_.size() != before) Write(fs);
  }
  checked_ = now;
  checkedRunning_ = running;
}

void RunHistory::Suspending(const LocalTime& now, int64_t running, FileSystem& fs) {
  if (!begun_ || asleep_) return;
  Check(now, running, fs);
  EndPiece(now, running, nullptr);
  asleep_ = true;
  Write(fs);
}

void RunHistory::Resumed(const LocalTime& now, int64_t running) {
  if (!begun_ || !asleep_) return;
  StartPiece(now, running);
  checked_ = now;
  checkedRunning_ = running;
}

void RunHistory::End(const LocalTime& now, int64_t running, const char* ended, FileSystem& fs) {
  if (!begun_) return;
  if (!asleep_) {
    Check(now, running, fs);
    EndPiece(now, running, ended);
  } else {
    PlaceRows(runStart_, now, 0, ended, unwritten_);
  }
  Write(fs);
  // A close tried again after a failure appends what ran since this one.
  StartPiece(now, running);
  checked_ = now;
  checkedRunning_ = running;
}

void RunHistory::Write(FileSystem& fs) {
  if (unwritten_.empty()) return;
  try {
    std::unique_ptr<Stream> file = fs.OpenAppend(path_);
    // What this copy would bring the run up to; another copy's start may
    // have taken some of it in from the log already.
    int64_t total = inFile_;
    for (const HistoryRow& row : unwritten_) total += row.seconds;
    const int64_t held = SecondsHeld(*file, runStart_);
    std::vector<HistoryRow> rows = unwritten_;
    if (held != inFile_) {
      // The newest pieces are kept, up to what the history lacks.
      int64_t lacking = std::max<int64_t>(total - held, 0);
      for (size_t i = rows.size(); i-- > 0;) {
        HistoryRow& row = rows[i];
        if (row.seconds > lacking) row.seconds = static_cast<int32_t>(lacking);
        lacking -= row.seconds;
      }
      size_t kept = 0;
      for (const HistoryRow& row : rows) {
        if (row.seconds > 0 || *row.ended != '\0') rows[kept++] = row;
      }
      rows.erase(rows.begin() + static_cast<ptrdiff_t>(kept), rows.end());
    }
    AppendHistoryRows(*file, rows);
    int64_t appended = 0;
    for (const HistoryRow& row : rows) appended += row.seconds;
    inFile_ = held + appended;
    unwritten_.clear();
    writeError_.clear();
  } catch (const Exception& e) {
    // Kept, and appended with the next piece; the log holds the run
    // meanwhile, and the next start takes in what is still lacking.
    writeError_ = e.Message();
  }
}

std::vector<HistoryRow> RunHistory::UnwrittenRows(const LocalTime& now, int64_t running) const {
  std::vector<HistoryRow> rows = unwritten_;
  if (begun_ && !asleep_ && running > pieceRunning_) {
    PlaceRows(runStart_, now, running - pieceRunning_, "", rows);
  }
  return rows;
}

namespace {

struct LogRun {
  int64_t key;
  LocalTime start;
  LocalTime stop;
  int64_t running;
  const char* ended;
};

// datePicture: the user's short date picture, read once for a whole log.
bool RunOfEntry(const LogItem& item, const std::string& datePicture, Clock& clock,
                const RegionalFormats& regional, LogRun& run) {
  // The rows outlive the log's texts; an ending this version does not
  // know would not read back from the history either.
  run.ended = "";
  if (item.SubItems.size() > kEndedSubItem) {
    const std::string& ended = item.SubItems[kEndedSubItem];
    run.ended = KnownEnding(ended.data(), ended.size());
  }
  ExactRecord record;
  if (item.SubItems.size() > kExactRecordSubItem &&
      ParseExactRecord(item.SubItems[kExactRecordSubItem], record)) {
    run.start = record.start;
    run.stop = record.stop;
    run.running = record.runningSeconds;
  } else {
    // An older entry by its texts: it ran its running time from its start
    // on, with no sleep that the texts could tell.
    CivilDate date;
    int running = 0, started = 0;
    if (item.SubItems.size() < 3 || !ParseDate(item.Caption, datePicture, date) ||
        !ParseRunningTime(item.SubItems[2], running)) {
      return false;
    }
    if (!ParseTimeOfDay(item.SubItems[0], regional, started)) started = 0;
    LocalTime start{date.year, date.month, date.day, started / 3600, started / 60 % 60,
                    started % 60, 0};
    start.utcOffsetMinutes = clock.UtcOffsetAt(start);
    run.start = start;
    run.stop = LocalTimeAt(UtcSeconds(start) + running, start.utcOffsetMinutes);
    run.running = running;
  }
  run.key = RunKey(run.start);
  return true;
}

}  // namespace

LogRowsLacking RowsTheHistoryLacks(const RunLog& log, const RegionalFormats& formats,
                                   Clock& clock, Stream* history, const LocalTime& presentRun) {
  LogRowsLacking result;
  const std::string datePicture = formats.ShortDatePicture();
  std::vector<LogRun> runs;
  for (size_t i = 0; i < log.Count(); ++i) {
    LogRun run;
    if (RunOfEntry(log.Item(i), datePicture, clock, formats, run)) {
      if (run.key != RunKey(presentRun)) runs.push_back(std::move(run));
    } else {
      ++result.leftOut;
    }
  }
  if (runs.empty()) return result;
  // One run per start: of two entries of one run (two copies that lost
  // track of each other), the one that ran longer.
  std::vector<int64_t> keys(runs.size());
  std::vector<int> order(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    keys[i] = runs[i].key;
    order[i] = static_cast<int>(i);
  }
  std::vector<LogRun> unique;
  for (int i : StableOrder(keys, order)) {
    const LogRun& run = runs[static_cast<size_t>(i)];
    if (unique.empty() || unique.back().key != run.key) {
      unique.push_back(run);
    } else if (run.running > unique.back().running) {
      unique.back() = run;
    }
  }
  runs.swap(unique);
  keys.clear();
  for (const LogRun& run : runs) keys.push_back(run.key);
  std::vector<int64_t> held(runs.size(), 0);
  if (history != nullptr) {
    HistoryReader reader(*history);
    HistoryRow row;
    while (reader.Next(row)) {
      const int64_t key = RunKey(row.run);
      auto found = std::lower_bound(keys.begin(), keys.end(), key);
      if (found != keys.end() && *found == key) {
        held[static_cast<size_t>(found - keys.begin())] += row.seconds;
      }
    }
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    const LogRun& run = runs[i];
    const int64_t lacking = run.running - held[i];
    if (lacking <= 0) continue;
    // What the history lacks ran last, up to the stop the log gives: the
    // log's entry is the run's minute save, and the history holds what ended
    // before it.
    PlaceRows(run.start, run.stop, lacking, run.ended, result.rows);
  }
  return result;
}

LogRowsLacking TakeLogIntoHistory(const RunLog& log, const RegionalFormats& formats, Clock& clock,
                                  const LocalTime& presentRun, const std::string& path,
                                  FileSystem& fs) {
  if (log.Count() == 0) return {};
  std::unique_ptr<Stream> file = fs.OpenAppend(path);
  LogRowsLacking lacking = RowsTheHistoryLacks(log, formats, clock, file.get(), presentRun);
  if (!lacking.rows.empty()) AppendHistoryRows(*file, lacking.rows);
  return lacking;
}

HistoryView ReadHistoryView(const std::string& path, const std::vector<HistoryRow>& notInFile,
                            FileSystem& fs) {
  HistoryView view;
  if (fs.FileExists(path)) {
    std::unique_ptr<Stream> file = fs.OpenRead(path);
    HistoryReader reader(*file);
    HistoryRow row;
    while (view.pieces.size() < kMaxHistoryRows && reader.Next(row)) {
      view.pieces.push_back(PieceOfRow(row));
    }
    view.skippedRows = reader.Skipped();
  }
  for (const HistoryRow& row : notInFile) view.pieces.push_back(PieceOfRow(row));
  return view;
}
