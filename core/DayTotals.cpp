#include "core/DayTotals.h"

#include <algorithm>
#include <cmath>

#include "core/ExactRecord.h"

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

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

bool StartsWithAt(const std::string& text, size_t at, const std::string& part) {
  return !part.empty() && text.compare(at, part.size(), part) == 0;
}

int64_t Clamp(int64_t value, int64_t low, int64_t high) {
  return std::min(std::max(value, low), high);
}
}  // namespace

// Days from the civil date, after Howard Hinnant's days_from_civil.
int64_t DayNumber(const CivilDate& date) {
  int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t mp = (date.month + 9) % 12;
  int64_t doy = (153 * mp + 2) / 5 + date.day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate DateOfDay(int64_t dayNumber) {
  int64_t z = dayNumber + 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

// 1970-01-01 was a Thursday.
int Weekday(int64_t dayNumber) { return static_cast<int>(((dayNumber + 3) % 7 + 7) % 7); }

DayRun RunOfInstants(int64_t localStart, int64_t utcStart, int64_t utcStop, int64_t running) {
  int64_t span = std::max<int64_t>(utcStop - utcStart, 0);
  return {localStart, span, Clamp(running, 0, span)};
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

bool ParseTimeOfDay(const std::string& text, const RegionalFormats& formats, int& seconds) {
  int hour = -1, minute = 0, second = 0;
  bool twelveHour = false;
  int half = -1;  // 0 AM, 1 PM, -1 not given
  const std::string am = formats.AmDesignator(), pm = formats.PmDesignator();
  size_t at = 0;
  bool read = WalkPicture(text, formats.LongTimePicture(), at, [&](char letter, size_t count) {
    size_t least = count >= 2 ? 2 : 1;
    switch (letter) {
      case 'h':
        twelveHour = true;
        return ReadNumber(text, at, least, 2, hour);
      case 'H':
        return ReadNumber(text, at, least, 2, hour);
      case 'm':
        return ReadNumber(text, at, least, 2, minute);
      case 's':
        return ReadNumber(text, at, least, 2, second);
      case 't': {
        // "t" writes the designator's first character, "tt" all of it.
        std::string a = count == 1 ? am.substr(0, 1) : am;
        std::string p = count == 1 ? pm.substr(0, 1) : pm;
        // The longer first, should one begin with the other.
        bool pmFirst = p.size() >= a.size();
        const std::string& first = pmFirst ? p : a;
        const std::string& second = pmFirst ? a : p;
        if (StartsWithAt(text, at, first)) {
          half = pmFirst ? 1 : 0;
          at += first.size();
        } else if (StartsWithAt(text, at, second)) {
          half = pmFirst ? 0 : 1;
          at += second.size();
        }
        return true;  // an empty designator writes nothing
      }
      default:
        return false;
    }
  });
  if (!read || hour < 0 || minute > 59 || second > 59) return false;
  if (twelveHour) {
    if (hour < 1 || hour > 12) return false;
    if (half == 1 && hour != 12) hour += 12;
    if (half == 0 && hour == 12) hour = 0;
  } else if (hour > 23) {
    return false;
  }
  seconds = hour * 3600 + minute * 60 + second;
  return true;
}

bool ParseRunningTime(const std::string& text, int64_t& seconds) {
  static const char* const kParts[] = {" Hrs : ", " Mins : ", "Sec"};
  int64_t fields[3];
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    size_t from = at;
    int64_t value = 0;
    // Nine digits are far more hours than a log can hold.
    while (at < text.size() && IsDigit(text[at]) && at - from < 9) {
      value = value * 10 + (text[at] - '0');
      ++at;
    }
    if (at == from || !StartsWithAt(text, at, kParts[i])) return false;
    at += std::char_traits<char>::length(kParts[i]);
    fields[i] = value;
  }
  if (at != text.size() || fields[1] > 59 || fields[2] > 59) return false;
  seconds = fields[0] * 3600 + fields[1] * 60 + fields[2];
  return true;
}

std::string RunningTimeOfSeconds(int64_t seconds) {
  return std::to_string(seconds / 3600) + " Hrs : " + std::to_string(seconds / 60 % 60) +
         " Mins : " + std::to_string(seconds % 60) + "Sec";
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

// An older entry by its texts: it ran its running time from its start on,
// with no sleep that the texts could tell.
bool RunOfTexts(const LogItem& item, const RegionalFormats& formats, DayRun& run) {
  CivilDate date;
  int64_t running = 0;
  if (item.SubItems.size() < 3 || !ParseDate(item.Caption, formats.ShortDatePicture(), date) ||
      !ParseRunningTime(item.SubItems[2], running)) {
    return false;
  }
  int started = 0;
  if (!ParseTimeOfDay(item.SubItems[0], formats, started)) started = 0;
  run = {DayNumber(date) * kSecondsPerDay + started, running, running};
  return true;
}
}  // namespace

LogRuns RunsOfLog(const RunLog& log, const RegionalFormats& formats, int64_t from, int64_t to) {
  LogRuns result;
  for (size_t i = 0; i < log.Count(); ++i) {
    const LogItem& item = log.Item(i);
    DayRun run;
    if (!RunOfExactRecord(item, run) && !RunOfTexts(item, formats, run)) {
      ++result.leftOut;
      continue;
    }
    if (run.counted > 0 && run.start < to && run.start + run.span > from) {
      result.runs.push_back(run);
    }
  }
  return result;
}

int64_t DayTotals::Today() const { return seconds.empty() ? 0 : seconds.back(); }

int64_t DayTotals::ThisWeek(int firstDayOfWeek) const {
  if (seconds.empty()) return 0;
  int64_t today = firstDay + static_cast<int64_t>(seconds.size()) - 1;
  size_t days = static_cast<size_t>((Weekday(today) - firstDayOfWeek + 7) % 7) + 1;
  int64_t sum = 0;
  for (size_t i = 0; i < days && i < seconds.size(); ++i) sum += seconds[seconds.size() - 1 - i];
  return sum;
}

int DayTotals::DaysWithUse() const {
  return static_cast<int>(std::count_if(seconds.begin(), seconds.end(),
                                        [](int64_t s) { return s > 0; }));
}

int64_t DayTotals::AverageOfDaysWithUse() const {
  int days = DaysWithUse();
  if (days == 0) return 0;
  int64_t sum = 0;
  for (int64_t s : seconds) sum += s;
  return (sum + days / 2) / days;
}

// A sweep over the pieces between every start, stop and midnight: in each
// piece the run that covers it with the most of its span run counts, in
// proportion. So a run alone counts exactly its running time, and runs that
// overlap count their common part once.
DayTotals SumDays(const std::vector<DayRun>& runs, int64_t today, int dayCount) {
  DayTotals totals;
  totals.firstDay = today - dayCount + 1;
  const int64_t from = totals.firstDay * kSecondsPerDay;
  const int64_t to = (today + 1) * kSecondsPerDay;
  std::vector<DayRun> shown;
  std::vector<int64_t> cuts;
  for (int day = 0; day <= dayCount; ++day) cuts.push_back(from + day * kSecondsPerDay);
  for (const DayRun& run : runs) {
    if (run.counted <= 0 || run.start >= to || run.start + run.span <= from) continue;
    shown.push_back(run);
    cuts.push_back(Clamp(run.start, from, to));
    cuts.push_back(Clamp(run.start + run.span, from, to));
  }
  std::sort(shown.begin(), shown.end(),
            [](const DayRun& a, const DayRun& b) { return a.start < b.start; });
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  // The runs covering the piece, the most run first; one that has ended
  // goes when it comes to the top.
  struct Covering {
    double share;
    int64_t stop;
  };
  auto less = [](const Covering& a, const Covering& b) { return a.share < b.share; };
  std::vector<Covering> covering;
  std::vector<double> sums(static_cast<size_t>(dayCount), 0.0);
  size_t next = 0;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const int64_t start = cuts[i], stop = cuts[i + 1];
    for (; next < shown.size() && shown[next].start <= start; ++next) {
      const DayRun& run = shown[next];
      covering.push_back({static_cast<double>(run.counted) / static_cast<double>(run.span),
                          run.start + run.span});
      std::push_heap(covering.begin(), covering.end(), less);
    }
    while (!covering.empty() && covering.front().stop <= start) {
      std::pop_heap(covering.begin(), covering.end(), less);
      covering.pop_back();
    }
    if (covering.empty()) continue;
    sums[static_cast<size_t>((start - from) / kSecondsPerDay)] +=
        static_cast<double>(stop - start) * covering.front().share;
  }
  for (double sum : sums) totals.seconds.push_back(std::llround(sum));
  return totals;
}
