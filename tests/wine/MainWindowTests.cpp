// The main window: its layout, and how it reacts to the application
// becoming active or inactive and to the focus coming back to it.
#include <gtest/gtest.h>

#include "resources/MainWindowLayout.h"
#include "tests/wine/WineTestSupport.h"

namespace {

bool Translucent(HWND w) {
  if ((GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) return false;
  BYTE alpha = 0;
  DWORD flags = 0;
  return GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) &&
         alpha < 255;
}

bool TopMost(HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

void ExpectRect(const TControl& c, const ControlLayout& l, const char* name) {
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
    f = program.form1.get();
    ASSERT_TRUE(PumpUntil([] { return Application->Active(); }));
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
  EXPECT_EQ(GetParent(f->hoursText.Handle()), f->timeGroup.Handle());
  EXPECT_EQ(f->clockLine.Color(), RGB(0, 128, 0));
  EXPECT_EQ(f->secondsText.Color(), RGB(255, 0, 0));

  // Labels fit their text and grow to the right from their left edge.
  ASSERT_TRUE(PumpUntil([&] { return f->clockLine.Caption().size() > 4; }));
  RECT l1 = f->clockLine.BoundsRect();
  EXPECT_EQ(l1.left, 8);
  EXPECT_GT(l1.right - l1.left, 100) << "\"Current time: ...\" is wider than \"Time\"";
  RECT l2 = f->runningCaption.BoundsRect();
  EXPECT_LE(l2.right, 192) << "the caption does not run into the hours";
  SaveScreenshot(w, "main-active");
}

TEST_F(MainWindowShown, ActivationTable) {
  struct Case {
    const char* mode;
    bool translucentInactive, translucentActive;
  } cases[] = {{"Active", true, false}, {"Always", true, true}, {"Never", false, false},
               {"none", false, false}};
  OptionsWindow& o = *program.form2;
  for (const Case& c : cases) {
    o.SetAlways(false);
    o.SetWhenNotActive(false);
    o.SetNever(false);
    std::string mode = c.mode;
    if (mode == "Active") o.SetWhenNotActive(true);
    if (mode == "Always") o.SetAlways(true);
    if (mode == "Never") o.SetNever(true);
    ApplyOptions(o, *f);

    ASSERT_TRUE(DeactivateApplication()) << c.mode;
    EXPECT_EQ(f->Height(), 100) << c.mode;
    EXPECT_EQ(Translucent(f->Handle()), c.translucentInactive) << c.mode;
    EXPECT_TRUE(TopMost(f->Handle())) << "stays on top while 100 high and translucent";
    if (c.translucentInactive) {
      BYTE alpha = 0;
      GetLayeredWindowAttributes(f->Handle(), nullptr, &alpha, nullptr);
      EXPECT_EQ(alpha, 175);
      SaveScreenshot(f->Handle(), "main-inactive");
    }
    ASSERT_TRUE(ActivateApplication(f->Handle())) << c.mode;
    EXPECT_EQ(f->Height(), 137) << c.mode;
    EXPECT_EQ(Translucent(f->Handle()), c.translucentActive) << c.mode;
  }
}

TEST(MainWindowStart, StartsTranslucentAndTurnsOpaqueAtTheFirstActivation) {
  ProgramFixture program;
  program.app = std::make_unique<TApplication>();
  program.app->Initialize();
  program.app->ErrorSink = [&](const std::string& t) { program.errors.push_back(t); };
  program.form1.reset(new MainWindow());
  program.form2.reset(new OptionsWindow());
  HWND w = program.form1->Handle();
  EXPECT_TRUE(Translucent(w));
  BYTE alpha = 0;
  GetLayeredWindowAttributes(w, nullptr, &alpha, nullptr);
  EXPECT_EQ(alpha, 175);
  RECT client = program.form1->ClientRect();
  EXPECT_EQ(client.bottom, 112) << "design height until the first activation change";
  program.app->ShowMainForm();
  ASSERT_TRUE(PumpUntil([] { return Application->Active(); }));
  EXPECT_FALSE(Translucent(w));
  EXPECT_EQ(program.form1->Height(), 137);
}

TEST_F(MainWindowShown, MovingToTheOptionsWindowAndBackKeepsHeightAndTransparency) {
  OptionsWindow& o = *program.form2;
  o.SetAlways(true);
  ApplyOptions(o, *f);
  ASSERT_TRUE(Translucent(f->Handle()));
  int height = f->Height();

  o.hideTaskbar.SetChecked(true);  // "Don't show on task bar", not applied yet
  SendMessageA(f->optionsButton.Handle(), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == o.Handle(); }));
  EXPECT_TRUE(program.app->Active());
  EXPECT_TRUE(program.app->TaskbarButtonVisible()) << "showing the options window changes nothing";

  SetForegroundWindow(f->Handle());
  ASSERT_TRUE(PumpUntil([&] { return Application->ActiveForm() == f; }));
  EXPECT_FALSE(program.app->TaskbarButtonVisible()) << "back on the main window: per the option";
  EXPECT_EQ(f->Height(), height);
  EXPECT_TRUE(Translucent(f->Handle()));

  o.hideTaskbar.SetChecked(false);
  SetForegroundWindow(o.Handle());
  ASSERT_TRUE(PumpUntil([&] { return Application->ActiveForm() == &o; }));
  SetForegroundWindow(f->Handle());
  ASSERT_TRUE(PumpUntil([&] { return Application->ActiveForm() == f; }));
  EXPECT_TRUE(program.app->TaskbarButtonVisible());
}

TEST_F(MainWindowShown, ComingBackFromAnotherApplicationDoesNotRunTheFocusReaction) {
  program.form2->hideTaskbar.SetChecked(true);  // would hide the button if the reaction ran
  ASSERT_TRUE(DeactivateApplication());
  ASSERT_TRUE(ActivateApplication(f->Handle()));
  EXPECT_TRUE(program.app->TaskbarButtonVisible());
}

TEST_F(MainWindowShown, OptionsButtonShowsTheOptionsWindowNotModally) {
  SendMessageA(f->optionsButton.Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(program.form2->Visible());
  EXPECT_TRUE(IsWindowEnabled(f->Handle())) << "the main window stays usable";
}

TEST_F(MainWindowShown, MinimizeBoxMinimizesTheWholeApplication) {
  SendMessageA(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(program.app->Minimized());
  EXPECT_FALSE(f->Visible());
  ASSERT_TRUE(PumpUntil([&] { return f->secondsText.Caption() == "2"; }, 3000)) << "the run goes on";
}

}  // namespace

namespace {

// Before the options window exists (only while an error box of the main
// window's creation is open) the reactions act on the design defaults.
TEST(MainWindowStart, ReactionsBeforeTheOptionsWindowUseTheDefaults) {
  ProgramFixture program;
  program.app = std::make_unique<TApplication>();
  program.app->Initialize();
  program.form1.reset(new MainWindow());
  ASSERT_EQ(Form2, nullptr);
  MainWindow& f = *program.form1;
  f.SetAlphaBlend(false);
  f.ApplicationDeactivated();
  EXPECT_EQ(f.Height(), 100);
  EXPECT_TRUE(f.AlphaBlend()) << "\"When not 'active'\" is the default mode";
  f.ApplicationActivated();
  EXPECT_EQ(f.Height(), 137);
  EXPECT_FALSE(f.AlphaBlend());
  program.app->HideTaskbarButton();
  f.WindowActivated();
  EXPECT_TRUE(program.app->TaskbarButtonVisible()) << "the button is shown by default";
}

}  // namespace
