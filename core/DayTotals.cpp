#include "core/DayTotals.h"

#include <algorithm>
#include <climits>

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

}  // namespace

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

HistoryPiece PieceOfRow(const HistoryRow& row) {
  const int64_t start = UtcSeconds(row.start);
  const int64_t span = UtcSeconds(row.end) - start;
  return {start, static_cast<int32_t>(span < 0 ? 0 : span), row.seconds,
          row.start.utcOffsetMinutes, RunKey(row.run)};
}

int DayTotals::DaySeconds(int day) const {
  if (day < firstDay || day > LastDay()) return 0;
  return seconds[static_cast<size_t>(day - firstDay)];
}

int DayTotals::Sum(int fromDay, int toDay) const {
  int sum = 0;
  for (int day = std::max(fromDay, firstDay); day <= toDay && day <= LastDay(); ++day) {
    sum += seconds[static_cast<size_t>(day - firstDay)];
  }
  return sum;
}

int DayTotals::ThisWeek(int firstDayOfWeek) const {
  const int today = LastDay();
  return Sum(today - (Weekday(today) - firstDayOfWeek + 7) % 7, today);
}

int DayTotals::ThisMonth() const {
  const int today = LastDay();
  return Sum(today - DateOfDay(today).day + 1, today);
}

int DayTotals::DaysWithUse(int days) const {
  int count = 0;
  for (int day = LastDay() - days + 1; day <= LastDay(); ++day) count += DaySeconds(day) > 0;
  return count;
}

int DayTotals::AverageOfDaysWithUse(int days) const {
  const int count = DaysWithUse(days);
  const int sum = Sum(LastDay() - days + 1, LastDay());
  return count == 0 ? 0 : (sum + count / 2) / count;
}

namespace {
// A piece within one local day, at its share of running per second.
struct DayPiece {
  int64_t start;
  int64_t stop;
  double share;
  int day;
};
}  // namespace

std::vector<int> StableOrder(const std::vector<int64_t>& keys, const std::vector<int>& order) {
  std::vector<int64_t> distinct(keys);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  std::vector<int> rank(keys.size()), starts(distinct.size() + 1, 0);
  for (size_t i = 0; i < keys.size(); ++i) {
    rank[i] = static_cast<int>(std::lower_bound(distinct.begin(), distinct.end(), keys[i]) -
                               distinct.begin());
  }
  for (int i : order) ++starts[static_cast<size_t>(rank[static_cast<size_t>(i)]) + 1];
  for (size_t r = 1; r < starts.size(); ++r) starts[r] += starts[r - 1];
  std::vector<int> sorted(order.size());
  for (int i : order) {
    sorted[static_cast<size_t>(starts[static_cast<size_t>(rank[static_cast<size_t>(i)])]++)] = i;
  }
  return sorted;
}

DayTotals SumDays(std::vector<HistoryPiece> pieces, int today) {
  // Each run's pieces in order, laid so that none starts before the one
  // before it ended, and none is shorter than its running: by start, then
  // by run keeping that order.
  std::vector<int64_t> keys(pieces.size());
  std::vector<int> order(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    keys[i] = pieces[i].start;
    order[i] = static_cast<int>(i);
  }
  order = StableOrder(keys, order);
  for (size_t i = 0; i < pieces.size(); ++i) keys[i] = pieces[i].run;
  order = StableOrder(keys, order);
  const int64_t rangeStart = int64_t{today - kMaxHistoryDays} * kSecondsPerDay;
  std::vector<DayPiece> dayPieces;
  dayPieces.reserve(pieces.size());
  int firstDay = today;
  int64_t laidUpTo = 0;  // where the run's pieces so far were laid
  for (size_t i = 0; i < order.size(); ++i) {
    const HistoryPiece& piece = pieces[static_cast<size_t>(order[i])];
    if (i == 0 || pieces[static_cast<size_t>(order[i - 1])].run != piece.run) laidUpTo = INT64_MIN;
    if (piece.seconds <= 0) continue;
    // More running than span (a clock put back, or the run's first second,
    // which counts as begun): it ran up to its end, as far back as the run's
    // piece before it allows, and on past its end only for the rest.
    int64_t start = std::max(piece.start, laidUpTo);
    int64_t stop = std::max(piece.start + piece.span, start);
    if (stop - start < piece.seconds) start = std::max(laidUpTo, stop - piece.seconds);
    if (stop - start < piece.seconds) stop = start + piece.seconds;
    laidUpTo = stop;
    const double share = static_cast<double>(piece.seconds) / static_cast<double>(stop - start);
    // Split at the local midnights of the piece's own offset: a piece is
    // within a day or two (a row is at most 25 hours long).
    for (int64_t at = start; at < stop;) {
      const int day = LocalDayAt(at, piece.offset);
      const int64_t midnight = int64_t{day + 1} * kSecondsPerDay - int64_t{piece.offset} * 60;
      const int64_t end = std::min(stop, midnight);
      if (day <= today && at >= rangeStart) {
        dayPieces.push_back({at, end, share, day});
        firstDay = std::min(firstDay, day);
      }
      at = end;
    }
  }
  DayTotals totals;
  totals.firstDay = firstDay;
  totals.seconds.assign(static_cast<size_t>(today - firstDay + 1), 0);

  // A sweep over every start and stop: in each part the piece that covers it
  // with the most of its span run counts, in proportion, on its own day. So
  // a piece alone counts exactly its running, and pieces that overlap count
  // their common part once.
  std::vector<int64_t> cuts;
  cuts.reserve(2 * dayPieces.size());
  for (const DayPiece& piece : dayPieces) {
    cuts.push_back(piece.start);
    cuts.push_back(piece.stop);
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  keys.resize(dayPieces.size());
  order.resize(dayPieces.size());
  for (size_t i = 0; i < dayPieces.size(); ++i) {
    keys[i] = dayPieces[i].start;
    order[i] = static_cast<int>(i);
  }
  order = StableOrder(keys, order);
  auto less = [](const DayPiece& a, const DayPiece& b) { return a.share < b.share; };
  std::vector<DayPiece> covering;
  std::vector<double> sums(totals.seconds.size(), 0.0);
  size_t next = 0;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const int64_t start = cuts[i], stop = cuts[i + 1];
    for (; next < order.size() && dayPieces[static_cast<size_t>(order[next])].start <= start;
         ++next) {
      covering.push_back(dayPieces[static_cast<size_t>(order[next])]);
      std::push_heap(covering.begin(), covering.end(), less);
    }
    while (!covering.empty() && covering.front().stop <= start) {
      std::pop_heap(covering.begin(), covering.end(), less);
      covering.pop_back();
    }
    if (!covering.empty()) {
      const DayPiece& top = covering.front();
      sums[static_cast<size_t>(top.day - firstDay)] +=
          static_cast<double>(stop - start) * top.share;
    }
  }
  for (size_t day = 0; day < sums.size(); ++day) {
    totals.seconds[day] = static_cast<int>(std::min(sums[day], double{kMaxPieceSeconds}) + 0.5);
  }
  return totals;
}

namespace {
// The first day of the period that holds day.
int PeriodStart(int day, Period period, int firstDayOfWeek) {
  switch (period) {
    case Period::Week:
      return day - (Weekday(day) - firstDayOfWeek + 7) % 7;
    case Period::Month:
      return day - DateOfDay(day).day + 1;
    default:
      return day;
  }
}

// The first day of the period after the one that starts at start.
int NextPeriod(int start, Period period) {
  switch (period) {
    case Period::Week:
      return start + 7;
    case Period::Month: {
      const CivilDate date = DateOfDay(start);
      return start + DaysInMonth(date.year, date.month);
    }
    default:
      return start + 1;
  }
}

int PreviousPeriod(int start, Period period, int firstDayOfWeek) {
  return PeriodStart(start - 1, period, firstDayOfWeek);
}
}  // namespace

std::vector<Bar> Bars(const DayTotals& totals, Period period, int count, int back,
                      int firstDayOfWeek) {
  int start = PeriodStart(totals.LastDay(), period, firstDayOfWeek);
  for (int i = 0; i < back + count - 1; ++i) start = PreviousPeriod(start, period, firstDayOfWeek);
  std::vector<Bar> bars;
  for (int i = 0; i < count; ++i) {
    const int next = NextPeriod(start, period);
    bars.push_back({start, next - start, totals.Sum(start, next - 1)});
    start = next;
  }
  return bars;
}

int PeriodsBack(const DayTotals& totals, Period period, int firstDayOfWeek) {
  int first = totals.firstDay;
  for (int day = totals.firstDay; day <= totals.LastDay(); ++day) {
    if (totals.DaySeconds(day) > 0) {
      first = day;
      break;
    }
  }
  int periods = 0;
  const int target = PeriodStart(first, period, firstDayOfWeek);
  for (int start = PeriodStart(totals.LastDay(), period, firstDayOfWeek); start > target;
       start = PreviousPeriod(start, period, firstDayOfWeek)) {
    ++periods;
  }
  return periods;
}
