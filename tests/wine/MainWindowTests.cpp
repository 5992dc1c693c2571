// The main window: its layout, and how it reacts to the application
// becoming active or inactive and to the focus coming back to it.
#include <gtest/gtest.h>

#include "resources/MainWindowLayout.h"
#include "WineTestSupport.h"

namespace {

bool Translucent(HWND w) {
  if ((GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) return false;
  BYTE alpha = 0;
  DWORD flags = 0;
  return GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) &&
         alpha < 255;
}

bool TopMost(HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void ExpectRect(const Control& c, const ControlLayout& l, const char* name) {
  RECT r = c.BoundsRect();
  EXPECT_EQ(r.left, l.Left) << name;
  EXPECT_EQ(r.top, l.Top) << name;
  if (l.Width != 0) {
    EXPECT_EQ(r.right - r.left, l.Width) << name;
    EXPECT_EQ(r.bottom - r.top, l.Height) << name;
  }
  if (l.Text != nullptr && l.Text[0] != '\0') {
    EXPECT_EQ(c.Text(), l.Text) << name;
  }
}

struct MainWindowShown : ::testing::Test {
  ProgramFixture program;
  MainWindow* f = nullptr;
  void SetUp() override {
    program.Start();
    f = program.mainWindow;
    ASSERT_TRUE(PumpUntil([&] { return program.app->Active(); }));
  }
};

TEST_F(MainWindowShown, Layout) {
  using namespace MainWindowLayout;
  HWND w = f->Handle();
  EXPECT_EQ(f->Caption(), "Hourvane");
  LONG style = GetWindowLongA(w, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX) << "shown disabled";
  EXPECT_FALSE(style & WS_THICKFRAME) << "not resizable";
  EXPECT_EQ(GetWindow(w, GW_OWNER), program.app->Handle()) << "no taskbar button of its own";
  EXPECT_TRUE(TopMost(w));

  // Centred on the screen (the height has since followed the activation).
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  RECT client = f->ClientRect();
  EXPECT_EQ(client.right, 291);

  ExpectRect(f->timeGroup, TimeGroup, "timeGroup");
  ExpectRect(f->clockLine, ClockLine, "clockLine");
  ExpectRect(f->runningCaption, RunningCaption, "runningCaption");
  ExpectRect(f->hoursText, HoursText, "hoursText");
  ExpectRect(f->hoursColon, HoursColon, "hoursColon");
  ExpectRect(f->minutesText, MinutesText, "minutesText");
  ExpectRect(f->minutesColon, MinutesColon, "minutesColon");
  ExpectRect(f->secondsText, SecondsText, "secondsText");
  ExpectRect(f->optionsButton, OptionsButton, "optionsButton");
  // The texts lie on the group, as its siblings.
  RECT group = f->timeGroup.BoundsRect();
  for (const Label* label : {&f->clockLine, &f->runningCaption, &f->hoursText, &f->hoursColon,
                              &f->minutesText, &f->minutesColon, &f->secondsText}) {
    EXPECT_EQ(GetParent(label->Handle()), w);
    RECT r = label->BoundsRect(), both;
    IntersectRect(&both, &r, &group);
    EXPECT_TRUE(EqualRect(&both, &r)) << label->Caption() << " inside the group";
  }
  EXPECT_EQ(f->clockLine.Color(), RGB(0, 128, 0));
  EXPECT_EQ(f->secondsText.Color(), RGB(255, 0, 0));

  // Labels fit their text and grow to the right from their left edge.
  ASSERT_TRUE(PumpUntil([&] { return f->clockLine.Caption().size() > 4; }));
  RECT l1 = f->clockLine.BoundsRect();
  EXPECT_EQ(l1.left, ClockLine.Left);
  EXPECT_GT(l1.right - l1.left, 100) << "\"Current time: ...\" is wider than \"Time\"";
  RECT l2 = f->runningCaption.BoundsRect();
  EXPECT_LE(l2.right, HoursText.Left) << "the caption does not run into the hours";
  SaveScreenshot(w, "main-active");
}

// A label that sizes itself is as big as its text drawn in its own font on
// its own window, through every change (growing, shrinking, empty, back),
// and its window shows the caption it keeps.
TEST_F(MainWindowShown, SelfSizingLabelFitsEachTextItIsGiven) {
  Label& label = f->clockLine;
  HWND hwnd = label.Handle();
  const char* texts[] = {"Current time: 23:59:59", "Time", "W", "", "ii", "", "Current time: 1"};
  for (const char* text : texts) {
    label.SetCaption(text);
    RECT want = {0, 0, 0, 0};
    HDC dc = GetDC(hwnd);
    HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
    DrawTextA(dc, text[0] != '\0' ? text : " ", -1, &want,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, before);
    ReleaseDC(hwnd, dc);
    if (text[0] == '\0') want.right = 0;
    RECT r = label.BoundsRect();
    EXPECT_EQ(r.left, MainWindowLayout::ClockLine.Left) << text;
    EXPECT_EQ(r.top, MainWindowLayout::ClockLine.Top) << text;
    EXPECT_EQ(r.right - r.left, want.right) << text;
    EXPECT_EQ(r.bottom - r.top, want.bottom) << text;
    EXPECT_EQ(label.Text(), text);
  }
}

TEST_F(MainWindowShown, ActivationTable) {
  struct Case {
    const char* mode;
    bool translucentInactive, translucentActive;
  } cases[] = {{"Active", true, false}, {"Always", true, true}, {"Never", false, false},
               {"none", false, false}};
  Options& o = *program.options;
  for (const Case& c : cases) {
    std::string mode = c.mode;
    o.mode = mode == "Active"   ? Transparency::WhenInactive
             : mode == "Always" ? Transparency::Always
             : mode == "Never"  ? Transparency::Never
                                : Transparency::None;
    ApplyOptions(o, *f);

    ASSERT_TRUE(DeactivateApplication(*program.app)) << c.mode;
    EXPECT_EQ(f->Height(), MainWindowHeight(f->Handle(), false)) << c.mode;
    EXPECT_EQ(Translucent(f->Handle()), c.translucentInactive) << c.mode;
    EXPECT_TRUE(TopMost(f->Handle())) << "stays on top while 100 high and translucent";
    if (c.translucentInactive) {
      BYTE alpha = 0;
      GetLayeredWindowAttributes(f->Handle(), nullptr, &alpha, nullptr);
      EXPECT_EQ(alpha, 175);
      SaveScreenshot(f->Handle(), "main-inactive");
    }
    ASSERT_TRUE(ActivateApplication(*program.app, f->Handle())) << c.mode;
    EXPECT_EQ(f->Height(), MainWindowHeight(f->Handle(), true)) << c.mode;
    EXPECT_EQ(Translucent(f->Handle()), c.translucentActive) << c.mode;
  }
}

TEST(MainWindowStart, StartsTranslucentAndTurnsOpaqueAtTheFirstActivation) {
  ProgramFixture program;
  program.Start(false);
  HWND w = program.mainWindow->Handle();
  EXPECT_TRUE(Translucent(w));
  BYTE alpha = 0;
  GetLayeredWindowAttributes(w, nullptr, &alpha, nullptr);
  EXPECT_EQ(alpha, 175);
  RECT client = program.mainWindow->ClientRect();
  EXPECT_EQ(client.bottom, 112) << "design height until the first activation change";
  program.app->ShowMainForm();
  ASSERT_TRUE(PumpUntil([&] { return program.app->Active(); }));
  EXPECT_FALSE(Translucent(w));
  EXPECT_EQ(program.mainWindow->Height(), MainWindowHeight(program.mainWindow->Handle(), true));
}

TEST_F(MainWindowShown, MovingToTheOptionsWindowAndBackKeepsHeightAndTransparency) {
  OptionsWindow& o = *program.optionsWindow;
  program.options->mode = Transparency::Always;
  ApplyOptions(*program.options, *f);
  ASSERT_TRUE(Translucent(f->Handle()));
  int height = f->Height();

  program.options->hideTaskbar = true;  // "Don't show on task bar", not applied yet
  SendMessageA(f->optionsButton.Handle(), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == o.Handle(); }));
  EXPECT_TRUE(program.app->Active());
  EXPECT_TRUE(program.app->TaskbarButtonVisible()) << "showing the options window changes nothing";

  SetForegroundWindow(f->Handle());
  ASSERT_TRUE(PumpUntil([&] { return program.app->ActiveForm() == f; }));
  EXPECT_FALSE(program.app->TaskbarButtonVisible()) << "back on the main window: per the option";
  EXPECT_EQ(f->Height(), height);
  EXPECT_TRUE(Translucent(f->Handle()));

  o.MakeControls().hideTaskbar.SetChecked(false);
  SetForegroundWindow(o.Handle());
  ASSERT_TRUE(PumpUntil([&] { return program.app->ActiveForm() == &o; }));
  SetForegroundWindow(f->Handle());
  ASSERT_TRUE(PumpUntil([&] { return program.app->ActiveForm() == f; }));
  EXPECT_TRUE(program.app->TaskbarButtonVisible());
}

TEST_F(MainWindowShown, ComingBackFromAnotherApplicationDoesNotRunTheFocusReaction) {
  program.options->hideTaskbar = true;  // would hide the button if the reaction ran
  ASSERT_TRUE(DeactivateApplication(*program.app));
  ASSERT_TRUE(ActivateApplication(*program.app, f->Handle()));
  EXPECT_TRUE(program.app->TaskbarButtonVisible());
}

TEST_F(MainWindowShown, OptionsButtonShowsTheOptionsWindowNotModally) {
  SendMessageA(f->optionsButton.Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(program.optionsWindow->Visible());
  EXPECT_TRUE(IsWindowEnabled(f->Handle())) << "the main window stays usable";
}

TEST_F(MainWindowShown, MinimizeBoxMinimizesTheWholeApplication) {
  SendMessageA(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(program.app->Minimized());
  EXPECT_FALSE(f->Visible());
  ASSERT_TRUE(PumpUntil([&] { return f->secondsText.Caption() == "2"; }, 3000)) << "the run goes on";
}

// The window's own tick on a clock that moves only by each case's steps:
// each tick comes the given milliseconds after the one before, the first
// after the window was made. Nothing is pumped in between, so its timer
// adds no tick of its own.
TEST(MainWindowTick, ShowsTheTimeTheClockMeasured) {
  struct Case {
    const char* what;
    std::vector<int64_t> gaps;
    const char *h, *m, *s;
    std::vector<int> carries;  // ticks (from 1) that carried a minute
    UINT toNext;               // the interval the last tick asks for
  } cases[] = {
      {"on time", std::vector<int64_t>(61, 1000), "00", "1", "1", {60}, 1000},
      {"first tick late still shows 1", {2500}, "00", "00", "1", {}, 1000},
      {"a late tick steps by more than one", {0, 1000, 2600}, "00", "00", "4", {}, 400},
      {"early within its second: no step", {0, 1000, 999, 1}, "00", "00", "3", {}, 1000},
      {"a tick 25 s late across the minute: one carry", {0, 47000, 25000},
       "00", "1", "13", {3}, 1000},
      {"folded across three minutes: one carry", {0, 1000, 200000}, "00", "3", "22", {3},
       1000},
      {"across the hour", {0, 3599000, 1000}, "1", "0", "1", {2}, 1000},
      {"late and then in phase again", {0, 1300, 700}, "00", "00", "3", {}, 1000},
  };
  for (const Case& c : cases) {
    ProgramFixture program;
    program.clock.Step(0);
    program.Start(false);
    MainWindow& w = *program.mainWindow;
    struct {
      std::vector<int> carries;
      int tick = 0;
    } seen;
    w.OnMinuteCarried = [&seen] { seen.carries.push_back(seen.tick); };
    for (int64_t gap : c.gaps) {
      program.clock.Step(gap);
      ++seen.tick;
      w.Tick();
    }
    const std::vector<int>& carries = seen.carries;
    EXPECT_EQ(w.hoursText.Caption(), c.h) << c.what;
    EXPECT_EQ(w.minutesText.Caption(), c.m) << c.what;
    EXPECT_EQ(w.secondsText.Caption(), c.s) << c.what;
    EXPECT_EQ(carries, c.carries) << c.what;
    EXPECT_EQ(w.tickTimer.Interval(), c.toNext) << c.what;
  }
}

}  // namespace

namespace {

// The start's error boxes (here: the Windows directory cannot be had) come
// once the main window shows, with the log and the settings read: a log-off
// or a close while one is open records the run with the user's options.
TEST(MainWindowStart, StartBoxesComeOnceTheSettingsAreRead) {
  ProgramFixture program;
  program.environment.windowsFolder = []() -> std::string {
    throw SystemError("The system cannot find the path specified");
  };
  program.WriteSettingsFile("[LogFile]\r\nLimitto=33\r\n[Settings]\r\nKeepOntop=0\r\n");
  bool looked = false;
  program.onError = [&](const std::string&) {
    looked = true;
    EXPECT_TRUE(program.mainWindow->Visible());
    EXPECT_EQ(program.options->limitText, "33");
    EXPECT_FALSE(program.mainWindow->StayOnTop()) << "the settings are applied";
  };
  program.Start(false);
  EXPECT_TRUE(program.errors.empty()) << "held until the main window shows";
  program.instance->ShowMainWindow();
  ASSERT_TRUE(looked);
  EXPECT_EQ(program.errors, std::vector<std::string>{"The system cannot find the path specified."});
  // The date and time were taken before the folder; the log folder stays empty.
  EXPECT_FALSE(program.instance->StartOfRun().date.empty());
  EXPECT_FALSE(program.instance->StartOfRun().time.empty());
  EXPECT_EQ(program.instance->StartOfRun().logFolder, "");
}

}  // namespace
