// The tray icon and its pop-up menu under Wine, whose explorer shows the
// icons of the notification area in its "Wine System Tray" window, one
// child window per icon, and their hints in one tooltip control.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/PopupMenu.h"
#include "platform/win32/TrayIcon.h"
#include "MenuWatch.h"
#include "WineTestSupport.h"

namespace {

// Wine 8 names an icon's window "__winex11_tray_icon", Wine 10 "__wine_tray_icon".
BOOL CALLBACK CollectIcon(HWND hwnd, LPARAM out) {
  std::string name = ClassOf(hwnd);
  if ((name == "__winex11_tray_icon" || name == "__wine_tray_icon") && IsWindowVisible(hwnd)) {
    reinterpret_cast<std::vector<HWND>*>(out)->push_back(hwnd);
  }
  return TRUE;
}

BOOL CALLBACK CollectIconsOf(HWND top, LPARAM out) {
  CollectIcon(top, out);
  EnumChildWindows(top, &CollectIcon, out);
  return TRUE;
}

// Every icon the notification area shows, ours or not.
std::vector<HWND> TrayIconWindows() {
  std::vector<HWND> icons;
  EnumWindows(&CollectIconsOf, reinterpret_cast<LPARAM>(&icons));
  return icons;
}

// The icons shown now that were not there before.
std::vector<HWND> NewIcons(const std::vector<HWND>& before) {
  std::vector<HWND> added;
  for (HWND icon : TrayIconWindows()) {
    if (std::find(before.begin(), before.end(), icon) == before.end()) added.push_back(icon);
  }
  return added;
}

struct TipSearch {
  DWORD process;
  HWND tip;
};

BOOL CALLBACK FindTip(HWND hwnd, LPARAM arg) {
  auto* search = reinterpret_cast<TipSearch*>(arg);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process == search->process && ClassOf(hwnd) == TOOLTIPS_CLASSA) {
    search->tip = hwnd;
    return FALSE;
  }
  return TRUE;
}

// The hint as the tray shows it: the mouse rests on the icon until its
// tooltip comes up with `expected` or the time runs out; returns what was
// read last. WM_GETTEXT is sent, since GetWindowText does not ask a window
// of another process.
std::string ShownTip(HWND icon, const std::string& expected) {
  if (icon == nullptr) return "(no icon)";
  TipSearch search = {0, nullptr};
  GetWindowThreadProcessId(icon, &search.process);
  EnumWindows(&FindTip, reinterpret_cast<LPARAM>(&search));
  if (search.tip == nullptr) return "(no tooltip window)";
  RECT r;
  GetWindowRect(icon, &r);
  std::string text;
  // Each move restarts the tooltip's delay, so the mouse arrives once and rests.
  for (int attempt = 0; attempt < 3 && text != expected; ++attempt) {
    SetCursorPos(r.left - 40, r.bottom + 40);
    Pump(100);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PumpUntil(
        [&] {
          char buffer[1024] = {};
          DWORD_PTR got = 0;
          if (IsWindowVisible(search.tip) &&
              SendMessageTimeoutA(search.tip, WM_GETTEXT, sizeof(buffer),
                                  reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 1000, &got)) {
            text = buffer;
          }
          return text == expected;
        },
        1500);
  }
  SetCursorPos(700, 600);
  return text;
}

void SendMouse(const TrayIcon& tray, UINT mouseMessage) {
  SendMessageA(tray.Handle(), TrayIcon::kCallbackMessage, TrayIcon::kIconId, mouseMessage);
}

bool BroadcastTaskbarCreated() {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(HWND_BROADCAST, TrayIcon::TaskbarCreatedMessage(), 0, 0,
                             SMTO_ABORTIFHUNG, 2000, &result) != 0;
}

// Takes the icon out of the tray behind the component's back, as a crash
// of Explorer would.
void RemoveIconBehindItsBack(const TrayIcon& tray) {
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = tray.Handle();
  data.uID = TrayIcon::kIconId;
  Shell_NotifyIconA(NIM_DELETE, &data);
}

void SetHintBehindItsBack(const TrayIcon& tray, const char* hint) {
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  data.hWnd = tray.Handle();
  data.uID = TrayIcon::kIconId;
  data.uFlags = NIF_TIP;
  lstrcpynA(data.szTip, hint, sizeof(data.szTip));
  Shell_NotifyIconA(NIM_MODIFY, &data);
}

class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program.Start();
    before = TrayIconWindows();
    menu.Add("First", [this] { ++firstClicks; });
    second = &menu.Add("Second", [this] { ++secondClicks; });
  }
  std::unique_ptr<TrayIcon> MakeTray(const std::string& hint = "Right click for menue") {
    return std::make_unique<TrayIcon>(*program.app, program.app->Icon(), hint, &menu);
  }
  bool IconCountIs(std::size_t added) {
    return PumpUntil([&] { return NewIcons(before).size() == added; }, 2000);
  }
  // The one icon this test added, or null.
  HWND OurIcon() const {
    std::vector<HWND> added = NewIcons(before);
    return added.size() == 1 ? added[0] : nullptr;
  }
  HWND MainWindowHandle() const { return program.mainWindow->Handle(); }

  ProgramFixture program;
  std::vector<HWND> before;
  PopupMenu menu;
  MenuItem* second = nullptr;
  int firstClicks = 0;
  int secondClicks = 0;
};

TEST_F(TrayIconTest, ShownWithItsHintUntilHiddenOrDestroyed) {
  auto tray = MakeTray();
  Pump(200);
  EXPECT_TRUE(NewIcons(before).empty()) << "not shown before SetVisible(true)";

  tray->SetVisible(true);
  ASSERT_TRUE(IconCountIs(1));
  EXPECT_EQ(ShownTip(OurIcon(), "Right click for menue"), "Right click for menue");

  tray->SetVisible(false);
  EXPECT_TRUE(IconCountIs(0));
  tray->SetVisible(true);
  tray->SetVisible(true);
  EXPECT_TRUE(IconCountIs(1));

  tray.reset();
  EXPECT_TRUE(IconCountIs(0)) << "the destructor takes the icon away";
}

TEST_F(TrayIconTest, HintIsCutToItsFirst127Characters) {
  std::string hint;
  for (int i = 0; i < 200; ++i) hint += static_cast<char>('A' + i % 26);
  auto tray = MakeTray(hint);
  tray->SetVisible(true);
  ASSERT_TRUE(IconCountIs(1));
  EXPECT_EQ(ShownTip(OurIcon(), hint.substr(0, 127)), hint.substr(0, 127));

  // The hint given again when the taskbar is made anew is cut the same way.
  RemoveIconBehindItsBack(*tray);
  ASSERT_TRUE(IconCountIs(0));
  ASSERT_TRUE(BroadcastTaskbarCreated());
  ASSERT_TRUE(IconCountIs(1));
  EXPECT_EQ(ShownTip(OurIcon(), hint.substr(0, 127)), hint.substr(0, 127));
}

TEST_F(TrayIconTest, ButtonPressesOpenTheMenuAtTheCursorOtherMouseMessagesDoNot) {
  auto tray = MakeTray();
  tray->SetVisible(true);
  SetCursorPos(300, 200);
  for (UINT press : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
    MenuWatch watch;
    SendMouse(*tray, press);
    Pump(100);
    EXPECT_EQ(watch.opened, 1) << "press 0x" << std::hex << press;
    EXPECT_EQ(watch.lastRect.left, 300);
    EXPECT_EQ(watch.lastRect.top, 200);
    EXPECT_EQ(watch.lastCaptions, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(watch.lastDefaultItem, static_cast<UINT>(-1)) << "no default item";
  }
  for (UINT other : {WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MOUSEMOVE,
                     WM_MBUTTONDOWN}) {
    MenuWatch watch;
    SendMouse(*tray, other);
    Pump(150);
    EXPECT_EQ(watch.opened, 0) << "message 0x" << std::hex << other;
  }
  EXPECT_EQ(firstClicks + secondClicks, 0) << "a menu closed without a choice runs nothing";
  EXPECT_TRUE(program.errors.empty());
}

TEST_F(TrayIconTest, ChosenItemRunsItsClickAndItsErrorIsShown) {
  auto tray = MakeTray();
  tray->SetVisible(true);
  {
    MenuWatch watch(ChooseByKeyboard(1));
    SendMouse(*tray, WM_RBUTTONDOWN);
    EXPECT_EQ(watch.opened, 1);
  }
  EXPECT_EQ(firstClicks, 0);
  EXPECT_EQ(secondClicks, 1);
  {
    MenuWatch watch(ChooseByKeyboard(0));
    SendMouse(*tray, WM_LBUTTONDOWN);
  }
  EXPECT_EQ(firstClicks, 1);
  EXPECT_EQ(secondClicks, 1);

  second->OnClick = [] { throw WriteError("Stream write error"); };
  {
    MenuWatch watch(ChooseByKeyboard(1));
    SendMouse(*tray, WM_LBUTTONDOWN);
  }
  EXPECT_EQ(program.errors, std::vector<std::string>{"Stream write error."});
}

TEST_F(TrayIconTest, RealClickOnTheIconOpensTheMenuOnce) {
  auto tray = MakeTray();
  tray->SetVisible(true);
  ASSERT_TRUE(IconCountIs(1));
  if (GetFileAttributesA("Z:\\usr\\bin\\xdotool") == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "xdotool is not installed";
  }
  RECT r;
  GetWindowRect(OurIcon(), &r);
  for (const char* button : {"1", "3"}) {
    MenuWatch watch;
    // xdotool is a Linux program; Wine starts it like any other.
    std::string command = "/usr/bin/xdotool mousemove " + std::to_string((r.left + r.right) / 2) +
                          " " + std::to_string((r.top + r.bottom) / 2) + " click " + button;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &si, &pi));
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_TRUE(PumpUntil([&] { return watch.opened > 0; }, 3000)) << "button " << button;
    Pump(300);
    EXPECT_EQ(watch.opened, 1) << "button " << button << ": the release opens nothing";
  }
}

TEST_F(TrayIconTest, MinimizeToTrayHidesTheMainWindowAndTaskbarButtonAndKeepsTheIcon) {
  int earlierHandler = 0;
  program.app->OnMinimize = [&] { ++earlierHandler; };
  auto tray = MakeTray();
  tray->SetVisible(true);
  tray->SetMinimizeToTray(true);
  ASSERT_TRUE(IconCountIs(1));

  for (int round = 0; round < 2; ++round) {
    program.app->Minimize();
    EXPECT_FALSE(IsWindowVisible(MainWindowHandle())) << round;
    EXPECT_FALSE(program.app->TaskbarButtonVisible()) << round;
    EXPECT_TRUE(IconCountIs(1)) << round;
    EXPECT_EQ(earlierHandler, round + 1) << "the earlier handler still runs";

    program.app->ShowProgram();
    EXPECT_TRUE(IsWindowVisible(MainWindowHandle())) << round;
    EXPECT_TRUE(program.app->TaskbarButtonVisible()) << round;
    EXPECT_FALSE(program.app->Minimized()) << round;
    EXPECT_FALSE(IsIconic(MainWindowHandle())) << round;
  }

  // An icon lost meanwhile comes back with the next minimize.
  RemoveIconBehindItsBack(*tray);
  ASSERT_TRUE(IconCountIs(0));
  program.app->Minimize();
  EXPECT_TRUE(IconCountIs(1));
  program.app->ShowProgram();

  // Off again: a minimize leaves the taskbar button alone, and the earlier
  // handler is back in place.
  tray->SetMinimizeToTray(false);
  program.app->Minimize();
  EXPECT_TRUE(program.app->TaskbarButtonVisible());
  EXPECT_EQ(earlierHandler, 4);
  program.app->Restore();
}

TEST_F(TrayIconTest, ShowProgramBringsTheTaskbarButtonBackUnlessTheOptionHidesIt) {
  auto tray = MakeTray();
  tray->SetVisible(true);

  // Hidden by the tray alone: it comes back.
  program.app->HideInTray();
  EXPECT_FALSE(IsWindowVisible(MainWindowHandle()));
  EXPECT_FALSE(program.app->TaskbarButtonVisible());
  EXPECT_FALSE(program.app->Minimized());
  program.app->ShowProgram();
  EXPECT_TRUE(IsWindowVisible(MainWindowHandle()));
  EXPECT_TRUE(program.app->TaskbarButtonVisible());
  EXPECT_EQ(GetForegroundWindow(), MainWindowHandle());

  // Hidden by the option: showing the main window, shown or minimized
  // (without minimize-to-tray), leaves it hidden; a minimize makes none.
  program.app->HideTaskbarButton();
  program.app->ShowProgram();
  EXPECT_TRUE(IsWindowVisible(MainWindowHandle()));
  EXPECT_FALSE(program.app->TaskbarButtonVisible());
  program.app->Minimize();
  EXPECT_TRUE(program.app->Minimized());
  EXPECT_FALSE(IsWindowVisible(MainWindowHandle()));
  EXPECT_FALSE(program.app->TaskbarButtonVisible()) << "no button to minimize to";
  program.app->ShowProgram();
  EXPECT_FALSE(program.app->Minimized());
  EXPECT_TRUE(IsWindowVisible(MainWindowHandle()));
  EXPECT_FALSE(program.app->TaskbarButtonVisible());
  program.app->ShowTaskbarButton();
  EXPECT_TRUE(program.app->TaskbarButtonVisible()) << "the option lifted";

  // The main window minimized on its own.
  ShowWindow(MainWindowHandle(), SW_MINIMIZE);
  program.app->ShowProgram();
  EXPECT_FALSE(IsIconic(MainWindowHandle()));
  EXPECT_TRUE(IsWindowVisible(MainWindowHandle()));
}

TEST(TrayIconWithoutMainForm, ShowProgramAndHideInTrayDoNothing) {
  Application app;
  app.Initialize();
  TrayIcon tray(app, app.Icon(), "Right click for menue", nullptr);
  app.ShowProgram();
  EXPECT_FALSE(app.TaskbarButtonVisible());
  ShowWindow(app.Handle(), SW_SHOWNA);
  app.HideInTray();
  EXPECT_TRUE(app.TaskbarButtonVisible());
  // No menu: a press opens nothing and does not fail.
  MenuWatch watch;
  SendMouse(tray, WM_RBUTTONDOWN);
  Pump(100);
  EXPECT_EQ(watch.opened, 0);
}

TEST_F(TrayIconTest, TaskbarCreatedLeavesExactlyOneIcon) {
  ASSERT_NE(TrayIcon::TaskbarCreatedMessage(), 0u) << "Wine's comctl32 is newer than 4.71";
  auto tray = MakeTray();
  tray->SetVisible(true);
  ASSERT_TRUE(IconCountIs(1));

  // The icon still exists (Windows 10 also announces a taskbar when the DPI
  // changes): the shell refuses a second one, and the icon is brought up to
  // date instead. Its hint is changed from outside first, so that only an
  // update puts ours back.
  SetHintBehindItsBack(*tray, "changed from outside");
  ASSERT_EQ(ShownTip(OurIcon(), "changed from outside"), "changed from outside");
  ASSERT_TRUE(BroadcastTaskbarCreated());
  Pump(200);
  EXPECT_TRUE(IconCountIs(1));
  EXPECT_EQ(ShownTip(OurIcon(), "Right click for menue"), "Right click for menue");

  // The icon went with the old taskbar: it comes back.
  RemoveIconBehindItsBack(*tray);
  ASSERT_TRUE(IconCountIs(0));
  ASSERT_TRUE(BroadcastTaskbarCreated());
  ASSERT_TRUE(IconCountIs(1));
  EXPECT_EQ(ShownTip(OurIcon(), "Right click for menue"), "Right click for menue");

  // A hidden icon stays hidden.
  tray->SetVisible(false);
  ASSERT_TRUE(IconCountIs(0));
  ASSERT_TRUE(BroadcastTaskbarCreated());
  Pump(200);
  EXPECT_TRUE(IconCountIs(0));
}

}  // namespace

namespace {

// The program's own icon.
TEST(ProgramTray, InTheTrayFromStartToEndWithShowProgram) {
  std::vector<HWND> before = TrayIconWindows();
  {
    ProgramFixture program;
    program.Start();
    ASSERT_TRUE(PumpUntil([&] { return NewIcons(before).size() == 1; }, 2000));
    EXPECT_EQ(ShownTip(NewIcons(before)[0], "Right click for menue"), "Right click for menue");
    TrayIcon& tray = program.instance->Tray().icon;
    MenuWatch watch;
    SendMouse(tray, WM_LBUTTONDOWN);
    EXPECT_EQ(watch.opened, 1);
    EXPECT_EQ(watch.lastCaptions, (std::vector<std::string>{"Show Program", "Time per Day"}));
    EXPECT_EQ(watch.lastDefaultItem, static_cast<UINT>(-1)) << "no default item";
  }
  EXPECT_TRUE(PumpUntil([&] { return NewIcons(before).empty(); }, 2000)) << "removed at the end";
}

TEST(ProgramTray, MinimizeGoesToTheTrayAndShowProgramBringsItBack) {
  ProgramFixture program;
  program.Start();
  MainWindow& main = *program.mainWindow;
  TrayIcon& tray = program.instance->Tray().icon;
  program.options->hideTaskbar = true;  // "Don't show on task bar", in effect
  ApplyOptions(*program.options, main);
  ASSERT_TRUE(PumpUntil([&] { return program.app->Active(); }));

  SendMessageA(main.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(main.Visible());
  EXPECT_FALSE(program.app->TaskbarButtonVisible());

  // A double click brings nothing back; "Show Program" brings the window.
  SendMouse(tray, WM_LBUTTONDBLCLK);
  EXPECT_FALSE(main.Visible());
  {
    MenuWatch watch(ChooseByKeyboard(0));
    SendMouse(tray, WM_RBUTTONDOWN);
    EXPECT_EQ(watch.opened, 1);
  }
  EXPECT_TRUE(PumpUntil([&] { return main.Visible(); }));
  EXPECT_FALSE(program.app->TaskbarButtonVisible()) << "the option holds";
  EXPECT_FALSE(program.app->Minimized());
  ASSERT_TRUE(PumpUntil([&] { return main.secondsText.Caption() != "00"; })) << "the run went on";

  // Through the options window the option goes and the button comes back.
  program.optionsWindow->Show();
  OptionsWindow::Controls& controls = program.optionsWindow->MakeControls();
  SendMessageA(controls.hideTaskbar.Handle(), BM_CLICK, 0, 0);
  SendMessageA(controls.closeButton.Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(program.app->TaskbarButtonVisible());
  EXPECT_TRUE(main.Visible());
}

// With its taskbar button shown, the program minimized goes into the tray
// whole: the button goes too, and "Show Program" brings both back.
TEST(ProgramTray, MinimizeTakesTheTaskbarButtonIntoTheTray) {
  ProgramFixture program;
  program.Start();
  MainWindow& main = *program.mainWindow;
  TrayIcon& tray = program.instance->Tray().icon;
  ASSERT_TRUE(PumpUntil([&] { return program.app->Active(); }));
  ASSERT_TRUE(program.app->TaskbarButtonVisible());

  SendMessageA(main.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_FALSE(main.Visible());
  EXPECT_FALSE(program.app->TaskbarButtonVisible());
  {
    MenuWatch watch(ChooseByKeyboard(0));
    SendMouse(tray, WM_RBUTTONDOWN);
    EXPECT_EQ(watch.opened, 1);
  }
  EXPECT_TRUE(PumpUntil([&] { return main.Visible(); }));
  EXPECT_TRUE(program.app->TaskbarButtonVisible());
}

}  // namespace
