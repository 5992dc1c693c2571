// The options window: layout, keyboard order, its controls' rules and what
// closing it does to the main window.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "log/LogFile.h"
#include "resources/OptionsWindowLayout.h"
#include "WineTestSupport.h"

namespace {

// Tests for the options window, run against the live program that ProgramFixture starts. Each test
// in the OptionsWindowShown fixture first waits until the application is active. It then opens the
// window by clicking the main window's options button, then drives the controls through window
// messages, mouse input or their own setters. It checks the controls, the Options object they
// write into, and the main window's alpha and topmost state. The last test seeds a log file before
// Start and checks the log list, both as loaded and after the closing run is recorded.
bool TopMost(HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
// WS_EX_LAYERED marks a window that can be alpha blended, so its absence is how these tests show
// the options window is never made translucent.
bool Layered(HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

struct OptionsWindowShown : ::testing::Test {
  ProgramFixture program;
  OptionsWindow* o = nullptr;
  // Its controls, once it has been shown.
  OptionsWindow::Controls* controls = nullptr;
  MainWindow* m = nullptr;
  // Nothing below may run before the application reports itself active, because the topmost and
  // foreground checks depend on it.
  void SetUp() override {
    program.Start();
    o = program.optionsWindow;
    m = program.mainWindow;
    ASSERT_TRUE(PumpUntil([&] { return program.app->Active(); }));
  }
  // The button click is the user's way in. The foreground wait makes sure the window really came
  // up before its controls are asked for, and MakeControls is only called once ControlsMade
  // reports they exist.
  void ShowOptions() {
    SendMessageA(m->optionsButton.Handle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == o->Handle(); }));
    ASSERT_TRUE(o->ControlsMade());
    controls = &o->MakeControls();
  }
  // The user types into the limit box.
  void Type(const std::string& text) {
    // The limit box sits on the first page, and it has to be on the shown page to take focus.
    controls->pages.SetActivePageIndex(0);
    controls->limitBox.SetFocus();
    // Selecting all and sending one backspace empties the box through the same key path a user
    // takes, so the box's own key filter sees every change.
    SendMessageA(controls->limitBox.Handle(), EM_SETSEL, 0, -1);
    SendMessageA(controls->limitBox.Handle(), WM_CHAR, VK_BACK, 0);
    // The cast to BYTE keeps a char above 127 from sign-extending into a negative WPARAM.
    for (char c : text) SendMessageA(controls->limitBox.Handle(), WM_CHAR, static_cast<BYTE>(c), 0);
  }
  // Moving focus away is what makes the box commit its text, as LimitBoxTable shows.
  void LeaveLimitBox() { controls->keepOnTop.SetFocus(); }
  // The mouse presses a spin button, holds it about holdMs and lets go.
  void PressSpin(bool up, DWORD holdMs) {
    HWND b = controls->limitBox.UpDown();
    RECT r;
    GetWindowRect(b, &r);
    // A point 3 pixels inside the top or bottom edge lands in the up or the down half of the spin
    // button.
    POINT at = {(r.left + r.right) / 2, up ? r.top + 3 : r.bottom - 3};
    MouseAt(at, MOUSEEVENTF_LEFTDOWN);
    // Capture shows the spin button took the press. Waiting for it, and later for its release,
    // keeps the hold time from being counted before the button has seen the press.
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == b; }));
    Pump(holdMs);
    MouseAt(at, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == nullptr; }));
  }
};

TEST_F(OptionsWindowShown, LayoutAndDesignState) {
  using namespace OptionsWindowLayout;
  ShowOptions();
  HWND w = o->Handle();
  EXPECT_EQ(o->Caption(), "Options and Logs");
  EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  LONG style = GetWindowLongA(w, GWL_STYLE);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  RECT client = o->ClientRect();
  EXPECT_EQ(client.right, 486);
  EXPECT_EQ(client.bottom, 264);
  RECT r;
  GetWindowRect(w, &r);
  // The window is centred horizontally on the screen, with one pixel allowed for the rounding of
  // odd widths.
  EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);

  // A page's controls stand at their places in the page: the area the tab
  // control shows a page in, inside its frame and below its tabs.
  RECT page;
  GetClientRect(controls->pages.Handle(), &page);
  // With FALSE, TCM_ADJUSTRECT shrinks the tab control's client rectangle to the display area
  // where a page's controls are drawn.
  SendMessageA(controls->pages.Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  // The two corners are mapped from tab-control to window coordinates, because every control's
  // parent is the window itself, not the tab control.
  MapWindowPoints(controls->pages.Handle(), w, reinterpret_cast<POINT*>(&page), 2);
  struct Row {
    const Control* control;
    const ControlLayout& layout;
    const char* name;
    bool onPage;
  } rows[] = {
      {&controls->pages, Pages, "pages", false},
      {&controls->modeCaption, ModeCaption, "modeCaption", true},
      {&controls->modeAlways, ModeAlways, "modeAlways", true},
      {&controls->modeNever, ModeNever, "modeNever", true},
      {&controls->modeWhenInactive, ModeWhenInactive, "modeWhenInactive", true},
      {&controls->levelCaption, LevelCaption, "levelCaption", true},
      {&controls->levelSlider, LevelSlider, "levelSlider", true},
      {&controls->invisibleCaption, InvisibleCaption, "invisibleCaption", true},
      {&controls->visibleCaption, VisibleCaption, "visibleCaption", true},
      {&controls->transparencyNote, TransparencyNote, "transparencyNote", true},
      {&controls->optionsFrame, OptionsFrame, "optionsFrame", true},
      {&controls->optionsDivider, OptionsDivider, "optionsDivider", true},
      {&controls->startWithWindows, StartWithWindows, "startWithWindows", true},
      {&controls->keepOnTop, KeepOnTop, "keepOnTop", true},
      {&controls->hideTaskbar, HideTaskbar, "hideTaskbar", true},
      {&controls->limitCaption, LimitCaption, "limitCaption", true},
      {&controls->limitBox, LimitBox, "limitBox", true},
      {&controls->limitUnit, LimitUnit, "limitUnit", true},
      {&controls->limitMinimum, LimitMinimum, "limitMinimum", true},
      {&controls->logList, LogList, "logList", true},
      {&controls->closeButton, CloseButton, "closeButton", false},
      {&controls->timePerDayButton, TimePerDayButton, "timePerDayButton", false},
  };
  // Controls marked onPage are placed relative to the page area, and the rest relative to the
  // window's client area. A layout Width of 0 means the size is not checked, and a null Text means
  // the caption is not checked.
  for (const Row& row : rows) {
    RECT b = row.control->BoundsRect();
    EXPECT_EQ(GetParent(row.control->Frame()), w) << row.name << ": a control of the window";
    EXPECT_EQ(b.left, row.layout.Left + (row.onPage ? page.left : 0)) << row.name;
    EXPECT_EQ(b.top, row.layout.Top + (row.onPage ? page.top : 0)) << row.name;
    if (row.layout.Width != 0) {
      EXPECT_EQ(b.right - b.left, row.layout.Width) << row.name;
      EXPECT_EQ(b.bottom - b.top, row.layout.Height) << row.name;
    }
    // The limit box's text is a value, not a caption, and its default is checked further down.
    if (row.layout.Text != nullptr && row.control != &controls->limitBox) {
      EXPECT_EQ(row.control->Text(), row.layout.Text) << row.name;
    }
  }
  // Tabs 180 wide, "Program Log File" selected first.
  RECT tab;
  SendMessageA(controls->pages.Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  EXPECT_EQ(tab.right - tab.left, 180);
  EXPECT_EQ(controls->pages.ActivePageIndex(), 1);
  Pump(150);
  SaveScreenshot(w, "options-log");
  // A tick every 15 from 0 to 255.
  EXPECT_EQ(SendMessageA(controls->levelSlider.Handle(), TBM_GETNUMTICS, 0, 0), 18);

  // The list: five columns, whole-row select, hot tracking, no sorting header.
  const int widths[] = {71, 74, 79, 130, 64};
  const char* titles[] = {"Date", "Time Started", "Time Stopped", "Time Running", "Ended"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(SendMessageA(controls->logList.Handle(), LVM_GETCOLUMNWIDTH, i, 0), widths[i]);
    char text[64] = {};
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = sizeof(text);
    SendMessageA(controls->logList.Handle(), LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
    EXPECT_STREQ(text, titles[i]);
  }
  // The extended list-view styles are separate from GWL_STYLE and can only be read by this
  // message.
  DWORD ex = static_cast<DWORD>(
      SendMessageA(controls->logList.Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  EXPECT_TRUE(ex & LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(ex & LVS_EX_UNDERLINEHOT);
  EXPECT_TRUE(ex & LVS_EX_ONECLICKACTIVATE);
  EXPECT_TRUE(GetWindowLongA(controls->logList.Handle(), GWL_STYLE) & LVS_NOSORTHEADER);

  controls->pages.SetActivePageIndex(0);
  Pump(100);
  SaveScreenshot(w, "options-options");

  // Defaults with no settings file.
  EXPECT_TRUE(controls->modeWhenInactive.Checked());
  EXPECT_FALSE(controls->modeAlways.Checked() || controls->modeNever.Checked());
  EXPECT_TRUE(controls->keepOnTop.Checked());
  EXPECT_FALSE(controls->startWithWindows.Checked() || controls->hideTaskbar.Checked());
  // 175 is the level the slider starts at with no settings file; SliderActsAtOnce steps down from
  // it.
  EXPECT_EQ(controls->levelSlider.Position(), 175);
  EXPECT_EQ(controls->limitBox.Text(), "20");
  // The default mode here is "when inactive" and the window is active, so the options window must
  // not be layered either way.
  EXPECT_FALSE(Layered(w)) << "the options window is never translucent";
}

// Only the checked radio button of the mode group is a tab stop. So the third stop after the strip
// is the checked mode, or the slider when no mode is checked.
TEST_F(OptionsWindowShown, KeyboardOrderReachesOnlyTheCheckedMode) {
  ShowOptions();
  controls->pages.SetActivePageIndex(0);
  // The system's order of the window's stops, from the strip round to it.
  HWND strip = controls->pages.Handle();
  auto order = [&] {
    std::vector<HWND> seen;
    // The walk stops when it wraps back to the strip, when there is no next stop, or after 20
    // stops, so a loop that never reaches the strip cannot hang the test.
    for (HWND h = GetNextDlgTabItem(o->Handle(), strip, FALSE); h != nullptr && h != strip &&
                                                               seen.size() < 20;
         h = GetNextDlgTabItem(o->Handle(), h, FALSE)) {
      seen.push_back(h);
    }
    return seen;
  };
  EXPECT_EQ(order(),
            (std::vector<HWND>{controls->startWithWindows.Handle(), controls->limitBox.Handle(),
                               controls->modeWhenInactive.Handle(), controls->levelSlider.Handle(),
                               controls->keepOnTop.Handle(), controls->hideTaskbar.Handle(),
                               controls->closeButton.Handle(),
                               controls->timePerDayButton.Handle()}));
  // Checking a radio button in code must both move the tab stop and write the mode, just like a
  // click.
  controls->modeNever.SetChecked(true);
  EXPECT_EQ(order()[2], controls->modeNever.Handle());
  EXPECT_EQ(program.options->mode, Transparency::Never);
  controls->modeNever.SetChecked(false);
  // Unchecking the only checked mode leaves Transparency::None, a state no click can reach.
  EXPECT_EQ(program.options->mode, Transparency::None);
  EXPECT_EQ(order()[2], controls->levelSlider.Handle())
      << "none checked: no radio button in the order";
}

TEST_F(OptionsWindowShown, LimitBoxTable) {
  ShowOptions();
  // Going by the rows, typed values above 99 read as typed but become "99" on leaving. Values
  // below the floor become "20". Unreadable text reads as 20 but is left as it is. The spin
  // buttons step from the read value and stop at 99 and 20. For example, "37" gives 38 up and 36
  // down, while "5" becomes "20", goes up to 21 and cannot go down.
  struct Case {
    const char* typed;
    int readBefore;      // the value read before the focus leaves
    const char* after;   // the text once the focus left
    int committed;       // the limit the minute saves then trim by
    const char* up;      // then the up button
    const char* down;    // and from the same text the down button
  } cases[] = {
      {"150", 150, "99", 99, "99", "98"}, {"5", 5, "20", 20, "21", "20"},
      {"-", 20, "-", 20, "21", "20"},     {"", 20, "", 20, "21", "20"},
      {"99", 99, "99", 99, "99", "98"},   {"37", 37, "37", 37, "38", "36"},
  };
  const Options& options = *program.options;
  for (const Case& c : cases) {
    // The commit check compares with the value before typing, because each case starts from the
    // state the previous case left.
    int before = options.committedLimit;
    Type(c.typed);
    EXPECT_EQ(controls->limitBox.Text(), c.typed);
    EXPECT_EQ(options.limitText, c.typed) << "every change of the text is in the options";
    EXPECT_EQ(options.Limit(), c.readBefore) << c.typed;
    EXPECT_EQ(options.committedLimit, before) << c.typed << ": typing commits nothing";
    // Leaving the box is the first point at which the text may be rewritten and the limit
    // committed.
    LeaveLimitBox();
    EXPECT_EQ(controls->limitBox.Text(), c.after) << c.typed;
    EXPECT_EQ(options.limitText, c.after) << c.typed;
    EXPECT_EQ(options.committedLimit, c.committed) << c.typed;
    // The down press must start from the same text as the up press, so the text after leaving is
    // kept and put back.
    std::string left = controls->limitBox.Text();
    PressSpin(true, 0);
    EXPECT_EQ(controls->limitBox.Text(), c.up) << c.typed;
    EXPECT_EQ(options.committedLimit, LimitValue(c.up)) << c.typed << ": a step commits";
    controls->limitBox.SetText(left);
    PressSpin(false, 0);
    EXPECT_EQ(controls->limitBox.Text(), c.down) << c.typed;
    EXPECT_EQ(options.limitText, c.down) << c.typed;
    EXPECT_EQ(options.committedLimit, LimitValue(c.down)) << c.typed;
  }
}

TEST_F(OptionsWindowShown, LimitBoxFiltersKeysAndReadsAPasteAsTyped) {
  ShowOptions();
  // The letter and the carriage return both go through the same WM_CHAR path as the digits.
  Type("3a0\r");
  EXPECT_EQ(controls->limitBox.Text(), "30") << "a letter and Enter are refused";
  // The arrow keys step the value one at a time: 30 + 1 = 31, then 31 − 2 = 29.
  SendMessageA(controls->limitBox.Handle(), WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(controls->limitBox.Text(), "31");
  SendMessageA(controls->limitBox.Handle(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(controls->limitBox.Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(controls->limitBox.Text(), "29");

  // Pasting inserts any text; it is read as typed.
  ASSERT_TRUE(OpenClipboard(o->Handle())) << "the clipboard could not be opened for the paste";
  EmptyClipboard();
  // Four bytes hold the three characters plus the terminating null that CF_TEXT needs.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 4);
  memcpy(GlobalLock(mem), "4x2", 4);
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
  SendMessageA(controls->limitBox.Handle(), EM_SETSEL, 0, -1);
  SendMessageA(controls->limitBox.Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(controls->limitBox.Text(), "4x2");
  // The pasted text is not filtered, and reading "4x2" falls back to 20, like the unreadable rows
  // of LimitBoxTable.
  EXPECT_EQ(program.options->Limit(), 20);
}

TEST_F(OptionsWindowShown, LimitBoxArrowHeldDownRepeats) {
  ShowOptions();
  controls->pages.SetActivePageIndex(0);  // the limit box's page
  // Held down: one step at once, the next after 400 ms, then one per 100 ms.
  // Timed by the steps themselves: a busy machine delays what the test sees
  // of the press and the release, not the program's own timer.
  struct {
    // The box's own step handler is kept and called after each timestamp, so the steps still
    // change the text while being timed.
    Callback<void(int delta)> step;
    std::vector<DWORD> times;
  } steps{controls->limitBox.OnStep, {}};
  std::vector<DWORD>& stepTimes = steps.times;
  controls->limitBox.OnStep = [&steps](int delta) {
    steps.times.push_back(GetTickCount());
    steps.step(delta);
  };
  controls->limitBox.SetText("20");
  PressSpin(true, 150);
  // In a 150 ms hold, any step beyond the first would have to come at least about 400 ms after it.
  // A release that the test sees late cannot fail this, because only the program's own step times
  // are compared.
  ASSERT_FALSE(stepTimes.empty());
  for (size_t i = 1; i < stepTimes.size(); ++i) {
    EXPECT_GE(stepTimes[i] - stepTimes[0], 390u) << "no repeat before 400 ms";
  }
  stepTimes.clear();
  controls->limitBox.SetText("20");
  PressSpin(true, 1020);
  // In 1020 ms, the steps come at about 0, 400, 500, 600 … ms, so at least four are expected.
  ASSERT_GE(stepTimes.size(), 4u) << "held for a second, it repeats";
  EXPECT_GE(stepTimes[1] - stepTimes[0], 390u) << "the first repeat after 400 ms";
  for (size_t i = 2; i < stepTimes.size(); ++i) {
    EXPECT_GE(stepTimes[i] - stepTimes[i - 1], 90u) << "then one per 100 ms";
  }
  // Not slower either: on average over the repeats, with room for the odd
  // late timer message of a loaded machine (one per 200 ms fails).
  const DWORD repeats = static_cast<DWORD>(stepTimes.size() - 2);
  EXPECT_LE((stepTimes.back() - stepTimes[1]) / repeats, 150u) << "then one per 100 ms";
  // Every step went up by one from "20" and none reached 99, so the value is 20 plus the number of
  // steps.
  EXPECT_EQ(LimitValue(controls->limitBox.Text()), 20 + static_cast<int>(stepTimes.size()));
}

TEST_F(OptionsWindowShown, ClosingAppliesTheOptions) {
  // Only the Always mode makes the main window translucent here. closeBox picks the title-bar
  // close instead of the Close button, and both must only hide the window, never end the program.
  struct Case {
    const char* mode;
    bool keepOnTop;
    bool closeBox;
    bool translucent;
  } cases[] = {{"Always", true, false, true},
               {"Never", true, true, false},
               {"Active", false, false, false},
               {"Always", false, true, true}};
  for (const Case& c : cases) {
    ShowOptions();
    std::string mode = c.mode;
    if (mode == "Always") SendMessageA(controls->modeAlways.Handle(), BM_CLICK, 0, 0);
    if (mode == "Never") SendMessageA(controls->modeNever.Handle(), BM_CLICK, 0, 0);
    if (mode == "Active") SendMessageA(controls->modeWhenInactive.Handle(), BM_CLICK, 0, 0);
    // keepOnTop is clicked only when it differs, because the cases leave it in whatever state the
    // previous case set.
    if (controls->keepOnTop.Checked() != c.keepOnTop) {
      SendMessageA(controls->keepOnTop.Handle(), BM_CLICK, 0, 0);
    }
    if (c.closeBox) {
      SendMessageA(o->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      SendMessageA(controls->closeButton.Handle(), BM_CLICK, 0, 0);
    }
    EXPECT_FALSE(o->Visible()) << c.mode;
    EXPECT_EQ(m->AlphaBlend(), c.translucent) << c.mode;
    EXPECT_EQ(TopMost(m->Handle()), c.keepOnTop) << c.mode;
    EXPECT_FALSE(program.app->Terminated());
  }
  ShowOptions();
  EXPECT_TRUE(TopMost(o->Handle())) << "the options window stays on top whatever the option says";
}

TEST_F(OptionsWindowShown, SliderActsAtOnceAndTheWindowKeepsItsPlaceAndTab) {
  // Applying the Always mode before the window is shown means the main window is already blended,
  // so each slider move can be seen in its alpha at once.
  program.options->mode = Transparency::Always;
  ApplyOptions(*program.options, *m);
  ShowOptions();
  controls->pages.SetActivePageIndex(0);
  controls->levelSlider.SetFocus();
  SendMessageA(controls->levelSlider.Handle(), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(controls->levelSlider.Position(), 174);
  EXPECT_EQ(program.options->level, 174);
  EXPECT_EQ(m->AlphaBlendValue(), 174);
  // VK_PRIOR is Page Up, which on this slider moves 174 down to 172.
  SendMessageA(controls->levelSlider.Handle(), WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(controls->levelSlider.Position(), 172) << "Page keys move by 2";
  EXPECT_EQ(m->AlphaBlendValue(), 172);
  EXPECT_FALSE(Layered(o->Handle()));

  // Moving the window and then closing it checks that the next show reuses the moved position
  // instead of centring again, and also the page selected at close.
  SetWindowPos(o->Handle(), nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageA(controls->closeButton.Handle(), BM_CLICK, 0, 0);
  ShowOptions();
  RECT r;
  GetWindowRect(o->Handle(), &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(controls->pages.ActivePageIndex(), 0) << "the tab last selected";
}

TEST_F(OptionsWindowShown, StaysOnTopOnlyWhileTheApplicationIsActive) {
  ShowOptions();
  EXPECT_TRUE(TopMost(o->Handle()));
  // When the application is inactive, the options window gives up topmost, while the main window
  // keeps it by the option's default.
  ASSERT_TRUE(DeactivateApplication(*program.app));
  EXPECT_FALSE(TopMost(o->Handle()));
  EXPECT_TRUE(TopMost(m->Handle())) << "the main window stays above the other application";
  ASSERT_TRUE(ActivateApplication(*program.app, o->Handle()));
  EXPECT_TRUE(TopMost(o->Handle()));
}

TEST(OptionsWindowLog, ShowsTheLoadedEntriesInDateOrderAndFollowsTheLog) {
  ProgramFixture program;
  {
    RunLog seed;
    // The rows are saved out of date order so that the list's sorting can be seen.
    const char* rows[][4] = {{"2026-12-03", "08:00:00", "17:00:00", "9 Hrs : 0 Mins : 0Sec"},
                             {"2026-12-01", "08:01:00", "12:00:00", "3 Hrs : 59 Mins : 0Sec"},
                             {"2026-12-02", "07:00:00", "07:00:05", "00 Hrs : 00 Mins : 5Sec"}};
    for (auto& row : rows) {
      LogItem* item = seed.Add();
      seed.SetCaption(item, row[0]);
      for (int i = 1; i < 4; ++i) seed.AddSubItem(item, row[i]);
    }
    // The file is written before Start, so the program loads it as its log.
    ASSERT_TRUE(SaveLogFile(seed, program.logPath, true));
  }
  program.Start();
  // The log is loaded at start, but the window's controls are only made when it is first opened.
  EXPECT_FALSE(program.optionsWindow->ControlsMade());
  EXPECT_EQ(program.instance->Log().Count(), 3u);
  OptionsWindow::Controls* controls = program.OpenOptionsWindow();
  ASSERT_NE(controls, nullptr);
  ListView& list = controls->logList;
  ASSERT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.Cell(0, 0), "2026-12-01");
  EXPECT_EQ(list.Cell(1, 0), "2026-12-02");
  EXPECT_EQ(list.Cell(2, 0), "2026-12-03");
  EXPECT_EQ(list.Cell(0, 3), "3 Hrs : 59 Mins : 0Sec");
  EXPECT_EQ(list.Cell(2, 1), "08:00:00");

  // The close records the run: the list, made by now, shows it too.
  SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.app->Terminated());
  ASSERT_EQ(list.RowCount(), 4);
  bool shown = false;
  // The run's entry is found by its start date and time, whatever row the sorting puts it in.
  for (int row = 0; row < 4; ++row) {
    shown |= list.Cell(row, 0) == program.instance->StartOfRun().date &&
             list.Cell(row, 1) == program.instance->StartOfRun().time;
  }
  EXPECT_TRUE(shown) << "the run's entry";
}

}  // namespace
