// The per-day totals: the log's runs as the start takes them into the
// history, and the present run's pieces, added up by the days of the local
// calendar.
#include "core/DayTotals.h"

#include "core/ExactRecord.h"
#include "core/RunHistory.h"
#include "MemoryFileSystem.h"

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

// Month/day/year with AM and PM texts and first day 6, which in the numbering DaysOfTheCalendar
// checks (1970-01-01, a Thursday, is 3) is Sunday.
Formats UsFormats() {
  Formats f;
  f.date = "M/d/yyyy";
  f.am = "AM";
  f.pm = "PM";
  f.firstDay = 6;
  return f;
}

// One log row's texts; an empty record marks an older entry that Fill gives three subitems instead
// of five.
struct Entry {
  std::string date, started, stopped, running, record;
};

// An entry as the program writes it now: the texts, how it ended, the exact
// record.
Entry Exact(const std::string& record) {
  // The texts are the same for every exact entry, so what each case expects can come only from the
  // record: its start, its stop, and the running seconds.
  return {"16.12.2026", "00:00:00", "00:00:00", "0 Hrs : 0 Mins : 0Sec", record};
}

// An older entry: the four texts only.
Entry Texts(const std::string& date, const std::string& started, const std::string& running) {
  return {date, started, "", running, ""};
}

// Adds each entry as a caption (the date) and subitems started, stopped, running, and for an exact
// entry also kEndedClosed and the record, in that order.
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

// A local time in 2026; the default offset of 60 minutes is +01:00, the zone the exact records and
// ZoneClock use.
LocalTime At(int month, int day, int hour, int minute, int offsetMinutes = 60) {
  return {2026, month, day, hour, minute, 0, offsetMinutes};
}

// Day number 20804, as DaysOfTheCalendar confirms; DaySeconds(kToday - 2) is therefore 15
// December.
const int kToday = DayNumber({2026, 12, 17});
constexpr int H = 3600;

// The zone's offset, +01:00, for the older entries' texts.
struct ZoneClock : Clock {
  std::string ShortDateText() override { return ""; }
  std::string LongTimeText() override { return ""; }
  // Now is noon of kToday, so no case's entries lie after the present.
  LocalTime Now() override { return At(12, 17, 12, 0); }
};

// The present run: its start, and the checks a minute carry makes, then the
// moment it is added up at. A check's running seconds; 's' a suspend, 'r' a
// resume.
struct Step {
  LocalTime at;
  int64_t running;
  // A step without a letter is a check.
  char what = 'c';
};
struct Present {
  LocalTime start;
  std::vector<Step> steps;
};

// Replays one present run on a fresh RunHistory, then takes its pieces from two places: the rows
// still unwritten at the last step's moment, and the rows the checks and suspends wrote to
// timelg.csv in fs.
std::vector<HistoryPiece> PiecesOfPresent(const Present& present, MemoryFileSystem& fs) {
  RunHistory history;
  history.Begin("timelg.csv", present.start);
  // With no steps the run is added up at its own start with zero seconds run.
  LocalTime now = present.start;
  int64_t running = 0;
  for (const Step& step : present.steps) {
    now = step.at;
    running = step.running;
    if (step.what == 's') history.Suspending(now, running, fs);
    if (step.what == 'r') history.Resumed(now, running);
    if (step.what == 'c') history.Check(now, running, fs);
  }
  std::vector<HistoryPiece> pieces;
  for (const HistoryRow& row : history.UnwrittenRows(now, running)) pieces.push_back(PieceOfRow(row));
  MemoryStream file(fs.files["timelg.csv"]);
  HistoryReader reader(file);
  HistoryRow row;
  while (reader.Next(row)) pieces.push_back(PieceOfRow(row));
  return pieces;
}

// dec15, dec16 and dec17 are the seconds expected on kToday - 2, kToday - 1 and kToday; leftOut is
// how many older entries the start could not read.
struct Case {
  const char* name;
  std::vector<Entry> entries;
  std::vector<Present> present;
  int dec15, dec16, dec17;
  size_t leftOut;
  Formats formats = Formats();
};

// The log's entries as the start takes them into the history, and the
// present run as it appended its pieces, added up by day.
TEST(DayTotals, RunsAgainstTheirDays) {
  // Worked: two midnights, 22:00 on the 15th to 02:00 on the 17th, gives 2, 24 and 2 hours; the
  // run cut short ran 6 hours, laid before its 08:00 stop, so all on the 17th; the -05:00 run is
  // 15:00 to 18:00 at +01:00, beside 08:00 to 10:00, 5 hours; the overlap 9 to 11 and 10 to 12 is
  // 9 to 12, 3 hours; a 23:00 PM start with 30 minutes 15 seconds stays on the 16th, 1815.
  const Case cases[] = {
      {"one run in a day",
       {Exact("2026-12-17T09:00:00+01:00 2026-12-17T11:30:00+01:00 9000")}, {}, 0, 0, 9000, 0},
      {"across midnight",
       {Exact("2026-12-16T23:00:00+01:00 2026-12-17T01:00:00+01:00 7200")}, {}, 0, H, H, 0},
      {"across two midnights",
       {Exact("2026-12-15T22:00:00+01:00 2026-12-17T02:00:00+01:00 100800")}, {}, 2 * H,
       24 * H, 2 * H, 0},
      {"a run cut short, known by its log alone: what ran placed before its stop",
       {Exact("2026-12-16T20:00:00+01:00 2026-12-17T08:00:00+01:00 21600")}, {}, 0, 0,
       6 * H, 0},
      {"clock put back an hour: the running time, laid on from the start",
       {Exact("2026-12-17T10:00:00+01:00 2026-12-17T10:30:00+01:00 5400")}, {}, 0, 0,
       5400, 0},
      {"clock put back past the start: still its running time",
       {Exact("2026-12-17T10:00:00+01:00 2026-12-17T09:30:00+01:00 1800"),
        Exact("2026-12-17T12:00:00+01:00 2026-12-17T13:00:00+01:00 3600")},
       {}, 0, 0, H + H / 2, 0},
      {"two runs of one day in two zones, apart in time",
       {Exact("2026-12-17T08:00:00+01:00 2026-12-17T10:00:00+01:00 7200"),
        Exact("2026-12-17T09:00:00-05:00 2026-12-17T12:00:00-05:00 10800")},
       {}, 0, 0, 5 * H, 0},
      {"two overlapping runs count their common hour once",
       {Exact("2026-12-17T09:00:00+01:00 2026-12-17T11:00:00+01:00 7200"),
        Exact("2026-12-17T10:00:00+01:00 2026-12-17T12:00:00+01:00 7200")},
       {}, 0, 0, 3 * H, 0},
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
      {"the present run",
       {},
       {{At(12, 17, 8, 0), {{At(12, 17, 10, 0), 7000}}}}, 0, 0, 7000, 0},
      {"the present run across midnight, beside a finished one",
       {Exact("2026-12-16T20:00:00+01:00 2026-12-16T22:00:00+01:00 7200")},
       {{At(12, 16, 23, 0), {{At(12, 16, 23, 59), 3540}, {{2026, 12, 17, 0, 0, 30, 60}, 3600 + 30},
                              {At(12, 17, 1, 0), 7200}}}},
       0, 3 * H, H, 0},
      {"the present run's own entry, of a close that failed, counts once",
       {Exact("2026-12-17T08:00:00+01:00 2026-12-17T09:00:00+01:00 3600")},
       {{At(12, 17, 8, 0), {{At(12, 17, 9, 30), 5400}}}}, 0, 0, 5400, 0},
      {"a sleep within the present run, placed where it fell",
       {},
       {{At(12, 16, 20, 0), {{At(12, 16, 22, 0), 2 * H, 's'}, {At(12, 17, 7, 0), 2 * H, 'r'},
                              {At(12, 17, 9, 0), 4 * H}}}},
       0, 2 * H, 2 * H, 0},
      {"the present run's clock put back an hour: the running seconds kept",
       {},
       {{At(12, 17, 9, 0), {{At(12, 17, 10, 0), H}, {At(12, 17, 9, 1), H + 60},
                             {At(12, 17, 11, 0), 3 * H}}}},
       0, 0, 3 * H, 0},
      {"a sleep no notice told of, within the present run",
       {},
       {{At(12, 16, 22, 0), {{At(12, 16, 23, 0), H}, {At(12, 17, 6, 0), H + 60},
                              {At(12, 17, 7, 0), 2 * H + 60}}}},
       0, H, H + 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunLog log;
    Fill(log, c.entries);
    ZoneClock clock;
    MemoryFileSystem fs;
    // Without a present run, a start on 1 January, before every entry, stands in its place.
    const LocalTime presentStart = c.present.empty() ? At(1, 1, 0, 0) : c.present[0].start;
    // In the failed-close case the expected 5400 on the 17th, not 3600 plus 5400, shows that the
    // log entry starting at the present start is not counted beside the present run.
    LogRowsLacking lacking = RowsTheHistoryLacks(log, c.formats, clock, nullptr, presentStart);
    std::vector<HistoryPiece> pieces;
    for (const HistoryRow& row : lacking.rows) pieces.push_back(PieceOfRow(row));
    // All present runs of a case share fs, and so one timelg.csv.
    for (const Present& p : c.present) {
      for (const HistoryPiece& piece : PiecesOfPresent(p, fs)) pieces.push_back(piece);
    }
    DayTotals totals = SumDays(pieces, kToday);
    EXPECT_EQ(totals.LastDay(), kToday);
    EXPECT_EQ((std::vector<int>{totals.DaySeconds(kToday - 2), totals.DaySeconds(kToday - 1),
                                totals.DaySeconds(kToday)}),
              (std::vector<int>{c.dec15, c.dec16, c.dec17}));
    // Only the older entry with an unreadable date, 12/16/2026 against dd.MM.yyyy, is counted
    // here.
    EXPECT_EQ(lacking.leftOut, c.leftOut);
  }
}

// A night over the end of daylight saving time (Central Europe, 25 October
// 2026: 03:00 +02:00 is 02:00 +01:00), checked each minute as the program
// does: the day after holds its share, none lost at the change.
TEST(DayTotals, ANightOverTheEndOfDaylightSavingTime) {
  MemoryFileSystem fs;
  RunHistory history;
  // 22:00 at +02:00 is 20:00 UTC; the change comes five hours later, at 01:00 UTC.
  const LocalTime start{2026, 10, 24, 22, 0, 0, 120};
  history.Begin("timelg.csv", start);
  const int64_t from = UtcSeconds(start);
  const int64_t change = UtcSeconds({2026, 10, 25, 1, 0, 0, 0});
  int64_t running = 0;
  for (int64_t t = from + 60; t <= from + 11 * H; t += 60) {
    running += 60;
    // Each minute's check uses the offset in force at that instant, as a local clock would show
    // it.
    history.Check(LocalTimeAt(t, t < change ? 120 : 60), running, fs);
  }
  // The end at from + 11 hours is 07:00 UTC, which is 08:00 at +01:00.
  history.End(LocalTimeAt(from + 11 * H, 60), running, "Closed", fs);
  MemoryStream file(fs.files["timelg.csv"]);
  HistoryReader reader(file);
  std::vector<HistoryPiece> pieces;
  HistoryRow row;
  int rows = 0;
  while (reader.Next(row)) pieces.push_back(PieceOfRow(row)), ++rows;
  // 22:00 to midnight (2 hours), midnight to 03:00 at +02:00 (3 hours), then 02:00 to 08:00 at
  // +01:00 (6 hours).
  EXPECT_EQ(rows, 3) << "split at midnight and at the change";
  // The last row read is the one End wrote.
  EXPECT_STREQ(row.ended, "Closed");
  const int oct25 = DayNumber({2026, 10, 25});
  DayTotals totals = SumDays(pieces, oct25);
  EXPECT_EQ(totals.DaySeconds(oct25 - 1), 2 * H);
  EXPECT_EQ(totals.DaySeconds(oct25), 9 * H) << "00:00 to 08:00 on a 25-hour day";
}

// Weeks from the locale's first day and calendar months, a page back and the
// first page with use, on a year of an hour a day.
TEST(DayTotals, WeeksAndMonthsOfAYear) {
  std::vector<HistoryPiece> pieces;
  const int first = DayNumber({2026, 1, 1});
  for (int day = first; day <= kToday; ++day) {
    // One hour per day from 1 January to kToday, starting eight hours past the day's first second,
    // so that no piece crosses a day.
    const int64_t start = int64_t{day} * kSecondsPerDay + 9 * H - 3600;
    pieces.push_back({start, H, H, 60, start * 4096});
  }
  DayTotals totals = SumDays(pieces, kToday);
  ASSERT_EQ(Weekday(kToday), 3);  // a Thursday
  // With weeks from weekday 0, a Monday, this week is Monday to Thursday, 4 days; from 6, a
  // Sunday, it is Sunday to Thursday, 5 days.
  EXPECT_EQ(totals.ThisWeek(0), 4 * H);
  EXPECT_EQ(totals.ThisWeek(6), 5 * H);
  // December 1 to 17.
  EXPECT_EQ(totals.ThisMonth(), 17 * H);
  std::vector<Bar> weeks = Bars(totals, Period::Week, 52, 0, 0);
  ASSERT_EQ(weeks.size(), 52u);
  // The last week bar begins on Monday 14 December.
  EXPECT_EQ(weeks.back().firstDay, kToday - 3);
  EXPECT_EQ(weeks.back().seconds, 4 * H);
  EXPECT_EQ(weeks[50].seconds, 7 * H);
  // Of 24 month bars the last is December 2026, so 22 is November, 21 October, 12 January 2026 and
  // 11 December 2025.
  std::vector<Bar> months = Bars(totals, Period::Month, 24, 0, 0);
  EXPECT_EQ(months.back().seconds, 17 * H);
  EXPECT_EQ(months[22].seconds, 30 * H) << "November";
  EXPECT_EQ(months[21].days, 31) << "October";
  EXPECT_EQ(months[12].seconds, 31 * H) << "January 2026";
  EXPECT_EQ(months[11].seconds, 0) << "December 2025, before the history";
  // January is 11 months back from December, the first month with use.
  EXPECT_EQ(PeriodsBack(totals, Period::Month, 0), 11);
  EXPECT_EQ(PeriodsBack(totals, Period::Day, 0), kToday - first);
  // A back count of 31 moves the whole row of bars 31 days earlier.
  std::vector<Bar> earlier = Bars(totals, Period::Day, 31, 31, 0);
  EXPECT_EQ(earlier.back().firstDay, kToday - 31);
  EXPECT_EQ(earlier.back().seconds, H);
  EXPECT_EQ(totals.DaysWithUse(31), 31);
  EXPECT_EQ(totals.AverageOfDaysWithUse(31), H);
}

// Day 0 is 1970-01-01 and earlier days are negative; weekday 0 is Monday, as 2027-01-04 shows.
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
    // Dates are compared as yyyymmdd numbers so that one check covers all three fields.
    EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day,
              d.date.year * 10000 + d.date.month * 100 + d.date.day);
    EXPECT_EQ(Weekday(d.number), d.weekday);
  }
}

// Two-digit years split as 24 to 2024 and 30 to 1930; quoted text and a ddd weekday name are
// stepped over; a single digit against dd, a trailing blank, 29 February of a common year, month
// 13 and MMM month names do not read.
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
    // Preset so that a read that fails has nothing to compare against.
    CivilDate date = {0, 0, 0};
    ASSERT_EQ(ParseDate(c.text, c.picture, date), c.reads);
    if (c.reads) {
      EXPECT_EQ(date.year, c.date.year);
      EXPECT_EQ(date.month, c.date.month);
      EXPECT_EQ(date.day, c.date.day);
    }
  }
}

// 24:00:00 and four fields do not read; a missing seconds field is zero; 12 AM is midnight and 12
// PM noon; a time without a designator in US formats reads as written; an hour over 12 with PM
// does not read.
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
    // -1 until a read sets it; nothing is compared for the failing texts.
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
  // Hours are unbounded, as 250 shows; minutes of 60, a blank before Sec and trailing text do not
  // read.
  for (const auto& r : running) {
    SCOPED_TRACE(r.text);
    int seconds = -1;
    EXPECT_EQ(ParseRunningTime(r.text, seconds), r.seconds >= 0);
    if (r.seconds < 0) continue;
    EXPECT_EQ(seconds, r.seconds);
    // Written back without leading zeros, so only an all-zero text comes back different from how
    // it was given.
    EXPECT_EQ(RunningTimeOfSeconds(seconds), r.seconds == 0 ? "0 Hrs : 0 Mins : 0Sec" : r.text);
  }
}

}  // namespace
