// The "Time per Day" window of hourvane.exe, opened as a user opens it (the
// tray menu, the options window's button), with a log of known runs: the
// totals it says, the table it copies, its size and picture at the screen's
// DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Driver.h"
#include "JourneySteps.h"
#include "log/RunLog.h"
#include "../support/WindowsTestKit.h"

namespace e2e {
namespace {

using testkit::ClickOn;
using testkit::PressKey;

constexpr DWORD kShortMs = 10000;

ULONGLONG Ticks(const SYSTEMTIME& at) {
  FILETIME ft;
  SystemTimeToFileTime(&at, &ft);
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

SYSTEMTIME FromTicks(ULONGLONG ticks) {
  FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME st;
  FileTimeToSystemTime(&ft, &st);
  return st;
}

constexpr ULONGLONG kSecond = 10000000;

// Midnight of the day daysBack before today, plus seconds, on the local clock.
SYSTEMTIME LocalAt(int daysBack, int seconds) {
  SYSTEMTIME today = Now();
  today.wHour = today.wMinute = today.wSecond = today.wMilliseconds = 0;
  return FromTicks(Ticks(today) - static_cast<ULONGLONG>(daysBack) * 86400 * kSecond +
                   static_cast<ULONGLONG>(seconds) * kSecond);
}

// Local time's lead on UTC now, in minutes.
int OffsetMinutes() {
  SYSTEMTIME local, utc;
  GetLocalTime(&local);
  GetSystemTime(&utc);
  double minutes = (static_cast<double>(Ticks(local)) - static_cast<double>(Ticks(utc))) /
                   (60.0 * kSecond);
  return static_cast<int>(minutes + (minutes < 0 ? -0.5 : 0.5));
}

std::string IsoTime(const SYSTEMTIME& at, int offset) {
  char text[40];
  int o = offset < 0 ? -offset : offset;
  std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", at.wYear,
                at.wMonth, at.wDay, at.wHour, at.wMinute, at.wSecond, offset < 0 ? '-' : '+',
                o / 60, o % 60);
  return text;
}

std::string LongTime(const SYSTEMTIME& at) {
  char text[64];
  int n = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &at, nullptr, text, sizeof(text));
  return n > 0 ? std::string(text, static_cast<size_t>(n - 1)) : std::string();
}

// An entry as the program writes it now, its exact record included.
void AddRun(RunLog& log, const SYSTEMTIME& start, int seconds, const std::string& running) {
  const int offset = OffsetMinutes();
  SYSTEMTIME stop = FromTicks(Ticks(start) + static_cast<ULONGLONG>(seconds) * kSecond);
  LogItem* item = log.Add();
  log.SetCaption(item, ShortDateAt(start));
  for (const std::string& s :
       {LongTime(start), LongTime(stop), running, std::string("Closed"),
        IsoTime(start, offset) + " " + IsoTime(stop, offset) + " " + std::to_string(seconds)}) {
    log.AddSubItem(item, s);
  }
}

// An entry of an older log: the four texts only.
void AddOldRun(RunLog& log, const std::string& date, const std::string& started,
               const std::string& running) {
  LogItem* item = log.Add();
  log.SetCaption(item, date);
  for (const std::string& s : {started, started, running}) log.AddSubItem(item, s);
}

using testkit::ClipboardText;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

HWND TimePerDayWindow(const Program& program) {
  HWND window = nullptr;
  WaitFor(
      [&] {
        window = program.FindTopLevel("HourvaneForm", "Time per Day");
        return window != nullptr && IsWindowVisible(window) &&
               GetForegroundWindow() == window;
      },
      kShortMs);
  return window;
}

// Runs of the last days, the one across midnight counting on both; an
// older entry by its texts; one whose Date is not the user's format, left
// out. The window opened from the tray says the totals of those days with
// the present run's few seconds, and copies the table of every day of the
// last 31; Esc closes it, and the options window's button opens it again
// where it was. At the screen's DPI it has its layout's size, its boxes
// inside it, and its picture is kept.
TEST(TimePerDayJourney, TotalsAndTableOfALogOfKnownRuns) {
  int dpi = 0;
  ASSERT_NO_FATAL_FAILURE(ReadScreenDpi(dpi));
  auto scaled = [dpi](int value) { return MulDiv(value, dpi, 96); };
  LogFileGuard guard;
  {
    RunLog log;
    AddRun(log, LocalAt(1, 10 * 3600), 7200, "2 Hrs : 0 Mins : 0Sec");
    AddRun(log, LocalAt(1, 23 * 3600), 7200, "2 Hrs : 0 Mins : 0Sec");
    AddOldRun(log, ShortDateAt(LocalAt(3, 0)), LongTime(LocalAt(3, 9 * 3600)),
              "1 Hrs : 30 Mins : 0Sec");
    AddOldRun(log, "not a date", "09:00:00", "1 Hrs : 0 Mins : 0Sec");
    ASSERT_NO_FATAL_FAILURE(SeedLog(log));
  }
  // Not across midnight: the run's first hour of today comes from the log.
  SYSTEMTIME now = Now();
  if (now.wHour == 23 && now.wMinute >= 58) GTEST_SKIP() << "too close to midnight";

  Program program;
  ASSERT_TRUE(program.Start());
  // The tray menu's second item, "Time per Day".
  ChooseFromTrayMenu(program, 2, kShortMs);
  HWND window = TimePerDayWindow(program);
  ASSERT_NE(window, nullptr) << "the tray menu's \"Time per Day\" opens it";
  EXPECT_EQ(ClientOf(window).right, scaled(496));
  EXPECT_EQ(ClientOf(window).bottom, scaled(341));
  HWND totals = FindWindowExA(window, nullptr, "Static", nullptr);
  ASSERT_NE(totals, nullptr);
  HWND chart = FindWindowExA(window, totals, "Static", nullptr);
  ASSERT_NE(chart, nullptr);
  for (HWND box : {totals, chart}) {
    RECT place = PlaceIn(window, box);
    EXPECT_GE(place.left, 0);
    EXPECT_LE(place.right, ClientOf(window).right);
    EXPECT_LE(place.bottom, ClientOf(window).bottom);
  }

  // Today: the hour after midnight and the present run's seconds; the week
  // from the locale's first day; the average of the three days with use.
  char firstDay[4] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, firstDay, sizeof(firstDay));
  const int weekday = (now.wDayOfWeek + 6) % 7;  // 0 Monday
  const int daysOfWeek = (weekday - std::atoi(firstDay) + 7) % 7 + 1;
  const int weekMinutes = 60 + (daysOfWeek >= 2 ? 180 : 0) + (daysOfWeek >= 4 ? 90 : 0);
  const int monthMinutes = 60 + (now.wDay >= 2 ? 180 : 0) + (now.wDay >= 4 ? 90 : 0);
  char dayName[80] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1 + std::atoi(firstDay), dayName,
                 sizeof(dayName));
  auto words = [](int minutes) {
    std::string m = std::to_string(minutes % 60) + (minutes % 60 == 1 ? " minute" : " minutes");
    if (minutes < 60) return m;
    return std::to_string(minutes / 60) + (minutes / 60 == 1 ? " hour " : " hours ") + m;
  };
  const std::string text = TextOf(totals);
  EXPECT_EQ(text, "Today: 1 hour 0 minutes\r\nThis week, since " + std::string(dayName) + ": " +
                      words(weekMinutes) + "\r\nThis month: " + words(monthMinutes) +
                      "\r\nAverage of the 3 days with use in the last 31: 1 hour 50 minutes"
                      "\r\nLeft out: 1 entry of the log whose Date is not in the short date "
                      "format set now");
  SavePicture({window}, "journey-time-per-day-dpi" + std::to_string(dpi));

  // Ctrl+C copies every day of the last 31, oldest first.
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  PressKey('C', {VK_CONTROL});
  std::vector<std::string> lines;
  WaitFor(
      [&] {
        lines = Lines(ClipboardText());
        return lines.size() == 32;
      },
      kShortMs);
  ASSERT_EQ(lines.size(), 32u) << ClipboardText();
  EXPECT_EQ(lines[0], "Date\tTime Running");
  for (int back = 30; back >= 0; --back) {
    SCOPED_TRACE(back);
    const std::string& line = lines[static_cast<size_t>(31 - back)];
    const std::string date = ShortDateAt(LocalAt(back, 0)) + "\t";
    ASSERT_EQ(line.compare(0, date.size(), date), 0) << line;
    const std::string running = line.substr(date.size());
    if (back == 0) {
      EXPECT_EQ(running.compare(0, 17, "1 Hrs : 0 Mins : "), 0) << running;
    } else {
      EXPECT_EQ(running, back == 1   ? "3 Hrs : 0 Mins : 0Sec"
                         : back == 3 ? "1 Hrs : 30 Mins : 0Sec"
                                     : "0 Hrs : 0 Mins : 0Sec");
    }
  }

  // Esc closes it; moved before, it opens again where it was.
  RECT place;
  GetWindowRect(window, &place);
  SetWindowPos(window, nullptr, place.left + 20, place.top + 10, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(window, &place);
  PressKey(VK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(window); }, kShortMs)) << "Esc closes it";
  HWND options = program.OpenOptionsWindow();
  ASSERT_NE(options, nullptr);
  HWND button = FindWindowExA(options, nullptr, "Button", "Time per Day...");
  ASSERT_NE(button, nullptr);
  RECT close = PlaceIn(options, FindWindowExA(options, nullptr, "Button", "Close"));
  EXPECT_LE(PlaceIn(options, button).right, close.left) << "beside \"Close\"";
  ClickOn(button);
  ASSERT_EQ(TimePerDayWindow(program), window) << "the options window's button opens it";
  RECT again;
  GetWindowRect(window, &again);
  EXPECT_EQ(again.left, place.left);
  EXPECT_EQ(again.top, place.top);
  ASSERT_TRUE(program.CloseAndWaitForExit(10000));
}

// The history's rows as the program wrote them, the header first.
std::vector<std::string> HistoryLines() {
  std::string text;
  HANDLE file = CreateFileA(WindowsHistoryPath().c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  std::vector<std::string> lines = Lines(text);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  for (;;) {
    size_t comma = line.find(',', at);
    fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return fields;
    at = comma + 1;
  }
}

// The running seconds the history holds of each run, by the run's start.
std::vector<std::pair<std::string, int>> SecondsByRun(const std::vector<std::string>& lines) {
  std::vector<std::pair<std::string, int>> runs;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> f = Fields(lines[i]);
    if (f.size() < 6) continue;
    auto found = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r.first == f[4]; });
    if (found == runs.end()) {
      runs.push_back({f[4], 0});
      found = runs.end() - 1;
    }
    found->second += std::atoi(f[3].c_str());
  }
  return runs;
}

int CounterOf(const Program& program) {
  return std::atoi(program.LabelText(3).c_str()) * 3600 + std::atoi(program.LabelText(5).c_str()) * 60 +
         std::atoi(program.LabelText(7).c_str());
}

// Local time's lead on UTC at a local time, by the zone's rules, in minutes.
int OffsetAt(const SYSTEMTIME& local) {
  SYSTEMTIME utc;
  TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc);
  double minutes = (static_cast<double>(Ticks(local)) - static_cast<double>(Ticks(utc))) /
                   (60.0 * kSecond);
  return static_cast<int>(minutes + (minutes < 0 ? -0.5 : 0.5));
}

// A history of a year of runs, an hour a day from 10:00 on each of the 365
// days before today, as the program writes it.
void SeedYearOfHistory() {
  std::string text = "Date,Start,End,Seconds,Run,Ended\r\n";
  for (int back = 365; back >= 1; --back) {
    const SYSTEMTIME start = LocalAt(back, 10 * 3600);
    const SYSTEMTIME end = LocalAt(back, 11 * 3600);
    const std::string from = IsoTime(start, OffsetAt(start));
    text += from.substr(0, 10) + "," + from + "," + IsoTime(end, OffsetAt(end)) + ",3600," +
            from + ",Closed\r\n";
  }
  HANDLE file = CreateFileA(WindowsHistoryPath().c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, text.size());
}

std::vector<std::string> CopyShownTable(const Program& program, size_t lines) {
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  PressKey('C', {VK_CONTROL});
  std::vector<std::string> got;
  WaitFor(
      [&] {
        got = Lines(ClipboardText());
        return got.size() == lines;
      },
      kShortMs);
  (void)program;
  return got;
}

// A year of history: the weeks' view copies 52 weeks from the locale's first
// day, each full one 7 hours; the months' view 24 months, each an hour a day
// of the year; Page Up in the days' view shows the 31 days before the last
// 31.
TEST(TimePerDayJourney, WeeksMonthsAndPagesOfAYearOfHistory) {
  LogFileGuard guard;
  ASSERT_NO_FATAL_FAILURE(SeedYearOfHistory());
  Program program;
  ASSERT_TRUE(program.Start());
  ChooseFromTrayMenu(program, 2, kShortMs);
  HWND window = TimePerDayWindow(program);
  ASSERT_NE(window, nullptr);
  const SYSTEMTIME today = LocalAt(0, 0);
  // Days of the seeded year within [first, first + days) days back from today.
  auto hoursIn = [](int fromBack, int days) {
    int hours = 0;
    for (int back = fromBack; back > fromBack - days; --back) hours += back >= 1 && back <= 365;
    return hours;
  };

  ClickOn(FindWindowExA(window, nullptr, "Button", "Weeks"));
  std::vector<std::string> weeks = CopyShownTable(program, 53);
  ASSERT_EQ(weeks.size(), 53u) << ClipboardText();
  EXPECT_EQ(weeks[0], "Week\tTime Running");
  char firstDay[4] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, firstDay, sizeof(firstDay));
  const int intoWeek = ((today.wDayOfWeek + 6) % 7 - std::atoi(firstDay) + 7) % 7;
  for (int k = 0; k < 52; ++k) {
    const int startBack = intoWeek + 7 * (51 - k);
    const std::string want = ShortDateAt(LocalAt(startBack, 0)) + "\t" +
                             std::to_string(hoursIn(startBack, 7)) + " Hrs : 0 Mins : ";
    const std::string& line = weeks[static_cast<size_t>(k + 1)];
    EXPECT_EQ(line.substr(0, want.size()), want) << "week " << k;
    if (k < 51) EXPECT_EQ(line.substr(want.size()), "0Sec") << line;
  }

  ClickOn(FindWindowExA(window, nullptr, "Button", "Months"));
  std::vector<std::string> months = CopyShownTable(program, 25);
  ASSERT_EQ(months.size(), 25u) << ClipboardText();
  EXPECT_EQ(months[0], "Month\tTime Running");
  // Back from this month: its first day today.wDay - 1 days back, and each
  // month before it as long as it is.
  int startBack = today.wDay - 1;
  int monthLength = 0;
  for (int k = 23; k >= 0; --k) {
    SCOPED_TRACE(k);
    if (k < 23) {
      const SYSTEMTIME lastOfMonth = LocalAt(startBack + 1, 0);
      monthLength = lastOfMonth.wDay;
      startBack += monthLength;
    }
    const int days = k == 23 ? today.wDay : monthLength;
    const std::string want = std::to_string(hoursIn(startBack, days)) + " Hrs : 0 Mins : ";
    const std::string& line = months[static_cast<size_t>(k + 1)];
    const std::string running = line.substr(line.find('\t') + 1);
    EXPECT_EQ(running.substr(0, want.size()), want) << line;
  }

  ClickOn(FindWindowExA(window, nullptr, "Button", "Days"));
  SetForegroundWindow(window);
  PressKey(VK_PRIOR);
  std::vector<std::string> days = CopyShownTable(program, 32);
  ASSERT_EQ(days.size(), 32u) << ClipboardText();
  for (int i = 1; i <= 31; ++i) {
    const int back = 62 - i;
    EXPECT_EQ(days[static_cast<size_t>(i)],
              ShortDateAt(LocalAt(back, 0)) + "\t1 Hrs : 0 Mins : 0Sec");
  }
  ASSERT_TRUE(program.CloseAndWaitForExit(10000));
}

// A log of more daily runs than its limit: the first start takes them into
// the history (a header, then a row a run), the close trims the log to 20,
// and the next start's Time per Day still has every one of the last 30
// days' hour, and today's total to the second of the present run. Neither
// start takes a run in twice.
TEST(TimePerDayJourney, EveryDayKeepsItsTimeAfterTheLogIsTrimmed) {
  LogFileGuard guard;
  {
    RunLog log;
    for (int back = 1; back <= 35; ++back) {
      AddRun(log, LocalAt(back, 10 * 3600), 3600, "1 Hrs : 0 Mins : 0Sec");
    }
    ASSERT_NO_FATAL_FAILURE(SeedLog(log));
  }
  const WORD day = Now().wDay;
  std::string firstRun;
  int firstSeconds = 0;
  {
    Program program;
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(program.WaitForLabel(7, "3", 20000));
    ASSERT_TRUE(program.CloseAndWaitForExit(10000));
    std::vector<std::string> lines = HistoryLines();
    ASSERT_GE(lines.size(), 37u);
    EXPECT_EQ(lines[0], "Date,Start,End,Seconds,Run,Ended");
    std::vector<std::pair<std::string, int>> runs = SecondsByRun(lines);
    ASSERT_EQ(runs.size(), 36u) << "the log's 35 runs and this one";
    for (size_t i = 0; i < 35; ++i) EXPECT_EQ(runs[i].second, 3600) << lines[i + 1];
    firstRun = runs.back().first;
    firstSeconds = runs.back().second;
    EXPECT_GE(firstSeconds, 3);
    EXPECT_EQ(Fields(lines.back()).back(), "Closed");
    EXPECT_EQ(ReadLog().size(), 20u) << "trimmed to its limit";
  }

  Program program;
  ASSERT_TRUE(program.Start());
  ASSERT_TRUE(program.WaitForLabel(7, "2", 20000));
  ChooseFromTrayMenu(program, 2, kShortMs);
  HWND window = TimePerDayWindow(program);
  ASSERT_NE(window, nullptr);
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  // Seconds after the window added the days up: the copy counts them too.
  Sleep(4000);
  const int before = CounterOf(program);
  PressKey('C', {VK_CONTROL});
  std::vector<std::string> lines;
  WaitFor(
      [&] {
        lines = Lines(ClipboardText());
        return lines.size() == 32;
      },
      kShortMs);
  const int after = CounterOf(program);
  ASSERT_EQ(lines.size(), 32u) << ClipboardText();
  for (int back = 30; back >= 1; --back) {
    EXPECT_EQ(lines[static_cast<size_t>(31 - back)],
              ShortDateAt(LocalAt(back, 0)) + "\t1 Hrs : 0 Mins : 0Sec");
  }
  if (Now().wDay == day) {
    // Both runs today: the first's seconds and the present run's when the
    // table was copied, to the second (less the seconds the two may share:
    // each counts its first second as begun and is placed by whole seconds
    // of the clock, and the second started within a second or two of the
    // first's end; time shared counts once).
    int running = 0;
    const std::string today = lines[31].substr(lines[31].find('\t') + 1);
    int h = 0, m = 0, sec = 0;
    ASSERT_EQ(std::sscanf(today.c_str(), "%d Hrs : %d Mins : %dSec", &h, &m, &sec), 3) << today;
    running = h * 3600 + m * 60 + sec;
    EXPECT_GE(running, firstSeconds + before - 2);
    EXPECT_LE(running, firstSeconds + after + 1);
  }
  ASSERT_TRUE(program.CloseAndWaitForExit(10000));
  std::vector<std::pair<std::string, int>> runs = SecondsByRun(HistoryLines());
  ASSERT_EQ(runs.size(), 37u) << "no run taken in twice";
  for (size_t i = 0; i < 35; ++i) EXPECT_EQ(runs[i].second, 3600);
  EXPECT_EQ(runs[35].first, firstRun);
  EXPECT_EQ(runs[35].second, firstSeconds);
}

}  // namespace
}  // namespace e2e
