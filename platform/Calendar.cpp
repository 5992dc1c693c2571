#include "platform/Calendar.h"

#include "platform/SmallDivision.h"

namespace {
void AppendDigits(std::string& out, int value, int count) {
  char digits[4];
  for (int i = count - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<size_t>(count));
}

// The digits text[at, at + count) as a number; false if any is not a digit.
bool Digits(const std::string& text, size_t at, size_t count, int& out) {
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

// From 0000-03-01, the first day of the calendar's eras: every time of year
// 0 on counts up from it, so the divisions below are of counts that are not
// negative.
constexpr int64_t kEraStartDays = 719468;
}  // namespace

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

int DaysFromEpoch(int year, int month, int day) {
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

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

int64_t UtcSeconds(const LocalTime& t) {
  return int64_t{DaysFromEpoch(t.year, t.month, t.day)} * kSecondsPerDay + t.hour * 3600 +
         t.minute * 60 + t.second - static_cast<int64_t>(t.utcOffsetMinutes) * 60;
}

int LocalDayAt(int64_t utcSeconds, int offsetMinutes) {
  int64_t local = utcSeconds + int64_t{offsetMinutes} * 60 + kEraStartDays * kSecondsPerDay;
  if (local < 0) local = 0;  // before year 0: no file or clock gives it
  uint32_t rest;
  const uint64_t minutes = DivideSmall(static_cast<uint64_t>(local), 60, rest);
  return static_cast<int>(DivideSmall(minutes, 1440, rest)) - static_cast<int>(kEraStartDays);
}

LocalTime LocalTimeAt(int64_t utcSeconds, int offsetMinutes) {
  const int day = LocalDayAt(utcSeconds, offsetMinutes);
  const int within = static_cast<int>(utcSeconds + int64_t{offsetMinutes} * 60 -
                                      int64_t{day} * kSecondsPerDay);
  const CivilDate date = DateOfDay(day);
  return LocalTime{date.year, date.month, date.day, within / 3600, within / 60 % 60, within % 60,
                   offsetMinutes};
}

void AppendIsoTime(std::string& out, const LocalTime& t) {
  const int offset = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
  AppendDigits(out, t.year, 4);
  out += '-';
  AppendDigits(out, t.month, 2);
  out += '-';
  AppendDigits(out, t.day, 2);
  out += 'T';
  AppendDigits(out, t.hour, 2);
  out += ':';
  AppendDigits(out, t.minute, 2);
  out += ':';
  AppendDigits(out, t.second, 2);
  out += t.utcOffsetMinutes < 0 ? '-' : '+';
  AppendDigits(out, offset / 60, 2);
  out += ':';
  AppendDigits(out, offset % 60, 2);
}

bool ParseIsoTime(const std::string& text, size_t at, LocalTime& t) {
  if (text.size() < at + kIsoTimeLength) return false;
  const char* separators = "--T::";
  const size_t separatorAt[] = {4, 7, 10, 13, 16, 22};
  for (int i = 0; i < 5; ++i) {
    if (text[at + separatorAt[i]] != separators[i]) return false;
  }
  if (text[at + separatorAt[5]] != ':') return false;
  const char sign = text[at + 19];
  if (sign != '+' && sign != '-') return false;
  int offsetHours, offsetMinutes;
  if (!Digits(text, at, 4, t.year) || !Digits(text, at + 5, 2, t.month) ||
      !Digits(text, at + 8, 2, t.day) || !Digits(text, at + 11, 2, t.hour) ||
      !Digits(text, at + 14, 2, t.minute) || !Digits(text, at + 17, 2, t.second) ||
      !Digits(text, at + 20, 2, offsetHours) || !Digits(text, at + 23, 2, offsetMinutes)) {
    return false;
  }
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
      t.hour > 23 || t.minute > 59 || t.second > 59 || offsetHours > 23 || offsetMinutes > 59) {
    return false;
  }
  const int offset = offsetHours * 60 + offsetMinutes;
  if (sign == '-' && offset == 0) return false;  // "unknown offset", never written
  t.utcOffsetMinutes = sign == '-' ? -offset : offset;
  return true;
}
