// The options window worked as a user works it: real keys and mouse clicks
// through the system's input queue and the program's own message loop, what
// the screen then shows, where the window stands among other programs'
// windows, and copying the log.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "log/LogFile.h"
#include "resources/MainWindowLayout.h"
#include "MenuWatch.h"
#include "WineTestSupport.h"

namespace {

// A run as this program records it, and two of an older log (no end, no
// exact record).
const char* const kLogRows[][6] = {
    {"2026-12-03", "08:00:00", "17:00:00", "9 Hrs : 0 Mins : 0Sec", "Closed",
     "2026-12-03T08:00:00+01:00 2026-12-03T17:00:00+01:00 32400"},
    {"2026-12-01", "08:01:00", "12:00:00", "3 Hrs : 59 Mins : 0Sec", nullptr, nullptr},
    {"2026-12-02", "07:00:00", "07:00:05", "00 Hrs : 00 Mins : 5Sec", nullptr, nullptr}};

// Fixture for the options window tests. SetUp writes a known log file, starts the program and
// waits until it is active. ShowOptions then opens the window and records names for its controls.
// The helpers below drive input through the program's own message loop and turn window handles
// into readable failure messages.
struct OptionsWindowInUse : ::testing::Test {
  ProgramFixture program;
  OptionsWindow* o = nullptr;
  // Its controls, once it has been shown.
  OptionsWindow::Controls* controls = nullptr;
  MainWindow* m = nullptr;
  // Maps handles to readable names for failure messages. It is empty until ShowOptions fills it,
  // and ShowOptions replaces it whole, so an entry added by a test lasts only until the next
  // ShowOptions.
  std::map<HWND, std::string> names;

  void SetUp() override {
    // The log must be on disk before Start so the program reads these rows. Each row's first entry
    // becomes the item caption and the rest become subitems up to the first null. Row 0 gets five
    // subitems; rows 1 and 2 stop at i = 4 and get three.
    RunLog seed;
    for (auto& row : kLogRows) {
      LogItem* item = seed.Add();
      seed.SetCaption(item, row[0]);
      for (int i = 1; i < 6 && row[i] != nullptr; ++i) seed.AddSubItem(item, row[i]);
    }
    ASSERT_TRUE(SaveLogFile(seed, program.logPath, true));
    program.Start();
    o = program.optionsWindow;
    m = program.mainWindow;
    // A fatal failure here ends the test before its body runs.
    ASSERT_TRUE(PumpUntil([&] { return program.app->Active(); }));
    // The pointer rests where it selects nothing of ours.
    MouseAt({1010, 758});
  }
  // Known windows get their given name and null gets "(none)". Any other window is reported by its
  // class name, so a message still says where the focus went.
  std::string Name(HWND w) const {
    if (w == nullptr) return "(none)";
    auto it = names.find(w);
    return it != names.end() ? it->second : "another window (" + ClassOf(w) + ")";
  }
  // Shown from the main window's button, as the user opens it, in the
  // top-left corner, clear of the main window.
  void ShowOptions() {
    // BM_CLICK is sent synchronously, but the window reaching the foreground still needs messages
    // pumped.
    SendMessageA(m->optionsButton.Handle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == o->Handle(); }));
    // Only the position changes; no size, z-order or activation change, so the foreground just
    // reached is kept.
    SetWindowPos(o->Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The controls are only read once this check has passed.
    ASSERT_TRUE(o->ControlsMade());
    controls = &o->MakeControls();
    names = {{o->Handle(), "the options window"},
             {m->Handle(), "the main window"},
             {program.app->Handle(), "the application window"},
             {controls->pages.Handle(), "the tab strip"},
             {controls->startWithWindows.Handle(), "Load when Windows Starts"},
             {controls->limitBox.Handle(), "the limit box"},
             {controls->modeAlways.Handle(), "Always"},
             {controls->modeWhenInactive.Handle(), "When not 'active'"},
             {controls->modeNever.Handle(), "Never"},
             {controls->levelSlider.Handle(), "the slider"},
             {controls->keepOnTop.Handle(), "Keep program ontop"},
             {controls->hideTaskbar.Handle(), "Don't show on task bar"},
             {controls->logList.Handle(), "the log list"},
             {controls->closeButton.Handle(), "Close"},
             {controls->timePerDayButton.Handle(), "Time per Day..."}};
  }
  // Waits through the program's application object rather than a bare pump, with a 2 s default
  // limit.
  bool Until(const std::function<bool()>& pred, DWORD ms = 2000) {
    return PumpProgramUntil(*program.app, pred, ms);
  }
  // Presses the key and waits for the focus to land on want.
  bool FocusAfter(WORD key, const std::vector<WORD>& modifiers, HWND want, std::string& where) {
    PressKey(key, modifiers);
    bool ok = Until([&] { return GetFocus() == want; });
    where = Name(GetFocus());
    return ok;
  }
  // Reads the box's current text as a number through LimitValue, so steps can be compared
  // numerically.
  int LimitNow() const { return LimitValue(controls->limitBox.Text()); }
  // Whether every control of the page shows.
  bool PageShown(int page) const {
    for (const Control* c : controls->pages.Sheet(page)->Controls()) {
      if (!IsWindowVisible(c->Frame())) return false;
    }
    return true;
  }
  // Whether every control of the page is hidden.
  bool PageHidden(int page) const {
    for (const Control* c : controls->pages.Sheet(page)->Controls()) {
      if (IsWindowVisible(c->Frame())) return false;
    }
    return true;
  }
};

// ---- keyboard -----------------------------------------------------------

TEST_F(OptionsWindowInUse, TabWalksTheStripThePageShownAndClose) {
  ShowOptions();
  // The walks list the stops in Tab order, starting from the strip. On page 0, modeWhenInactive is
  // the only mode button listed.
  HWND strip = controls->pages.Handle();
  struct Walk {
    int page;
    std::vector<HWND> stops;
  } walks[] = {
      {0,
       {strip, controls->startWithWindows.Handle(), controls->limitBox.Handle(),
        controls->modeWhenInactive.Handle(), controls->levelSlider.Handle(),
        controls->keepOnTop.Handle(), controls->hideTaskbar.Handle(),
        controls->closeButton.Handle(), controls->timePerDayButton.Handle()}},
      {1,
       {strip, controls->logList.Handle(), controls->closeButton.Handle(),
        controls->timePerDayButton.Handle()}},
  };
  // The page is set and the strip focused before each walk, so the focus starts at stops[0].
  for (const Walk& walk : walks) {
    controls->pages.SetActivePageIndex(walk.page);
    controls->pages.SetFocus();
    const size_t n = walk.stops.size();
    std::string where;
    // Twice round forwards, then twice round backwards.
    for (size_t i = 1; i <= 2 * n; ++i) {
      // After i Tabs from stops[0] the focus is at stops[i % n]. With n = 9, Tab 9 lands on the
      // strip again and Tab 10 on stops[1].
      HWND want = walk.stops[i % n];
      ASSERT_TRUE(FocusAfter(VK_TAB, {}, want, where))
          << "page " << walk.page << ", Tab " << i << ": wanted " << Name(want) << ", at " << where;
      // Screenshots are taken only in the first forward round on page 0, one per stop.
      if (walk.page == 0 && i <= n) {
        SettledCapture(*program.app, o->Handle())
            .Save("options-tab-" + std::to_string(i) + "-" + ClassOf(want));
      }
    }
    for (size_t i = 1; i <= 2 * n; ++i) {
      // 2n Tabs bring the focus back to stops[0], so Shift+Tab i lands on stops[(n - i % n) % n].
      // With n = 9, i = 1 gives stops[8] and i = 9 gives stops[0].
      HWND want = walk.stops[(n - i % n) % n];
      ASSERT_TRUE(FocusAfter(VK_TAB, {VK_SHIFT}, want, where))
          << "page " << walk.page << ", Shift+Tab " << i << ": wanted " << Name(want) << ", at "
          << where;
    }
  }
}

TEST_F(OptionsWindowInUse, CtrlTabAndCtrlPageKeysSwitchTabs) {
  ShowOptions();
  controls->pages.SetActivePageIndex(0);
  controls->pages.SetFocus();
  // Each step names the page expected after its key. With two pages every step toggles, so forward
  // and backward keys alike alternate 1, 0.
  struct Step {
    WORD key;
    std::vector<WORD> modifiers;
    int page;
  } steps[] = {
      {VK_TAB, {VK_CONTROL}, 1},           {VK_TAB, {VK_CONTROL}, 0},
      {VK_TAB, {VK_CONTROL, VK_SHIFT}, 1}, {VK_TAB, {VK_CONTROL, VK_SHIFT}, 0},
      {VK_NEXT, {VK_CONTROL}, 1},          {VK_NEXT, {VK_CONTROL}, 0},
      {VK_PRIOR, {VK_CONTROL}, 1},         {VK_PRIOR, {VK_CONTROL}, 0},
  };
  int index = 0;
  for (const Step& s : steps) {
    ++index;
    PressKey(s.key, s.modifiers);
    EXPECT_TRUE(Until([&] {
      // With only pages 0 and 1, 1 - s.page is the other page. The wait holds until its controls
      // are hidden as well as the new page's controls shown.
      return controls->pages.ActivePageIndex() == s.page && PageShown(s.page) &&
             PageHidden(1 - s.page);
    })) << "step " << index << ": page " << controls->pages.ActivePageIndex();
    EXPECT_EQ(GetFocus(), controls->pages.Handle())
        << "step " << index << ": at " << Name(GetFocus());
  }

  // From inside the page shown, the focus goes to the first control of the
  // new one; the slider that had it does not take the key.
  controls->levelSlider.SetFocus();
  std::string where;
  // From inside a page, Ctrl+PageDown moves the focus to the first control of the new page, here
  // the log list.
  EXPECT_TRUE(FocusAfter(VK_NEXT, {VK_CONTROL}, controls->logList.Handle(), where)) << where;
  EXPECT_EQ(controls->pages.ActivePageIndex(), 1);
  EXPECT_TRUE(FocusAfter(VK_PRIOR, {VK_CONTROL}, controls->startWithWindows.Handle(), where))
      << where;
  EXPECT_EQ(controls->pages.ActivePageIndex(), 0);
  // The position is still 175, so the PageDown and PageUp keys that switched pages did not also
  // move the slider.
  EXPECT_EQ(controls->levelSlider.Position(), 175);

  // From "Close" too; the focus stays there.
  controls->closeButton.SetFocus();
  // From Close the page changes but the focus stays on Close.
  PressKey(VK_TAB, {VK_CONTROL});
  EXPECT_TRUE(Until([&] { return controls->pages.ActivePageIndex() == 1; }));
  EXPECT_EQ(GetFocus(), controls->closeButton.Handle()) << Name(GetFocus());
}

TEST_F(OptionsWindowInUse, ArrowKeysSelectTheModeTheyReach) {
  ShowOptions();
  controls->pages.SetActivePageIndex(0);
  controls->modeWhenInactive.SetFocus();
  // Ordered as the arrows cycle them. Down and Right move forward, Up and Left move back, and both
  // ends wrap: two Downs from When not 'active' reach Never, then Always.
  RadioButton* modes[] = {&controls->modeAlways, &controls->modeWhenInactive,
                           &controls->modeNever};
  struct Step {
    WORD key;
    RadioButton* reached;
  } steps[] = {
      {VK_DOWN, &controls->modeNever},         {VK_DOWN, &controls->modeAlways},
      {VK_RIGHT, &controls->modeWhenInactive}, {VK_UP, &controls->modeAlways},
      {VK_LEFT, &controls->modeNever},         {VK_LEFT, &controls->modeWhenInactive},
      {VK_RIGHT, &controls->modeNever},        {VK_UP, &controls->modeWhenInactive},
      {VK_UP, &controls->modeAlways},
  };
  int index = 0;
  for (const Step& s : steps) {
    ++index;
    std::string where;
    EXPECT_TRUE(FocusAfter(s.key, {}, s.reached->Handle(), where))
        << "step " << index << ": wanted " << Name(s.reached->Handle()) << ", at " << where;
    // The options object follows each key at once, while the main window waits for the close
    // (checked below).
    EXPECT_EQ(program.options->mode, s.reached == &controls->modeAlways         ? Transparency::Always
                                     : s.reached == &controls->modeWhenInactive ? Transparency::WhenInactive
                                                                                : Transparency::Never)
        << "step " << index << ": the options follow the key";
    // Each mode is checked three ways: the wrapper's Checked, the button's own BM_GETCHECK state,
    // and its WS_TABSTOP style.
    for (RadioButton* mode : modes) {
      bool reached = mode == s.reached;
      EXPECT_EQ(mode->Checked(), reached) << "step " << index << ": " << Name(mode->Handle());
      EXPECT_EQ(SendMessageA(mode->Handle(), BM_GETCHECK, 0, 0), reached ? BST_CHECKED : BST_UNCHECKED)
          << "step " << index << ": " << Name(mode->Handle());
      EXPECT_EQ((GetWindowLongA(mode->Handle(), GWL_STYLE) & WS_TABSTOP) != 0, reached)
          << "step " << index << ": only the checked mode is a Tab stop";
    }
  }
  // As with a click, the main window follows only when the window closes.
  EXPECT_FALSE(m->AlphaBlend()) << "no ApplyOptions while the window is open";
  // The click is sent synchronously, so the main window is expected to follow as soon as the call
  // returns.
  SendMessageA(controls->closeButton.Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(m->AlphaBlend()) << "\"Always\" applied at the close";
}

// ---- stacking and activation --------------------------------------------

bool TopMost(HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

TEST_F(OptionsWindowInUse, GoesBelowTheOtherApplicationsWindowAndComesBackOnTop) {
  // Gets the options window to the foreground first, then moves it so it can end up partly under
  // the other application.
  ShowOptions();
  // Where the other application's window (600,500 200x100) covers a corner.
  SetWindowPos(o->Handle(), nullptr, 420, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ASSERT_TRUE(DeactivateApplication(*program.app));
  HWND other = nullptr;
  // The other application's window is recognised by its HvActivator class once it is in the
  // foreground.
  ASSERT_TRUE(PumpUntil([&] {
    other = GetForegroundWindow();
    return other != nullptr && ClassOf(other) == "HvActivator";
  }));
  // Added so failure messages name it. The next ShowOptions would drop it.
  names[other] = "the other application";
  // The Win32 order from the top, of the three windows that matter here.
  auto order = [&] {
    std::vector<HWND> seen;
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
      if (w == m->Handle() || w == o->Handle() || w == other) seen.push_back(w);
    }
    return seen;
  };
  auto describe = [&](const std::vector<HWND>& seen) {
    std::string text;
    for (HWND w : seen) text += Name(w) + "; ";
    return text;
  };
  // While the other application is active, the topmost main window stays above it and the options
  // window falls below it.
  std::vector<HWND> inactive = {m->Handle(), other, o->Handle()};
  EXPECT_TRUE(PumpUntil([&] { return order() == inactive; }, 2000)) << describe(order());
  EXPECT_FALSE(TopMost(o->Handle()));
  EXPECT_TRUE(TopMost(m->Handle())) << "the main window keeps on top";
  SettledCapture(*program.app, GetDesktopWindow()).Save("stacking-1-other-application-active");

  // Reactivating through the options window puts it above the main window, and makes it topmost
  // too.
  ASSERT_TRUE(ActivateApplication(*program.app, o->Handle()));
  std::vector<HWND> active = {o->Handle(), m->Handle(), other};
  EXPECT_TRUE(PumpUntil([&] { return order() == active; }, 2000)) << describe(order());
  EXPECT_TRUE(TopMost(o->Handle()));
  SettledCapture(*program.app, GetDesktopWindow()).Save("stacking-2-ours-active-again");
}

TEST_F(OptionsWindowInUse, AfterCloseTheMainWindowIsTheActiveWindow) {
  // Three rounds for each setting. The checkbox is clicked only when its state differs, so only
  // the first round of each setting changes it.
  for (bool hideTaskbar : {false, true}) {
    for (int round = 0; round < 3; ++round) {
      ShowOptions();
      if (controls->hideTaskbar.Checked() != hideTaskbar) {
        SendMessageA(controls->hideTaskbar.Handle(), BM_CLICK, 0, 0);
      }
      SendMessageA(controls->closeButton.Handle(), BM_CLICK, 0, 0);
      EXPECT_TRUE(PumpUntil(
          [&] {
            return GetActiveWindow() == m->Handle() && GetForegroundWindow() == m->Handle();
          },
          2000))
          << "hide taskbar " << hideTaskbar << ", round " << round << ": active "
          << Name(GetActiveWindow()) << ", foreground " << Name(GetForegroundWindow());
      EXPECT_TRUE(program.app->Active());
      EXPECT_EQ(m->Height(), MainWindowHeight(m->Handle(), true));
      // The taskbar button follows the checkbox as it stood when Close was clicked.
      EXPECT_EQ(program.app->TaskbarButtonVisible(), !hideTaskbar);
    }
  }
}

// ---- the limit box's buttons ----------------------------------------------

// The spin buttons as the screen shows them: each half mostly the button
// face, with its dark arrow on it.
bool SpinButtonsDrawn(const ScreenCapture& shot, HWND buttons) {
  // The rect is in screen coordinates, matching the capture. Integer division gives the odd row,
  // if any, to the lower half: a height of 21 gives halves of 10 and 11 rows.
  RECT r;
  GetWindowRect(buttons, &r);
  int half = (r.bottom - r.top) / 2;
  RECT halves[] = {{r.left, r.top, r.right, r.top + half}, {r.left, r.top + half, r.right, r.bottom}};
  for (const RECT& h : halves) {
    int area = (h.right - h.left) * (h.bottom - h.top);
    // At least a third of each half must be button face. For a 16 x 10 half of 160 pixels that
    // means Count * 3 >= 160, so at least 54 pixels.
    if (shot.Count(h, GetSysColor(COLOR_BTNFACE)) * 3 < area) return false;
    // At least three pixels in the button text colour stand for the arrow.
    if (shot.Count(h, GetSysColor(COLOR_BTNTEXT)) < 3) return false;
  }
  return true;
}

TEST_F(OptionsWindowInUse, SpinButtonsStayDrawn) {
  ShowOptions();
  controls->pages.SetActivePageIndex(0);
  // Starting at Load when Windows Starts, so one Tab reaches the limit box.
  controls->startWithWindows.SetFocus();
  HWND buttons = controls->limitBox.UpDown();
  auto drawn = [&] { return SpinButtonsDrawn(ScreenCapture::Of(o->Handle()), buttons); };
  ASSERT_TRUE(Until(drawn)) << "drawn when first shown";
  RECT b;
  GetWindowRect(buttons, &b);
  // Four pixels above the bottom edge, inside the lower (down) button.
  POINT downButton = {(b.left + b.right) / 2, b.bottom - 4};

  struct Step {
    const char* name;
    std::function<void()> act;
    std::function<bool()> done;
  } steps[] = {
      {"tabbed-in", [&] { PressKey(VK_TAB); }, [&] { return controls->limitBox.Focused(); }},
      {"up-key", [&] { PressKey(VK_UP); }, [&] { return controls->limitBox.Text() == "21"; }},
      {"typed",
       [&] {
         // End and two Backspaces clear the two digits of "21", then "150" is typed. The box keeps
         // 150 until the focus leaves it; the next step expects 99 then.
         for (WORD key : std::vector<WORD>{VK_END, VK_BACK, VK_BACK, '1', '5', '0'}) PressKey(key);
       },
       [&] { return controls->limitBox.Text() == "150"; }},
      {"committed", [&] { PressKey(VK_TAB); }, [&] { return controls->limitBox.Text() == "99"; }},
      {"box-repainted", [&] { InvalidateRect(controls->limitBox.Handle(), nullptr, TRUE); },
       [&] { return GetUpdateRect(controls->limitBox.Handle(), nullptr, FALSE) == FALSE; }},
      {"page-part-repainted",
       [&] {
         RECT part = controls->limitBox.BoundsRect();
         InflateRect(&part, 4, 4);
         InvalidateRect(o->Handle(), &part, TRUE);
       },
       [&] { return GetUpdateRect(o->Handle(), nullptr, FALSE) == FALSE; }},
      {"button-clicked",
       [&] {
         // The mouse is pressed and released on the down button, taking 99 to 98. The step also
         // waits for the capture to be released.
         MouseAt(downButton, MOUSEEVENTF_LEFTDOWN);
         MouseAt(downButton, MOUSEEVENTF_LEFTUP);
       },
       [&] { return controls->limitBox.Text() == "98" && GetCapture() == nullptr; }},
      {"focus-to-the-strip", [&] { controls->pages.SetFocus(); },
       [&] { return controls->pages.Focused(); }},
      {"other-program-and-back",
       [&] {
         DeactivateApplication(*program.app);
         ActivateApplication(*program.app, o->Handle());
       },
       [&] { return program.app->Active(); }},
      {"restored-from-the-tray",
       [&] {
         program.app->Minimize();
         // The tray item's click handler is called directly to restore the program from the
         // minimized state.
         program.instance->Tray().showProgramItem.OnClick();
       },
       [&] { return o->Visible() && m->Visible() && program.app->Active(); }},
  };
  int index = 0;
  for (const Step& s : steps) {
    ++index;
    s.act();
    EXPECT_TRUE(Until(s.done)) << s.name;
    // Drawn once the window has repainted, and still drawn when the screen
    // has settled.
    Until(drawn, 1500);
    ScreenCapture shot = SettledCapture(*program.app, o->Handle());
    shot.Save("options-spin-" + std::to_string(index) + "-" + s.name);
    EXPECT_TRUE(SpinButtonsDrawn(shot, buttons)) << "after " << s.name;
  }
}

TEST_F(OptionsWindowInUse, HeldSpinButtonStepsOnlyWhileThePointerIsOverIt) {
  ShowOptions();
  controls->pages.SetActivePageIndex(0);
  controls->limitBox.SetText("20");
  RECT b;
  GetWindowRect(controls->limitBox.UpDown(), &b);
  // A quarter of the height down, inside the upper button; away is clear of the up-down control.
  POINT up = {(b.left + b.right) / 2, b.top + (b.bottom - b.top) / 4};
  POINT away = {b.left - 80, b.top - 40};

  // Pressed and not released, so the button auto-repeats from 20.
  MouseAt(up, MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(Until([&] { return LimitNow() >= 23; }, 3000)) << "held over it, it repeats";
  // A move with no flags, so the left button stays held.
  MouseAt(away);
  ASSERT_TRUE(Until([&] {
    POINT at;
    return GetCursorPos(&at) && at.x == away.x && at.y == away.y;
  }));
  // Lets any step already under way land before the count is taken.
  Pump(150);
  int left = LimitNow();
  Pump(700);
  EXPECT_EQ(LimitNow(), left) << "off the button, still held: no steps";
  MouseAt(up);
  EXPECT_TRUE(Until([&] { return LimitNow() >= left + 2; }, 3000))
      << "back over it, still held: it carries on";
  // Released over the button. Capture ending marks the end of the press before the final count.
  MouseAt(up, MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(Until([&] { return GetCapture() == nullptr; }));
  int released = LimitNow();
  Pump(500);
  EXPECT_EQ(LimitNow(), released) << "released: no more steps";
}

// ---- copying the log --------------------------------------------------------

using testkit::ClipboardText;

// Another program's hold on the clipboard, from a thread of its own, for
// as long as the object lives.
class ClipboardHolder {
 public:
  // Both events are manual-reset. The constructor waits until the thread has tried to open the
  // clipboard, so the hold is in place by the time it returns, within 5 s.
  ClipboardHolder() {
    opened_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &ClipboardHolder::Hold, this, 0, nullptr);
    WaitForSingleObject(opened_, 5000);
  }
  // Signals the thread to let go and waits for it before closing the handles, since the thread
  // waits on release_ and has set opened_.
  ~ClipboardHolder() {
    SetEvent(release_);
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
    CloseHandle(release_);
    CloseHandle(opened_);
  }
  ClipboardHolder(const ClipboardHolder&) = delete;
  ClipboardHolder& operator=(const ClipboardHolder&) = delete;

 private:
  static DWORD WINAPI Hold(void* arg) {
    auto* self = static_cast<ClipboardHolder*>(arg);
    // The thread's hold is what makes the program's own copy fail. It is released only if it was
    // taken.
    BOOL open = OpenClipboard(nullptr);
    SetEvent(self->opened_);
    WaitForSingleObject(self->release_, 10000);
    if (open) CloseClipboard();
    return 0;
  }
  HANDLE opened_;
  HANDLE release_;
  HANDLE thread_;
};

// The clipboard is emptied while this window has it open, making the window its owner. The block
// holds the text with its terminating null.
void SetClipboardText(HWND owner, const std::string& text) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
  GlobalUnlock(mem);
  // Once SetClipboardData succeeds the system owns the block, so it is not freed here.
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

// Global because a thread timer callback gets no user pointer. The MenuWatch action fills it just
// before starting the timer.
struct ShownMenu {
  HWND menu;
  HWND window;
} shownMenu;

// One-shot: it kills its own timer first, so it captures once. It saves a screenshot of the
// options window and the menu together, then chooses the first item.
void CALLBACK CaptureMenuThenChoose(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  RECT around, menu;
  GetWindowRect(shownMenu.window, &around);
  GetWindowRect(shownMenu.menu, &menu);
  UnionRect(&around, &around, &menu);
  ScreenCapture(around).Save("log-list-menu");
  ChooseByKeyboard(0)(shownMenu.menu);
}

TEST_F(OptionsWindowInUse, LogListCopiesWithCtrlCAndItsMenu) {
  ShowOptions();
  // ShowOptions opens the window on the log page here.
  ASSERT_EQ(controls->pages.ActivePageIndex(), 1);
  ListView& list = controls->logList;
  HWND listWindow = list.Handle();
  // Each LVM_GETNEXTITEM call finds the next selected row after i, starting before row 0 at -1 and
  // ending at -1.
  auto selected = [&] {
    std::vector<int> rows;
    for (int i = -1; (i = static_cast<int>(SendMessageA(listWindow, LVM_GETNEXTITEM, i,
                                                        LVNI_SELECTED))) != -1;) {
      rows.push_back(i);
    }
    return rows;
  };
  // The five columns, the older runs' end empty; the exact record is no column.
  const std::string header = "Date\tTime Started\tTime Stopped\tTime Running\tEnded\r\n";
  // The list shows the rows in date order, not in the order they were saved: 2026-12-03 was saved
  // first but is the last row here.
  const std::string rows[] = {"2026-12-01\t08:01:00\t12:00:00\t3 Hrs : 59 Mins : 0Sec\t\r\n",
                              "2026-12-02\t07:00:00\t07:00:05\t00 Hrs : 00 Mins : 5Sec\t\r\n",
                              "2026-12-03\t08:00:00\t17:00:00\t9 Hrs : 0 Mins : 0Sec\tClosed\r\n"};

  // A known value, so a copy that does nothing can be told apart.
  SetClipboardText(o->Handle(), "before");
  list.SetFocus();
  PressKey('A', {VK_CONTROL});
  EXPECT_TRUE(Until([&] { return selected() == std::vector<int>{0, 1, 2}; })) << "Ctrl+A";
  PressKey('C', {VK_CONTROL});
  std::string all = header + rows[0] + rows[1] + rows[2];
  EXPECT_TRUE(Until([&] { return ClipboardText(o->Handle()) == all; }))
      << "Ctrl+C: " << ClipboardText(o->Handle());

  // While another program holds the clipboard the copy fails, and says so.
  {
    // The clipboard is held only inside this block, so it is free again for the check after it.
    ClipboardHolder other;
    program.errors.clear();
    PressKey('C', {VK_CONTROL});
    EXPECT_TRUE(Until([&] { return !program.errors.empty(); }));
    EXPECT_EQ(program.errors, std::vector<std::string>{"Cannot open clipboard."});
  }
  EXPECT_EQ(ClipboardText(o->Handle()), all) << "what it held is still there";
  EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));

  // A right click on the second row selects it; its menu's one item copies it.
  RECT item = {LVIR_BOUNDS, 0, 0, 0};
  SendMessageA(listWindow, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  // Both corners are mapped to screen coordinates, as MouseAt expects.
  MapWindowPoints(listWindow, nullptr, reinterpret_cast<POINT*>(&item), 2);
  // 30 pixels in from the left of the second row, at its vertical middle.
  POINT second = {item.left + 30, (item.top + item.bottom) / 2};
  {
    // The menu as the screen shows it a moment after it opened (a thread
    // timer fires in the menu's loop), then its item chosen by keyboard.
    MenuWatch watch([&](HWND menu) {
      shownMenu = {menu, o->Handle()};
      SetTimer(nullptr, 0, 300, &CaptureMenuThenChoose);
    });
    // The left click first selects only row 1, so the menu's Copy copies just that row plus the
    // header.
    MouseAt(second, MOUSEEVENTF_LEFTDOWN);
    MouseAt(second, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(Until([&] { return selected() == std::vector<int>{1}; }));
    MouseAt(second, MOUSEEVENTF_RIGHTDOWN);
    MouseAt(second, MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(Until([&] { return ClipboardText(o->Handle()) == header + rows[1]; }))
        << "Copy: " << ClipboardText(o->Handle());
    EXPECT_EQ(watch.opened, 1);
    EXPECT_EQ(watch.lastCaptions, std::vector<std::string>{"Copy"});
    EXPECT_EQ(watch.lastEnabled, std::vector<bool>{true});
  }

  // Below the rows a right click selects nothing: Copy is there but greyed,
  // and Ctrl+C leaves the clipboard alone.
  POINT empty = {second.x, item.bottom + 5 * (item.bottom - item.top)};
  SetClipboardText(o->Handle(), "before");
  {
    // The default action closes the menu without a choice. The wait below also needs the menu
    // window gone.
    MenuWatch watch;
    MouseAt(empty, MOUSEEVENTF_RIGHTDOWN);
    MouseAt(empty, MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(Until([&] { return watch.opened == 1 && OpenMenuWindow() == nullptr; }));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(watch.lastCaptions, std::vector<std::string>{"Copy"});
    EXPECT_EQ(watch.lastEnabled, std::vector<bool>{false});
  }
  // Nothing is selected, so the clipboard must still hold "before".
  PressKey('C', {VK_CONTROL});
  Pump(200);
  EXPECT_EQ(ClipboardText(o->Handle()), "before");

  // Nothing else changed: the rows, their order, their texts.
  ASSERT_EQ(list.RowCount(), 3);
  for (int r = 0; r < 3; ++r) {
    std::string line;
    // Five cells per row, joined by tabs and ended by CRLF, the same form the copy writes.
    for (int c = 0; c < 5; ++c) line += list.Cell(r, c) + (c < 4 ? "\t" : "\r\n");
    EXPECT_EQ(line, rows[r]);
  }
  // Puts the pointer back where SetUp parked it, clear of the program's windows.
  MouseAt({1010, 758});
}

}  // namespace
