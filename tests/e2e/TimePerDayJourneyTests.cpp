// The "Time per Day" window of hourvane.exe, opened as a user opens it (the
// tray menu, the options window's button), with a log of known runs: the
// totals it says, the table it copies, its size and picture at the screen's
// DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "Driver.h"
#include "log/LogFile.h"
#include "platform/Exception.h"
#include "../support/WindowsTestKit.h"

namespace e2e {
namespace {

using testkit::ClickOn;
using testkit::PressKey;

constexpr DWORD kShortMs = 10000;
constexpr UINT kTrayCallback = WM_APP + 0x54;  // TrayIcon's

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

RECT ClientOf(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  return r;
}

RECT PlaceIn(HWND window, HWND child) {
  RECT r = {};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void SavePicture(HWND window, const std::string& name) {
  RECT r;
  GetWindowRect(window, &r);
  testkit::ScreenCapture shot(r);
  for (int i = 0; i < 20; ++i) {
    Sleep(150);
    testkit::ScreenCapture again(r);
    if (again == shot) break;
    shot = again;
  }
  shot.Save(name);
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

// From the tray menu: its second item, "Time per Day".
void ChooseTimePerDay(const Program& program) {
  HWND tray = program.FindTopLevel("TTrayIconWindow", nullptr);
  ASSERT_NE(tray, nullptr);
  PostMessageA(tray, kTrayCallback, 1, WM_RBUTTONDOWN);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        menu = program.FindTopLevel("#32768", nullptr);
        return menu != nullptr && IsWindowVisible(menu);
      },
      kShortMs));
  for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageA(menu, WM_KEYDOWN, key, 0);
}

// Runs of the last days, the one across midnight counting on both; an
// older entry by its texts; one whose Date is not the user's format, left
// out. The window opened from the tray says the totals of those days with
// the present run's few seconds, and copies the table of every day of the
// last 31; Esc closes it, and the options window's button opens it again
// where it was. At the screen's DPI it has its layout's size, its boxes
// inside it, and its picture is kept.
TEST(TimePerDayJourney, TotalsAndTableOfALogOfKnownRuns) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  auto scaled = [dpi](int value) { return MulDiv(value, dpi, 96); };
  std::cout << "at " << dpi << " DPI\n";
  if (const char* asked = std::getenv("HV_DPI")) {
    ASSERT_EQ(dpi, std::atoi(asked)) << "the screen is not at the DPI the run set";
  }
  LogFileGuard guard;
  {
    RunLog log;
    AddRun(log, LocalAt(1, 10 * 3600), 7200, "2 Hrs : 0 Mins : 0Sec");
    AddRun(log, LocalAt(1, 23 * 3600), 7200, "2 Hrs : 0 Mins : 0Sec");
    AddOldRun(log, ShortDateAt(LocalAt(3, 0)), LongTime(LocalAt(3, 9 * 3600)),
              "1 Hrs : 30 Mins : 0Sec");
    AddOldRun(log, "not a date", "09:00:00", "1 Hrs : 0 Mins : 0Sec");
    try {
      ASSERT_TRUE(SaveLogFile(log, WindowsLogPath(), true));
    } catch (const Exception& e) {
      FAIL() << "cannot seed the log: " << e.Message();
    }
  }
  // Not across midnight: the run's first hour of today comes from the log.
  SYSTEMTIME now = Now();
  if (now.wHour == 23 && now.wMinute >= 58) GTEST_SKIP() << "too close to midnight";

  Program program;
  ASSERT_TRUE(program.Start());
  ChooseTimePerDay(program);
  HWND window = TimePerDayWindow(program);
  ASSERT_NE(window, nullptr) << "the tray menu's \"Time per Day\" opens it";
  EXPECT_EQ(ClientOf(window).right, scaled(496));
  EXPECT_EQ(ClientOf(window).bottom, scaled(304));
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
                      words(weekMinutes) +
                      "\r\nAverage of the 3 days with use in the last 31: 1 hour 50 minutes"
                      "\r\nLeft out: 1 entry of the log whose Date is not in the short date "
                      "format set now");
  SavePicture(window, "journey-time-per-day-dpi" + std::to_string(dpi));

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
  program.Close();
  ASSERT_TRUE(program.WaitForExit(10000));
}

}  // namespace
}  // namespace e2e
