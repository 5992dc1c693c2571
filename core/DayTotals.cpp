#include "core/DayTotals.h"

#include <algorithm>
#include <climits>

#include "core/ExactRecord.h"
#include "core/RunCounter.h"
#include "platform/IntText.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads between least and most digits at text[at], moving at past them.
bool ReadNumber(const std::string& text, size_t& at, size_t least, size_t most, int& value) {
  size_t n = 0;
  value = 0;
  while (n < most && at + n < text.size() && IsDigit(text[at + n])) {
    value = value * 10 + (text[at + n] - '0');
    ++n;
  }
  if (n < least) return false;
  at += n;
  return true;
}

// A picture's letters and quoted literals, walked in order. For each field
// (a run of one letter) field(letter, count) reads it from the text; every
// other character of the picture must stand in the text as it is.
template <typename Field>
bool WalkPicture(const std::string& text, const std::string& picture, size_t& at, Field field) {
  for (size_t p = 0; p < picture.size();) {
    char c = picture[p];
    if (c == '\'') {
      // A quoted literal; two quotes in it stand for one.
      for (++p; p < picture.size(); ++p) {
        if (picture[p] == '\'') {
          if (p + 1 < picture.size() && picture[p + 1] == '\'') {
            ++p;
          } else {
            ++p;
            break;
          }
        }
        if (at >= text.size() || text[at] != picture[p]) return false;
        ++at;
      }
      continue;
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      size_t count = 1;
      while (p + count < picture.size() && picture[p + count] == c) ++count;
      p += count;
      if (!field(c, count)) return false;
      continue;
    }
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    ++p;
  }
  return at == text.size();
}

bool StartsWithAt(const std::string& text, size_t at, const char* part) {
  return text.compare(at, std::char_traits<char>::length(part), part) == 0;
}

int64_t Clamp(int64_t value, int64_t low, int64_t high) {
  return std::min(std::max(value, low), high);
}
}  // namespace

int DayNumber(const CivilDate& date) { return DaysFromEpoch(date.year, date.month, date.day); }

// After Howard Hinnant's civil_from_days.
CivilDate DateOfDay(int dayNumber) {
  const int z = dayNumber + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int day = doy - (153 * mp + 2) / 5 + 1;
  const int month = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// 1970-01-01 was a Thursday.
int Weekday(int dayNumber) { return ((dayNumber + 3) % 7 + 7) % 7; }

DayRun RunOfInstants(int64_t localStart, int64_t utcStart, int64_t utcStop, int64_t running) {
  // Longer than years would be a clock gone wrong; it stays within the count.
  const int64_t span = Clamp(utcStop - utcStart, 0, INT32_MAX);
  return {localStart, static_cast<int32_t>(span), static_cast<int32_t>(Clamp(running, 0, span))};
}

DayRun RunOfTimes(const LocalTime& start, const LocalTime& stop, int64_t running) {
  int64_t utcStart = UtcSeconds(start);
  return RunOfInstants(utcStart + int64_t{start.utcOffsetMinutes} * 60, utcStart,
                       UtcSeconds(stop), running);
}

bool ParseDate(const std::string& text, const std::string& picture, CivilDate& date) {
  int day = 0, month = 0, year = -1;
  size_t yearDigits = 0;
  size_t at = 0;
  bool read = WalkPicture(text, picture, at, [&](char letter, size_t count) {
    switch (letter) {
      case 'd':
        if (count >= 3) {
          // The day's name says nothing the number does not.
          size_t from = at;
          while (at < text.size() && !IsDigit(text[at]) && text[at] != ' ' && text[at] != ',') {
            ++at;
          }
          return at > from;
        }
        return ReadNumber(text, at, count, 2, day);
      case 'M':
        return count <= 2 && ReadNumber(text, at, count, 2, month);
      case 'y': {
        size_t from = at;
        size_t digits = count <= 2 ? count : 4;
        if (!ReadNumber(text, at, digits, count == 1 ? 2 : digits, year)) return false;
        yearDigits = at - from;
        return true;
      }
      default:
        return false;  // an era, month names: not read
    }
  });
  if (!read || day == 0 || month == 0 || year < 0) return false;
  // Two digits as the system reads them by default: 1930 to 2029.
  if (yearDigits <= 2) year += year < 30 ? 2000 : 1900;
  if (month > 12 || day > DaysInMonth(year, month)) return false;
  date = {year, month, day};
  return true;
}

namespace {
bool TimeOfDay(const std::string& text, const std::string& amText, const std::string& pmText,
               int& seconds) {
  // Every time picture puts the hours before the minutes and the seconds;
  // what stands around them (the separator, the AM or PM text, before or
  // after) differs, so the numbers are read in order, and the PM text, or
  // the AM text at 12, moves the hour.
  int fields[3] = {-1, 0, 0};
  size_t count = 0;
  for (size_t at = 0; at < text.size();) {
    if (!IsDigit(text[at])) {
      ++at;
    } else if (count == 3 || !ReadNumber(text, at, 1, 2, fields[count++]) ||
               (at < text.size() && IsDigit(text[at]))) {
      return false;
    }
  }
  auto has = [&text](const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
  };
  int hour = fields[0];
  const bool pm = has(pmText), am = has(amText);
  if (pm && am) return false;
  if (pm || am) {
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + (pm ? 12 : 0);
  }
  if (count < 2 || hour < 0 || hour > 23 || fields[1] > 59 || fields[2] > 59) return false;
  seconds = hour * 3600 + fields[1] * 60 + fields[2];
  return true;
}

}  // namespace

bool ParseTimeOfDay(const std::string& text, const RegionalFormats& formats, int& seconds) {
  return TimeOfDay(text, formats.AmDesignator(), formats.PmDesignator(), seconds);
}

bool ParseRunningTime(const std::string& text, int& seconds) {
  static const char* const kParts[] = {" Hrs : ", " Mins : ", "Sec"};
  int fields[3];
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    // Five digits of hours are eleven years: more than any run.
    if (!ReadNumber(text, at, 1, 5, fields[i]) || !StartsWithAt(text, at, kParts[i])) {
      return false;
    }
    at += std::char_traits<char>::length(kParts[i]);
  }
  if (at != text.size() || fields[1] > 59 || fields[2] > 59) return false;
  seconds = fields[0] * 3600 + fields[1] * 60 + fields[2];
  return true;
}

std::string RunningTimeOfSeconds(int seconds) {
  return RunningTimeText(IntText(seconds / 3600), IntText(seconds / 60 % 60),
                         IntText(seconds % 60));
}

namespace {
// An entry by its exact record; false without a whole one.
bool RunOfExactRecord(const LogItem& item, DayRun& run) {
  if (item.SubItems.size() <= kExactRecordSubItem) return false;
  ExactRecord record;
  if (!ParseExactRecord(item.SubItems[kExactRecordSubItem], record)) return false;
  run = RunOfTimes(record.start, record.stop, record.runningSeconds);
  return true;
}

// The user's formats, read once for a whole log.
struct Formats {
  std::string date, am, pm;
};

// An older entry by its texts: it ran its running time from its start on,
// with no sleep that the texts could tell.
bool RunOfTexts(const LogItem& item, const Formats& formats, DayRun& run) {
  CivilDate date;
  int running = 0;
  if (item.SubItems.size() < 3 || !ParseDate(item.Caption, formats.date, date) ||
      !ParseRunningTime(item.SubItems[2], running)) {
    return false;
  }
  int started = 0;
  if (!TimeOfDay(item.SubItems[0], formats.am, formats.pm, started)) started = 0;
  run = {int64_t{DayNumber(date)} * kSecondsPerDay + started, running, running};
  return true;
}
}  // namespace

LogRuns RunsOfLog(const RunLog& log, const RegionalFormats& formats, int64_t from, int64_t to) {
  LogRuns result;
  const Formats user = {formats.ShortDatePicture(), formats.AmDesignator(),
                        formats.PmDesignator()};
  for (size_t i = 0; i < log.Count(); ++i) {
    const LogItem& item = log.Item(i);
    DayRun run;
    if (!RunOfExactRecord(item, run) && !RunOfTexts(item, user, run)) {
      ++result.leftOut;
      continue;
    }
    if (run.counted > 0 && run.start < to && run.start + run.span > from) {
      result.runs.push_back(run);
    }
  }
  return result;
}

int DayTotals::Today() const { return seconds.empty() ? 0 : seconds.back(); }

int DayTotals::ThisWeek(int firstDayOfWeek) const {
  const int today = firstDay + static_cast<int>(seconds.size()) - 1;
  const size_t days = static_cast<size_t>((Weekday(today) - firstDayOfWeek + 7) % 7) + 1;
  int sum = 0;
  for (size_t i = 0; i < days && i < seconds.size(); ++i) sum += seconds[seconds.size() - 1 - i];
  return sum;
}

int DayTotals::DaysWithUse() const {
  int days = 0;
  for (int s : seconds) days += s > 0;
  return days;
}

int DayTotals::AverageOfDaysWithUse() const {
  const int days = DaysWithUse();
  int sum = 0;
  for (int s : seconds) sum += s;
  return days == 0 ? 0 : (sum + days / 2) / days;
}

// A sweep over the pieces between every start, stop and midnight: in each
// piece the run that covers it with the most of its span run counts, in
// proportion. So a run alone counts exactly its running time, and runs that
// overlap count their common part once. In seconds from the first day's
// midnight.
DayTotals SumDays(const std::vector<DayRun>& runs, int today, int dayCount) {
  DayTotals totals;
  totals.firstDay = today - dayCount + 1;
  const int64_t from = int64_t{totals.firstDay} * kSecondsPerDay;
  const int length = dayCount * kSecondsPerDay;
  struct Piece {
    int start;
    int stop;
    double share;
  };
  // Sized once, for the most they may hold: a sweep of the log's size
  // allocates only here.
  std::vector<Piece> pieces(runs.size());
  // The pieces by their start (the start in the high 32 bits, the index in
  // the low ones), and every cut: one kind of sort for both.
  std::vector<int64_t> order(runs.size());
  std::vector<int64_t> cuts(static_cast<size_t>(dayCount) + 1 + 2 * runs.size());
  size_t count = 0;
  for (int day = 0; day <= dayCount; ++day) cuts[static_cast<size_t>(day)] = day * kSecondsPerDay;
  size_t cutCount = static_cast<size_t>(dayCount) + 1;
  for (const DayRun& run : runs) {
    const int64_t start = run.start - from;
    if (run.counted <= 0 || start + run.span <= 0 || start >= length) continue;
    Piece& piece = pieces[count];
    piece = {static_cast<int>(Clamp(start, 0, length)),
             static_cast<int>(Clamp(start + run.span, 0, length)),
             static_cast<double>(run.counted) / run.span};
    order[count] = int64_t{piece.start} << 32 | static_cast<int64_t>(count);
    cuts[cutCount++] = piece.start;
    cuts[cutCount++] = piece.stop;
    ++count;
  }
  std::sort(order.begin(), order.begin() + static_cast<ptrdiff_t>(count));
  std::sort(cuts.begin(), cuts.begin() + static_cast<ptrdiff_t>(cutCount));
  cutCount = static_cast<size_t>(std::unique(cuts.begin(), cuts.begin() +
                                             static_cast<ptrdiff_t>(cutCount)) - cuts.begin());

  // The pieces covering the part, a heap with the most run on top; one that
  // has ended goes when it comes to the top.
  auto less = [](const Piece& a, const Piece& b) { return a.share < b.share; };
  std::vector<Piece> covering(count);
  auto top = covering.begin();
  // Every midnight is a cut, so the parts come day after day: each day is
  // summed, then rounded when the next begins.
  totals.seconds.assign(static_cast<size_t>(dayCount), 0);
  size_t day = 0;
  double sum = 0;
  size_t next = 0;
  for (size_t i = 0; i + 1 < cutCount; ++i) {
    const int start = static_cast<int>(cuts[i]), stop = static_cast<int>(cuts[i + 1]);
    if (static_cast<size_t>(start / kSecondsPerDay) != day) {
      totals.seconds[day] = static_cast<int>(sum + 0.5);
      day = static_cast<size_t>(start / kSecondsPerDay);
      sum = 0;
    }
    for (; next < count && (order[next] >> 32) <= start; ++next) {
      *top++ = pieces[static_cast<size_t>(order[next] & 0xFFFFFFFF)];
      std::push_heap(covering.begin(), top, less);
    }
    while (top != covering.begin() && covering.front().stop <= start) {
      std::pop_heap(covering.begin(), top--, less);
    }
    if (top != covering.begin()) sum += (stop - start) * covering.front().share;
  }
  if (dayCount > 0) totals.seconds[day] = static_cast<int>(sum + 0.5);
  return totals;
}
