// The computer's use day by day: the runs of the log and the present run,
// added up per day of the local calendar.
//
// A run is placed on the local clock as it read at the run's start, and it
// lasts its real span (from the UTC instants of its start and stop), so a
// clock put back or a new time zone neither stretches it nor makes it count
// twice. Of that span it counts its running time only (never more than the
// span, never below zero); the rest the computer slept. The record does not
// say when the sleep fell, so it is spread evenly over the span: a run
// slept through the night gives each day its share, rather than giving the
// whole sleep to one day. Runs that overlap (another user's copy, a run
// whose close was tried again) count once: where they overlap, the one that
// ran most of its span counts, so a day never holds more than 24 hours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log/RunLog.h"
#include "platform/Clock.h"
#include "platform/RegionalFormats.h"

constexpr int kSecondsPerDay = 86400;

struct CivilDate {
  int year;
  int month;
  int day;
};

// Days since 1970-01-01 in the Gregorian calendar, and back.
int DayNumber(const CivilDate& date);
CivilDate DateOfDay(int dayNumber);
// 0 Monday ... 6 Sunday, as the locale numbers the first day of the week.
int Weekday(int dayNumber);

// A run on the local timeline: its start as the local clock read it, in
// seconds since 1970-01-01 00:00 of that clock; its real span; the part of
// the span it ran (0 <= counted <= span).
struct DayRun {
  int64_t start;
  int32_t span;
  int32_t counted;
};

// A run from its start on the local clock, the UTC instants of its start
// and stop, and its running seconds.
DayRun RunOfInstants(int64_t localStart, int64_t utcStart, int64_t utcStop, int64_t running);
// A run from its start and stop (or now, for the present run) as the local
// clock read them with their offsets, and its running seconds.
DayRun RunOfTimes(const LocalTime& start, const LocalTime& stop, int64_t running);

// Texts as the program wrote them: a date by the short date picture, a time
// of day (seconds since midnight) in the long time format, a running time
// "H Hrs : M Mins : SSec". False for a text they do not read.
bool ParseDate(const std::string& text, const std::string& picture, CivilDate& date);
bool ParseTimeOfDay(const std::string& text, const RegionalFormats& formats, int& seconds);
bool ParseRunningTime(const std::string& text, int& seconds);
// Seconds as "H Hrs : M Mins : SSec", the log's form of a running time.
std::string RunningTimeOfSeconds(int seconds);

// The runs of the log that reach into [from, to) on the local timeline; an
// entry counts by its exact record, or, without one, by its Date, Time
// Started and Time Running texts (no sleep known; a start time that does not
// read starts it at midnight). Entries whose texts do not read are counted
// in leftOut.
struct LogRuns {
  std::vector<DayRun> runs;
  size_t leftOut = 0;
};
LogRuns RunsOfLog(const RunLog& log, const RegionalFormats& formats, int64_t from, int64_t to);

// The totals of dayCount days up to and including today.
struct DayTotals {
  int firstDay = 0;
  std::vector<int> seconds;  // one per day, oldest first, today last

  int Today() const;
  // From the last firstDayOfWeek (0 Monday ... 6 Sunday) up to today.
  int ThisWeek(int firstDayOfWeek) const;
  int DaysWithUse() const;
  // Of the days with use; 0 when there is none.
  int AverageOfDaysWithUse() const;
};
DayTotals SumDays(const std::vector<DayRun>& runs, int today, int dayCount);
