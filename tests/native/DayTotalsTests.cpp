// The per-day totals: runs from the log's entries and the present run,
// added up by the days of the local calendar.
#include "core/DayTotals.h"

#include "core/ExactRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Formats : RegionalFormats {
  std::string date = "dd.MM.yyyy", am = "", pm = "";
  int firstDay = 0;
  std::string ShortDatePicture() const override { return date; }
  std::string AmDesignator() const override { return am; }
  std::string PmDesignator() const override { return pm; }
  int FirstDayOfWeek() const override { return firstDay; }
};

Formats UsFormats() {
  Formats f;
  f.date = "M/d/yyyy";
  f.am = "AM";
  f.pm = "PM";
  f.firstDay = 6;
  return f;
}

struct Entry {
  std::string date, started, stopped, running, record;
};

// An entry as the program writes it now: the texts, how it ended, the exact
// record.
Entry Exact(const std::string& record) {
  return {"16.12.2026", "00:00:00", "00:00:00", "0 Hrs : 0 Mins : 0Sec", record};
}

// An older entry: the four texts only.
Entry Texts(const std::string& date, const std::string& started, const std::string& running) {
  return {date, started, "", running, ""};
}

void Fill(RunLog& log, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) {
    LogItem* item = log.Add();
    log.SetCaption(item, e.date);
    log.AddSubItem(item, e.started);
    log.AddSubItem(item, e.stopped);
    log.AddSubItem(item, e.running);
    if (!e.record.empty()) {
      log.AddSubItem(item, kEndedClosed);
      log.AddSubItem(item, e.record);
    }
  }
}

LocalTime At(int month, int day, int hour, int minute, int offsetMinutes = 60) {
  return {2026, month, day, hour, minute, 0, offsetMinutes};
}

const int kToday = DayNumber({2026, 12, 17});
constexpr int H = 3600;

struct Present {
  LocalTime start, now;
  int64_t running;
};

struct Case {
  const char* name;
  std::vector<Entry> entries;
  std::vector<Present> present;
  int dec15, dec16, dec17;
  size_t leftOut;
  Formats formats = Formats();
};

TEST(DayTotals, RunsAgainstTheirDays) {
  const Case cases[] = {
      {"one run in a day",
       {Exact("2026-12-17T09:00:00+01:00 2026-12-17T11:30:00+01:00 9000")}, {}, 0, 0, 9000, 0},
      {"across midnight",
       {Exact("2026-12-16T23:00:00+01:00 2026-12-17T01:00:00+01:00 7200")}, {}, 0, H, H, 0},
      {"across two midnights",
       {Exact("2026-12-15T22:00:00+01:00 2026-12-17T02:00:00+01:00 100800")}, {}, 2 * H,
       24 * H, 2 * H, 0},
      {"slept through the night: the sleep spread over the span",
       {Exact("2026-12-16T20:00:00+01:00 2026-12-17T08:00:00+01:00 21600")}, {}, 0, 2 * H,
       4 * H, 0},
      {"clock put back an hour: never more than the span",
       {Exact("2026-12-17T10:00:00+01:00 2026-12-17T10:30:00+01:00 5400")}, {}, 0, 0, H / 2,
       0},
      {"clock put back past the start: nothing, not below zero",
       {Exact("2026-12-17T10:00:00+01:00 2026-12-17T09:30:00+01:00 1800"),
        Exact("2026-12-17T12:00:00+01:00 2026-12-17T13:00:00+01:00 3600")},
       {}, 0, 0, H, 0},
      {"a new time zone: the real span, on the start's clock",
       {Exact("2026-12-16T23:00:00+01:00 2026-12-17T01:00:00+02:00 3600")}, {}, 0, H, 0, 0},
      {"two overlapping runs count their common hour once",
       {Exact("2026-12-17T09:00:00+01:00 2026-12-17T11:00:00+01:00 7200"),
        Exact("2026-12-17T10:00:00+01:00 2026-12-17T12:00:00+01:00 7200")},
       {}, 0, 0, 3 * H, 0},
      {"overlapping runs, one asleep part of the time: the one that ran counts",
       {Exact("2026-12-17T08:00:00+01:00 2026-12-17T12:00:00+01:00 14400"),
        Exact("2026-12-17T10:00:00+01:00 2026-12-17T14:00:00+01:00 7200")},
       {}, 0, 0, 4 * H + H, 0},
      {"a day never holds more than 24 hours",
       {Exact("2026-12-15T12:00:00+01:00 2026-12-17T12:00:00+01:00 172800"),
        Exact("2026-12-15T18:00:00+01:00 2026-12-17T06:00:00+01:00 129600")},
       {}, 12 * H, 24 * H, 12 * H, 0},
      {"older entry whose Date reads in the short date format",
       {Texts("16.12.2026", "23:30:00", "1 Hrs : 0 Mins : 0Sec")}, {}, 0, H / 2, H / 2, 0},
      {"older entry whose Date does not read: left out",
       {Texts("12/16/2026", "23:30:00", "1 Hrs : 0 Mins : 0Sec"),
        Texts("16.12.2026", "10:00:00", "1 Hrs : 0 Mins : 0Sec")},
       {}, 0, H, 0, 1},
      {"older entries in 12-hour times",
       {Texts("12/17/2026", "12:30:00 AM", "0 Hrs : 30 Mins : 0Sec"),
        Texts("12/16/2026", "11:00:00 PM", "00 Hrs : 30 Mins : 15Sec"),
        Texts("12/15/2026", "12:15:00 PM", "2 Hrs : 0 Mins : 0Sec")},
       {}, 2 * H, 1815, H / 2, 0, UsFormats()},
      {"an exact record that does not read: the entry counts by its texts",
       {{"17.12.2026", "09:00:00", "10:00:00", "1 Hrs : 0 Mins : 0Sec", "2026-12-17T09:00"}},
       {}, 0, 0, H, 0},
      {"a run before the days shown",
       {Exact("2026-12-01T09:00:00+01:00 2026-12-01T17:00:00+01:00 28800")}, {}, 0, 0, 0, 0},
      {"the present run",
       {},
       {{At(12, 17, 8, 0), At(12, 17, 10, 0), 7000}}, 0, 0, 7000, 0},
      {"the present run across midnight, beside a finished one",
       {Exact("2026-12-16T20:00:00+01:00 2026-12-16T22:00:00+01:00 7200")},
       {{At(12, 16, 23, 0), At(12, 17, 1, 0), 7200}}, 0, 3 * H, H, 0},
      {"the present run and its own entry of a close that failed count once",
       {Exact("2026-12-17T08:00:00+01:00 2026-12-17T09:00:00+01:00 3600")},
       {{At(12, 17, 8, 0), At(12, 17, 9, 30), 5400}}, 0, 0, 5400, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunLog log;
    Fill(log, c.entries);
    const int64_t from = int64_t{kToday - 2} * kSecondsPerDay;
    const int64_t to = int64_t{kToday + 1} * kSecondsPerDay;
    LogRuns runs = RunsOfLog(log, c.formats, from, to);
    for (const Present& p : c.present) runs.runs.push_back(RunOfTimes(p.start, p.now, p.running));
    DayTotals totals = SumDays(runs.runs, kToday, 3);
    EXPECT_EQ(totals.firstDay, kToday - 2);
    EXPECT_EQ(totals.seconds, (std::vector<int>{c.dec15, c.dec16, c.dec17}));
    EXPECT_EQ(runs.leftOut, c.leftOut);
  }
}

TEST(DayTotals, WeekFromTheLocalesFirstDayAndTheAverageOfDaysWithUse) {
  // 2026-12-17 is a Thursday; the days from Thursday 10 December on.
  ASSERT_EQ(Weekday(kToday), 3);
  DayTotals totals;
  totals.firstDay = kToday - 7;
  totals.seconds = {100, 1, 2, 5, 20, 0, 300, 4000};  // Thu 10 ... Thu 17
  struct {
    int firstDayOfWeek;
    int week;
  } weeks[] = {{0, 4320}, {1, 4300}, {2, 4300}, {3, 4000}, {4, 4328}, {5, 4327}, {6, 4325}};
  for (const auto& w : weeks) {
    SCOPED_TRACE(w.firstDayOfWeek);
    EXPECT_EQ(totals.ThisWeek(w.firstDayOfWeek), w.week);
  }
  EXPECT_EQ(totals.Today(), 4000);
  EXPECT_EQ(totals.DaysWithUse(), 7);
  EXPECT_EQ(totals.AverageOfDaysWithUse(), 633);
  totals.seconds.assign(8, 0);
  EXPECT_EQ(totals.AverageOfDaysWithUse(), 0);
}

TEST(DayTotals, DaysOfTheCalendar) {
  struct {
    CivilDate date;
    int number;
    int weekday;
  } days[] = {{{1970, 1, 1}, 0, 3},     {{1969, 12, 31}, -1, 2}, {{2000, 2, 29}, 11016, 1},
              {{2026, 12, 17}, 20804, 3}, {{2027, 1, 4}, 20822, 0}, {{2100, 3, 1}, 47541, 0}};
  for (const auto& d : days) {
    SCOPED_TRACE(d.number);
    EXPECT_EQ(DayNumber(d.date), d.number);
    CivilDate back = DateOfDay(d.number);
    EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day,
              d.date.year * 10000 + d.date.month * 100 + d.date.day);
    EXPECT_EQ(Weekday(d.number), d.weekday);
  }
}

TEST(DayTotals, DatesByTheShortDatePicture) {
  struct {
    const char *picture, *text;
    bool reads;
    CivilDate date;
  } cases[] = {
      {"M/d/yyyy", "12/7/2026", true, {2026, 12, 7}},
      {"M/d/yyyy", "1/17/2026", true, {2026, 1, 17}},
      {"MM/dd/yy", "02/29/24", true, {2024, 2, 29}},
      {"dd/MM/yy", "01/02/30", true, {1930, 2, 1}},
      {"dd.MM.yyyy", "17.12.2026", true, {2026, 12, 17}},
      {"yyyy-MM-dd", "2026-12-17", true, {2026, 12, 17}},
      {"d' de 'M' de 'yyyy", "7 de 12 de 2026", true, {2026, 12, 7}},
      {"ddd dd.MM.yyyy", "Do 17.12.2026", true, {2026, 12, 17}},
      {"dd.MM.yyyy", "12/17/2026", false, {}},
      {"dd.MM.yyyy", "17/12/2026", false, {}},
      {"dd.MM.yyyy", "17.12.2026 ", false, {}},
      {"dd.MM.yyyy", "7.12.2026", false, {}},
      {"M/d/yyyy", "2/29/2026", false, {}},
      {"M/d/yyyy", "13/1/2026", false, {}},
      {"M/d/yyyy", "", false, {}},
      {"dd-MMM-yy", "17-Dec-26", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " " + c.text);
    CivilDate date = {0, 0, 0};
    ASSERT_EQ(ParseDate(c.text, c.picture, date), c.reads);
    if (c.reads) {
      EXPECT_EQ(date.year, c.date.year);
      EXPECT_EQ(date.month, c.date.month);
      EXPECT_EQ(date.day, c.date.day);
    }
  }
}

TEST(DayTotals, TimesAndRunningTimes) {
  Formats h24;
  Formats us = UsFormats();
  Formats before = UsFormats();  // the AM and PM texts first, as in Korean
  before.am = "AM.";
  before.pm = "PM.";
  struct {
    const Formats& formats;
    const char* text;
    int seconds;  // -1: does not read
  } times[] = {{h24, "09:05:03", 9 * 3600 + 303}, {h24, "23:59:59", 86399},
               {h24, "24:00:00", -1},             {h24, "10:5:3:1", -1},             {h24, "9:05", 9 * 3600 + 300},
               {us, "12:00:00 AM", 0},            {us, "12:30:00 PM", 45000},
               {us, "1:02:03 PM", 13 * 3600 + 123}, {us, "13:00:00 PM", -1},
               {us, "12:00:00", 43200},              {us, "1:00:00 AM PM", -1},
               {before, "PM. 1:02:03", 13 * 3600 + 123}, {before, "AM. 12:05:00", 300}};
  for (const auto& t : times) {
    SCOPED_TRACE(t.text);
    int seconds = -1;
    EXPECT_EQ(ParseTimeOfDay(t.text, t.formats, seconds), t.seconds >= 0);
    if (t.seconds >= 0) {
      EXPECT_EQ(seconds, t.seconds);
    }
  }
  struct {
    const char* text;
    int seconds;
  } running[] = {{"00 Hrs : 00 Mins : 00Sec", 0}, {"1 Hrs : 2 Mins : 5Sec", 3725},
                 {"250 Hrs : 59 Mins : 59Sec", 903599}, {"1 Hrs : 60 Mins : 0Sec", -1},
                 {"1 Hrs : 2 Mins : 5 Sec", -1},  {"", -1},
                 {"1 Hrs : 2 Mins : 5Sec x", -1}};
  for (const auto& r : running) {
    SCOPED_TRACE(r.text);
    int seconds = -1;
    EXPECT_EQ(ParseRunningTime(r.text, seconds), r.seconds >= 0);
    if (r.seconds < 0) continue;
    EXPECT_EQ(seconds, r.seconds);
    EXPECT_EQ(RunningTimeOfSeconds(seconds), r.seconds == 0 ? "0 Hrs : 0 Mins : 0Sec" : r.text);
  }
}

}  // namespace
