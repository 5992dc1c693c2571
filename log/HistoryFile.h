// The history of runs, timelg.csv beside the log: a CSV file as spreadsheets
// read it (a header row, comma-separated, CRLF, ASCII), a row for each piece
// of a run that lies in one local day between two sleeps:
//
//   Date,Start,End,Seconds,Run,Ended
//   2026-12-17,2026-12-17T09:05:03+01:00,2026-12-17T12:00:00+01:00,10497,2026-12-17T09:05:03+01:00,
//
// Date is the piece's local date, Start and End as the exact record writes
// times, Seconds its running seconds, Run the run's start, and Ended how the
// run ended, on the run's last row only. A spreadsheet's sum of Seconds by
// Date is the time per day. Rows are only ever appended, never rewritten:
// the file is where runs stay after the log has trimmed them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Calendar.h"
#include "platform/Clock.h"
#include "platform/Stream.h"

constexpr const char* kHistoryFileName = "timelg.csv";
// The captions of the columns, in the order this version writes them. A
// reader takes columns by their caption, so that later versions may add
// columns at the end.
constexpr const char* kHistoryHeader = "Date,Start,End,Seconds,Run,Ended";

// A row is one piece of a run within one local day, so no row this program
// writes is longer than the longest day, 25 hours; a longer one is damage.
constexpr int32_t kMaxPieceSeconds = 25 * 3600;

struct HistoryRow {
  LocalTime start;
  LocalTime end;
  int32_t seconds;     // the running seconds of the piece
  LocalTime run;       // the start of the run the piece belongs to
  // How the run ended, on its last row; else "". Always one of the texts
  // KnownEnding gives, which live as long as the program, so a row copies
  // as plain bytes.
  const char* ended = "";
};

// The ending among those this version knows ("Closed", "Logged off", "Shut
// down", "Cut short") that text[0, length) is, or "" for any other text.
const char* KnownEnding(const char* text, size_t length);

// A run as the history knows it: its start's instant and offset in one
// number, so that runs are told apart, and found, by one comparison.
inline int64_t RunKey(const LocalTime& run) {
  return UtcSeconds(run) * 4096 + (run.utcOffsetMinutes + 2048);
}

// The row as a line of the file, CRLF included.
void AppendHistoryLine(std::string& out, const HistoryRow& row);

// Reads a history from the start of a stream, row by row. A line that does
// not read (a row torn by a power cut, a line a person or another program
// changed) is skipped and counted, never a reason to stop. A file whose
// first line is not the header (torn before the header was whole) is read
// in this version's order. Memory stays bounded whatever a line holds.
class HistoryReader {
 public:
  explicit HistoryReader(Stream& stream);
  // The next row that reads; false at the end.
  bool Next(HistoryRow& row);
  size_t Skipped() const { return skipped_; }

 private:
  bool NextLine(std::string& line);
  bool ReadHeader(const std::string& line);
  bool ParseRow(const std::string& line, HistoryRow& row) const;

  Stream& stream_;
  std::vector<char> buffer_;
  size_t at_ = 0, end_ = 0;
  bool first_ = true;
  size_t skipped_ = 0;
  // Where each column this version reads stands in a row.
  int start_ = 1, end_column_ = 2, seconds_ = 3, run_ = 4, ended_ = 5;
  int columns_ = 6;
};

// Appends rows to a history opened for appending, in one write: the header
// first into an empty file, and a line end first after a last line that was
// torn, so that every row starts on its own line. Raises WriteError.
void AppendHistoryRows(Stream& file, const std::vector<HistoryRow>& rows);
