// The Gregorian calendar, local times with their offset from UTC, and their
// ISO 8601 text ("2026-12-17T09:05:03+01:00"), which other programs read
// without knowing the user's regional formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Clock.h"

constexpr int kSecondsPerDay = 86400;

struct CivilDate {
  int year;
  int month;
  int day;
};

int DaysInMonth(int year, int month);
// Days since 1970-01-01, and back. In 32 bits, which hold every year a clock
// or a file gives: the i686 build has no 64-bit division (SmallDivision.h).
int DaysFromEpoch(int year, int month, int day);
inline int DayNumber(const CivilDate& date) { return DaysFromEpoch(date.year, date.month, date.day); }
CivilDate DateOfDay(int dayNumber);
// 0 Monday ... 6 Sunday, as the locale numbers the first day of the week.
int Weekday(int dayNumber);

// Seconds since 1970-01-01T00:00:00Z.
int64_t UtcSeconds(const LocalTime& time);
// The local time offsetMinutes ahead of UTC at the instant utcSeconds.
LocalTime LocalTimeAt(int64_t utcSeconds, int offsetMinutes);
// The local day (days since 1970-01-01 on the local calendar) of an instant.
int LocalDayAt(int64_t utcSeconds, int offsetMinutes);

// "YYYY-MM-DDTHH:MM:SS+HH:MM", never "Z" and never "-00:00".
constexpr size_t kIsoTimeLength = 25;
void AppendIsoTime(std::string& out, const LocalTime& time);
// Strict: exactly that form at text[at], a real date, an offset within
// +/-23:59; false otherwise (with out partly written). The text must hold at
// least kIsoTimeLength characters from at.
bool ParseIsoTime(const std::string& text, size_t at, LocalTime& out);
