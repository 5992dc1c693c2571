#include "log/HistoryFile.h"

#include "platform/Calendar.h"
#include "platform/Exception.h"
#include "platform/IntText.h"

namespace {
// No row this version writes is half as long; a longer line is not a row.
constexpr size_t kMaxLine = 512;
constexpr size_t kReadPiece = 65536;

// How a run ended, as the log says it; an ending this version does not know
// (a row torn inside its last field, or a later version's word) reads as
// unknown.
const char* const kEndings[] = {"Closed", "Logged off", "Shut down", "Cut short"};

void AppendDate(std::string& out, const LocalTime& t) {
  std::string iso;
  AppendIsoTime(iso, t);
  out.append(iso, 0, 10);
}

// The fields of a line, at most max of them, as [begin, end) pairs.
size_t SplitFields(const std::string& line, size_t* begins, size_t* ends, size_t max) {
  size_t count = 0, from = 0;
  for (;;) {
    size_t comma = line.find(',', from);
    if (count == max) return max + 1;  // more than asked for
    begins[count] = from;
    ends[count] = comma == std::string::npos ? line.size() : comma;
    ++count;
    if (comma == std::string::npos) return count;
    from = comma + 1;
  }
}

constexpr size_t kMaxColumns = 32;
}  // namespace

const char* KnownEnding(const char* text, size_t length) {
  for (const char* known : kEndings) {
    if (std::char_traits<char>::length(known) == length &&
        std::char_traits<char>::compare(known, text, length) == 0) {
      return known;
    }
  }
  return "";
}

void AppendHistoryLine(std::string& out, const HistoryRow& row) {
  AppendDate(out, row.start);
  out += ',';
  AppendIsoTime(out, row.start);
  out += ',';
  AppendIsoTime(out, row.end);
  out += ',';
  out += IntText(row.seconds < 0 ? 0 : row.seconds);
  out += ',';
  AppendIsoTime(out, row.run);
  out += ',';
  out += row.ended;
  out += "\r\n";
}

HistoryReader::HistoryReader(Stream& stream) : stream_(stream), buffer_(kReadPiece) {
  stream_.SetPosition(0);
}

bool HistoryReader::NextLine(std::string& line) {
  line.clear();
  bool tooLong = false, any = false;
  for (;;) {
    if (at_ == end_) {
      end_ = stream_.Read(buffer_.data(), buffer_.size());
      at_ = 0;
      if (end_ == 0) {
        if (tooLong) ++skipped_, line.clear();
        return any && !tooLong;
      }
    }
    any = true;
    const char c = buffer_[at_++];
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!tooLong) return true;
      ++skipped_;
      tooLong = false;
      line.clear();
      any = false;
      continue;
    }
    if (tooLong) continue;
    if (line.size() == kMaxLine) {
      tooLong = true;
      line.clear();
      continue;
    }
    line += c;
  }
}

bool HistoryReader::ReadHeader(const std::string& line) {
  size_t begins[kMaxColumns], ends[kMaxColumns];
  const size_t count = SplitFields(line, begins, ends, kMaxColumns);
  if (count > kMaxColumns) return false;
  int start = -1, end = -1, seconds = -1, run = -1, ended = -1;
  for (size_t i = 0; i < count; ++i) {
    // Compared where it stands in the line, without a string of its own.
    const size_t at = begins[i], length = ends[i] - begins[i];
    auto is = [&](const char* caption) { return line.compare(at, length, caption) == 0; };
    int* column = is("Start")     ? &start
                  : is("End")     ? &end
                  : is("Seconds") ? &seconds
                  : is("Run")     ? &run
                  : is("Ended")   ? &ended
                                  : nullptr;
    if (column != nullptr && *column < 0) *column = static_cast<int>(i);
  }
  if (start < 0 || end < 0 || seconds < 0 || run < 0) return false;
  start_ = start;
  end_column_ = end;
  seconds_ = seconds;
  run_ = run;
  ended_ = ended;
  columns_ = static_cast<int>(count);
  return true;
}

bool HistoryReader::ParseRow(const std::string& line, HistoryRow& row) const {
  size_t begins[kMaxColumns], ends[kMaxColumns];
  const size_t count = SplitFields(line, begins, ends, kMaxColumns);
  // A row torn before its last column has fewer; one of a later version may
  // have more.
  if (count > kMaxColumns || count < static_cast<size_t>(columns_)) return false;
  auto time = [&](int column, LocalTime& out) {
    const size_t b = begins[column];
    return ends[column] - b == kIsoTimeLength && ParseIsoTime(line, b, out);
  };
  if (!time(start_, row.start) || !time(end_column_, row.end) || !time(run_, row.run)) {
    return false;
  }
  const size_t b = begins[seconds_], e = ends[seconds_];
  if (e == b || e - b > 6 || (line[b] == '0' && e - b > 1)) return false;
  int32_t seconds = 0;
  for (size_t i = b; i < e; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    seconds = seconds * 10 + (line[i] - '0');
  }
  if (seconds > kMaxPieceSeconds) return false;
  const int64_t span = UtcSeconds(row.end) - UtcSeconds(row.start);
  if (span < 0 || span > kMaxPieceSeconds) return false;
  row.seconds = seconds;
  row.ended = ended_ >= 0 ? KnownEnding(line.data() + begins[ended_], ends[ended_] - begins[ended_])
                         : "";
  return true;
}

bool HistoryReader::Next(HistoryRow& row) {
  std::string line;
  while (NextLine(line)) {
    if (line.empty()) continue;
    if (first_) {
      first_ = false;
      if (ReadHeader(line)) continue;
    }
    if (ParseRow(line, row)) return true;
    ++skipped_;
  }
  return false;
}

void AppendHistoryRows(Stream& file, const std::vector<HistoryRow>& rows) {
  std::string text;
  const int64_t size = file.Size();
  if (size == 0) {
    text.append(kHistoryHeader).append("\r\n");
  } else {
    // A last line without its end was torn: the rows start on a line of
    // their own, and the torn one reads as a line that is no row.
    char last = '\n';
    file.SetPosition(size - 1);
    if (file.Read(&last, 1) != 1 || last != '\n') text.append("\r\n");
  }
  for (const HistoryRow& row : rows) AppendHistoryLine(text, row);
  file.SetPosition(size);
  file.WriteBuffer(text.data(), text.size());
}
