// The computer's use day by day, from the history's pieces of runs (and the
// present run's, not yet written), added up per day of the local calendar.
//
// The sums are made in time: every piece is placed by its UTC instants and
// counts on the local day of its own offset, so that runs in two zones
// overlap only where they really do, and a change of zone or of daylight
// saving time counts each second on the day it ran. Of one run the running
// seconds are the truth: a piece that starts before the run's previous one
// ended (its clock was put back) is laid after it, and one with more running
// than its span is laid on from its start as long as its running. Pieces of
// different runs that overlap (another user's copy) count once: where they
// overlap, the one that ran most of its span counts. A day holds at most the
// longest day's 25 hours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "log/HistoryFile.h"
#include "platform/Calendar.h"
#include "platform/RegionalFormats.h"

// A piece as the sums take it: its start (UTC), its span and running
// seconds, the offset of its local day, and the run it belongs to.
struct HistoryPiece {
  int64_t start;
  int32_t span;
  int32_t seconds;
  int32_t offset;
  int64_t run;
};
HistoryPiece PieceOfRow(const HistoryRow& row);

// Texts as the program wrote them: a date by the short date picture, a time
// of day (seconds since midnight) in the long time format, a running time
// "H Hrs : M Mins : SSec". False for a text they do not read.
bool ParseDate(const std::string& text, const std::string& picture, CivilDate& date);
bool ParseTimeOfDay(const std::string& text, const RegionalFormats& formats, int& seconds);
bool ParseRunningTime(const std::string& text, int& seconds);
// Seconds as "H Hrs : M Mins : SSec", the log's form of a running time.
std::string RunningTimeOfSeconds(int seconds);

// order (indices into keys) stably sorted by keys: equal keys keep their
// order in it. Through one sort of the keys themselves and a count per key,
// so that every order the history needs is the same sort of plain numbers.
std::vector<int> StableOrder(const std::vector<int64_t>& keys, const std::vector<int>& order);

// The totals of every day from the first with use up to today.
struct DayTotals {
  int firstDay = 0;
  std::vector<int> seconds;  // one per day, oldest first, today last

  int Today() const { return DaySeconds(LastDay()); }
  int LastDay() const { return firstDay + static_cast<int>(seconds.size()) - 1; }
  // 0 for a day without use or out of range.
  int DaySeconds(int day) const;
  int Sum(int fromDay, int toDay) const;
  // From the last firstDayOfWeek (0 Monday ... 6 Sunday) up to today.
  int ThisWeek(int firstDayOfWeek) const;
  int ThisMonth() const;
  // Of the last `days` days up to today.
  int DaysWithUse(int days) const;
  // Of the days with use among them; 0 when there is none.
  int AverageOfDaysWithUse(int days) const;
};
// The days of pieces up to today; days more than kMaxHistoryDays before it
// are left out.
constexpr int kMaxHistoryDays = 100 * 366;
DayTotals SumDays(std::vector<HistoryPiece> pieces, int today);

// The bars of a view: days, weeks (each from firstDayOfWeek) or calendar
// months, count of them, the last `back` periods before the present one.
enum class Period { Day, Week, Month };
struct Bar {
  int firstDay;
  int days;
  int seconds;
};
std::vector<Bar> Bars(const DayTotals& totals, Period period, int count, int back,
                      int firstDayOfWeek);
// How many periods back the first day with use lies (0: in the present one).
int PeriodsBack(const DayTotals& totals, Period period, int firstDayOfWeek);
