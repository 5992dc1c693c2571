// The windows of hourvane.exe worked from outside as a user works them, with
// real keys and clicks: where the focus is when the options window comes
// back, the taskbar button while "Don't show on task bar" is in effect, and
// the windows' sizes at the screen's DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Driver.h"
#include "JourneySteps.h"
#include "../support/WindowsTestKit.h"

namespace e2e {
namespace {

using testkit::ClickOn;
using testkit::PressKey;

constexpr DWORD kShortMs = 5000;

std::string Describe(HWND window) {
  if (window == nullptr) return "no control";
  return ClassOf(window) + " \"" + TextOf(window) + "\"";
}

// Focus in the limit box, another application, and the options window again;
// then its close box and opening it again: the focus is back in the limit box
// each time, with the text as typed. So "Close" then moves the focus out of
// the box, which commits the text, and the close saves the committed limit.
TEST(WindowJourney, OptionsWindowGivesTheFocusBackToTheLimitBox) {
  LogFileGuard guard;
  Program program;
  ASSERT_TRUE(program.Start());
  HWND options = program.OpenOptionsWindow();
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == options; }, kShortMs));
  HWND limitBox = ChildOfClass(options, "Edit");
  ASSERT_NE(limitBox, nullptr);
  PressKey(VK_TAB, {VK_CONTROL});
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(limitBox) != FALSE; }, kShortMs))
      << "Ctrl+Tab shows the options page";
  ClickOn(limitBox);
  ASSERT_TRUE(WaitFor([&] { return FocusIn(options) == limitBox; }, kShortMs))
      << "the click leaves the focus on " << Describe(FocusIn(options));
  for (WORD key : {VK_END, VK_BACK, VK_BACK}) PressKey(key);
  for (char c : std::string("150")) PressKey(static_cast<WORD>(c));
  ASSERT_TRUE(WaitFor([&] { return EditText(limitBox) == "150"; }, kShortMs))
      << EditText(limitBox);

  {
    OtherWindowInFront other;
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other.Handle(); }, kShortMs));
    SetForegroundWindow(options);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == options; }, kShortMs));
  }
  EXPECT_TRUE(WaitFor([&] { return FocusIn(options) == limitBox; }, kShortMs))
      << "back from another application, the focus is on " << Describe(FocusIn(options))
      << ", the foreground window " << Describe(GetForegroundWindow());
  EXPECT_EQ(EditText(limitBox), "150") << "another application's turn commits nothing";

  PostMessageA(options, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(options); }, kShortMs));
  EXPECT_EQ(EditText(limitBox), "150") << "the close box commits nothing";
  ASSERT_EQ(program.OpenOptionsWindow(), options);
  EXPECT_TRUE(WaitFor([&] { return FocusIn(options) == limitBox; }, kShortMs))
      << "opened again, the focus is on " << Describe(FocusIn(options));

  ClickOn(FindWindowExA(options, nullptr, "Button", "Close"));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(options); }, kShortMs));
  EXPECT_EQ(EditText(limitBox), "99") << "\"Close\" took the focus and committed the limit";
  ASSERT_TRUE(program.CloseAndWaitForExit(10000));
  EXPECT_EQ(program.Setting("LogFile", "Limitto"), "99");
}

// With "Don't show on task bar" in effect (read from the settings at start),
// "Show Program" from the tray menu and a second start bring the main window
// forward, shown or out of the tray, and the taskbar button never appears.
TEST(WindowJourney, ShowProgramLeavesTheTaskbarButtonHiddenWhileTheOptionHidesIt) {
  LogFileGuard guard;
  Program program;
  program.WriteSetting("Settings", "Taskbar", "1");
  ASSERT_TRUE(program.Start());
  HWND app = program.AppWindow();
  HWND main = program.MainWindow();
  ASSERT_NE(app, nullptr);
  EXPECT_FALSE(IsWindowVisible(app)) << "the option hides the button from the start";

  for (bool fromTray : {false, true}) {
    for (bool secondStart : {false, true}) {
      SCOPED_TRACE(std::string(secondStart ? "second start" : "the tray menu's \"Show Program\"") +
                   (fromTray ? ", from the tray" : ", the main window shown"));
      OtherWindowInFront other;
      ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other.Handle(); }, kShortMs));
      if (fromTray) {
        PostMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }, kShortMs));
      }
      bool buttonSeen = false;
      auto watch = [&] {
        buttonSeen |= IsWindowVisible(app) != FALSE;
        return false;
      };
      if (secondStart) {
        Program second;
        ASSERT_TRUE(second.Launch());
        EXPECT_TRUE(second.WaitForExit(kShortMs));
      } else {
        // The tray menu's first item, "Show Program".
        ASSERT_NO_FATAL_FAILURE(ChooseFromTrayMenu(program, 1, kShortMs));
      }
      EXPECT_TRUE(WaitFor(
          [&] {
            watch();
            return IsWindowVisible(main) && GetForegroundWindow() == main;
          },
          kShortMs))
          << "the main window is not in front";
      WaitFor(watch, 300);
      EXPECT_FALSE(buttonSeen) << "the taskbar button came back";
      EXPECT_FALSE(IsIconic(main));
    }
  }
  ASSERT_TRUE(program.CloseAndWaitForExit(10000));
}

// Tab and Shift+Tab from the keyboard, as the system's input brings a
// user's keys to the window in front: each page's stops (the tab strip, the
// page's controls, Close, "Time per Day...") round twice each way, the
// focus staying where each key put it: nothing takes a Tab away or gives
// the focus back.
TEST(WindowJourney, TabWalksEachPagesStopsRoundTwiceEachWay) {
  LogFileGuard guard;
  Program program;
  ASSERT_TRUE(program.Start());
  HWND options = program.OpenOptionsWindow();
  ASSERT_NE(options, nullptr);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == options; }, kShortMs));
  auto button = [&](const char* text) { return FindWindowExA(options, nullptr, "Button", text); };
  HWND strip = ChildOfClass(options, "SysTabControl32");
  HWND list = ChildOfClass(options, "SysListView32");
  const std::vector<HWND> pages[] = {
      {strip, button("Load when Windows Starts"), ChildOfClass(options, "Edit"),
       button("When not 'active'"), ChildOfClass(options, "msctls_trackbar32"),
       button("Keep program ontop"), button("Don't show on task bar"), button("Close"),
       button("Time per Day...")},
      {strip, list, button("Close"), button("Time per Day...")}};
  // Presses the key and waits for the focus on want, then a moment more to
  // see that it stays.
  auto focusAfter = [&](WORD key, const std::vector<WORD>& modifiers, HWND want) {
    PressKey(key, modifiers);
    if (!WaitFor([&] { return FocusIn(options) == want; }, kShortMs)) return false;
    Sleep(150);
    return FocusIn(options) == want;
  };
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page == 0 ? "the options page" : "the log page");
    const std::vector<HWND>& stops = pages[page];
    for (HWND stop : stops) ASSERT_NE(stop, nullptr);
    if ((IsWindowVisible(list) != FALSE) != (page == 1)) PressKey(VK_TAB, {VK_CONTROL});
    ASSERT_TRUE(WaitFor([&] { return (IsWindowVisible(list) != FALSE) == (page == 1); }, kShortMs));
    // To the strip first, from wherever the focus was.
    for (size_t i = 0; i <= stops.size() && FocusIn(options) != strip; ++i) {
      PressKey(VK_TAB);
      WaitFor([&] { return FocusIn(options) == strip; }, 1000);
    }
    ASSERT_EQ(FocusIn(options), strip) << "at " << Describe(FocusIn(options));
    const size_t n = stops.size();
    for (size_t i = 1; i <= 2 * n; ++i) {
      HWND want = stops[i % n];
      ASSERT_TRUE(focusAfter(VK_TAB, {}, want))
          << "Tab " << i << ": wanted " << Describe(want) << ", at " << Describe(FocusIn(options));
    }
    for (size_t i = 1; i <= 2 * n; ++i) {
      HWND want = stops[(n - i % n) % n];
      ASSERT_TRUE(focusAfter(VK_TAB, {VK_SHIFT}, want))
          << "Shift+Tab " << i << ": wanted " << Describe(want) << ", at "
          << Describe(FocusIn(options));
    }
  }
  ASSERT_TRUE(program.CloseAndWaitForExit(10000));
}

// At the screen's DPI (the driver's, which shares the program's display),
// the windows have their layouts' client sizes scaled, the main window's
// texts have grown with it and stay apart, its button shows whole while it
// is active and not at all while it is not.
TEST(WindowJourney, WindowsStandAtTheScreensDpi) {
  int dpi = 0;
  ASSERT_NO_FATAL_FAILURE(ReadScreenDpi(dpi));
  auto scaled = [dpi](int value) { return MulDiv(value, dpi, 96); };
  LogFileGuard guard;
  Program program;
  ASSERT_TRUE(program.Start());
  HWND main = program.MainWindow();
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main; }, kShortMs));
  HWND button = FindWindowExA(main, nullptr, "Button", "Options and Logs");
  ASSERT_NE(button, nullptr);
  RECT buttonPlace = PlaceIn(main, button);
  EXPECT_TRUE(WaitFor([&] { return ClientOf(main).bottom == scaled(112); }, kShortMs))
      << ClientOf(main).bottom;
  EXPECT_EQ(ClientOf(main).right, scaled(291));
  EXPECT_LE(buttonPlace.bottom, ClientOf(main).bottom) << "the button shows whole";
  EXPECT_LE(buttonPlace.right, ClientOf(main).right);
  RECT caption = PlaceIn(main, program.Label(2));
  RECT hours = PlaceIn(main, program.Label(3));
  EXPECT_EQ(program.LabelText(2), "Time computer has been running >>>");
  EXPECT_GE(caption.bottom - caption.top, scaled(11)) << "the text is as high as the DPI asks";
  EXPECT_LE(caption.right, hours.left) << "the caption runs into the hours";
  const std::string at = "-dpi" + std::to_string(dpi);
  SavePicture({main}, "journey-main-active" + at);
  {
    OtherWindowInFront other;
    EXPECT_TRUE(WaitFor([&] { return ClientOf(main).bottom == scaled(75); }, kShortMs))
        << "inactive: " << ClientOf(main).bottom;
    EXPECT_LE(ClientOf(main).bottom, buttonPlace.top) << "no part of the button row";
    SavePicture({main}, "journey-main-inactive" + at);
  }
  HWND options = program.OpenOptionsWindow();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(ClientOf(options).right, scaled(486));
  EXPECT_EQ(ClientOf(options).bottom, scaled(264));
  EXPECT_TRUE(WaitFor([&] { return ClientOf(main).bottom == scaled(112); }, kShortMs))
      << "active again: " << ClientOf(main).bottom;
  SavePicture({main, options}, "journey-options-open" + at);
  ASSERT_TRUE(program.CloseAndWaitForExit(10000));
}

}  // namespace
}  // namespace e2e
