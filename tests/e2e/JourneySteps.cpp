/*
 * Shared journey steps: log entries are loaded into a RunLog and turned into Entry values oldest
 * first, or written back compressed through SaveLogFile before a run; other steps wait on a
 * Program's end, open its tray menu with posted messages, and measure or capture the screen. Their
 * checks are gtest assertions, so a fatal one returns only from the step itself.
 */
#include "JourneySteps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "log/LogFile.h"
#include "platform/Exception.h"
#include "../support/WindowsTestKit.h"

namespace e2e {

namespace {
// No healthy program takes longer to end after its close or log-off.
constexpr DWORD kExitMs = 10000;
}  // namespace

void PrintTo(const Entry& entry, std::ostream* os) {
  *os << '{' << entry.date;
  for (const std::string& s : entry.subItems) *os << " | " << s;
  *os << '}';
}

std::vector<Entry> EntriesOf(const RunLog& list) {
  std::vector<Entry> entries;
  // AgeOrder yields the oldest item first; each caption becomes the date and the sub-items are
  // copied as they are.
  for (const LogItem* item : list.AgeOrder()) entries.push_back({item->Caption, item->SubItems});
  return entries;
}

std::vector<Entry> ReadLog() {
  RunLog list;
  try {
    // A false load means there is no log and gives an empty list; a throw is a test failure and
    // also gives none.
    if (!LoadLogFile(list, WindowsLogPath())) return {};
  } catch (const Exception& e) {
    ADD_FAILURE() << "the log does not load: " << e.Message();
    return {};
  }
  return EntriesOf(list);
}

std::vector<Entry> ReadUpToTheDamage(const std::string& path) {
  RunLog list;
  // The load must throw; whatever it had added to the list before throwing is returned.
  EXPECT_ANY_THROW(LoadLogFile(list, path));
  return EntriesOf(list);
}

void AddEntry(RunLog& list, const Entry& entry) {
  LogItem* item = list.Add();
  list.SetCaption(item, entry.date);
  for (const std::string& s : entry.subItems) list.AddSubItem(item, s);
}

void SeedLog(const RunLog& list) {
  try {
    ASSERT_TRUE(SaveLogFile(list, WindowsLogPath(), true));
  } catch (const Exception& e) {
    FAIL() << "cannot seed the log: " << e.Message();
  }
}

void SeedLog(const std::vector<Entry>& entries) {
  RunLog list;
  for (const Entry& entry : entries) AddEntry(list, entry);
  SeedLog(list);
}

void ExpectExitWithoutABox(Program& program, SYSTEMTIME* exited) {
  bool sawBox = false;
  WaitFor(
      [&] {
        // The box is looked for at every poll, so one that shows only briefly before the exit is
        // still caught.
        if (program.ErrorBox() != nullptr) sawBox = true;
        return !program.Running();
      },
      kExitMs);
  std::string boxText = sawBox ? Program::ErrorBoxText(program.ErrorBox()) : "";
  EXPECT_FALSE(sawBox) << "error box: " << boxText;
  // WaitFor may have timed out; WaitForExit then kills the program and fails, so no run outlives
  // the test.
  ASSERT_TRUE(program.WaitForExit(1000)) << "still running";
  if (exited != nullptr) *exited = Now();
  EXPECT_EQ(program.ExitCode(), 0u);
}

void ChooseFromTrayMenu(const Program& program, int item, DWORD timeoutMs) {
  HWND tray = program.FindTopLevel("TTrayIconWindow", nullptr);
  ASSERT_NE(tray, nullptr);
  // The lParam carries the mouse message, a right press, as a click on the icon delivers it.
  PostMessageA(tray, kTrayCallback, 1, WM_RBUTTONDOWN);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        menu = program.FindTopLevel("#32768", nullptr);
        return menu != nullptr && IsWindowVisible(menu);
      },
      timeoutMs));
  // Item 3, for example, is three Down keys and then Enter.
  for (int i = 0; i < item; ++i) PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
}

void ReadScreenDpi(int& dpi) {
  HDC screen = GetDC(nullptr);
  dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  std::cout << "at " << dpi << " DPI\n";
  if (const char* asked = std::getenv("HV_DPI")) {
    ASSERT_EQ(dpi, std::atoi(asked)) << "the screen is not at the DPI the run set";
  }
}

RECT ClientOf(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  return r;
}

RECT PlaceIn(HWND window, HWND child) {
  RECT r = {};
  GetWindowRect(child, &r);
  // Both corners are mapped from screen coordinates into the window's client area.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void SavePicture(const std::vector<HWND>& windows, const std::string& name) {
  RECT r = {}, screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  for (HWND window : windows) {
    RECT place;
    if (GetWindowRect(window, &place)) UnionRect(&r, &r, &place);
  }
  // Nothing is saved when none of the windows lies on the screen.
  if (!IntersectRect(&r, &r, &screen)) return;
  testkit::ScreenCapture shot(r);
  // Up to 20 more captures, 150 ms apart; it stops at the first one equal to the one before, or
  // else saves the last.
  for (int i = 0; i < 20; ++i) {
    Sleep(150);
    testkit::ScreenCapture again(r);
    if (again == shot) break;
    shot = again;
  }
  shot.Save(name);
}

}  // namespace e2e
