#include "core/ExactRecord.h"

#include "platform/SmallDivision.h"

namespace {

constexpr size_t kTimeLength = 25;  // 2026-12-17T09:05:03+01:00
constexpr size_t kMaxSecondsDigits = 18;  // within int64_t

void AppendDigits(std::string& out, int value, int count) {
  char digits[4];
  for (int i = count - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(digits, static_cast<size_t>(count));
}

void AppendTime(std::string& out, const LocalTime& t) {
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

// The digits text[at, at + count) as a number; false if any is not a digit.
bool Digits(const std::string& text, size_t at, size_t count, int& out) {
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}

bool ParseTime(const std::string& text, size_t at, LocalTime& t) {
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

}  // namespace

int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

// In 32 bits, which hold every year a clock or a log gives: the i686 build
// has no 64-bit division (SmallDivision.h).
int DaysFromEpoch(int year, int month, int day) {
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::string ExactRecordText(const ExactRecord& record) {
  std::string text;
  AppendTime(text, record.start);
  text += ' ';
  AppendTime(text, record.stop);
  text += ' ';
  // The digits by hand: no 64-bit division in the i686 build (SmallDivision.h).
  char digits[20];
  size_t count = 0;
  uint64_t rest = record.runningSeconds < 0 ? 0 : static_cast<uint64_t>(record.runningSeconds);
  do {
    uint32_t digit;
    rest = DivideSmall(rest, 10, digit);
    digits[count++] = static_cast<char>('0' + digit);
  } while (rest != 0);
  while (count > 0) text += digits[--count];
  return text;
}

bool ParseExactRecord(const std::string& text, ExactRecord& out) {
  const size_t secondsAt = 2 * (kTimeLength + 1);
  if (text.size() <= secondsAt || text.size() > secondsAt + kMaxSecondsDigits) return false;
  if (text[kTimeLength] != ' ' || text[secondsAt - 1] != ' ') return false;
  if (!ParseTime(text, 0, out.start) || !ParseTime(text, kTimeLength + 1, out.stop)) {
    return false;
  }
  if (text[secondsAt] == '0' && text.size() > secondsAt + 1) return false;
  int64_t seconds = 0;
  for (size_t i = secondsAt; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    seconds = seconds * 10 + (text[i] - '0');
  }
  out.runningSeconds = seconds;
  return true;
}

int64_t UtcSeconds(const LocalTime& t) {
  return int64_t{DaysFromEpoch(t.year, t.month, t.day)} * 86400 + t.hour * 3600 + t.minute * 60 +
         t.second - static_cast<int64_t>(t.utcOffsetMinutes) * 60;
}
