// The program's spine in-process under Wine: ticks, the error box rule at
// the handler boundary, the timer, regional texts, the close and the end of
// a session.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/ExactRecord.h"
#include "log/LogFile.h"
#include "platform/Clock.h"
#include "platform/win32/SingleInstance.h"
#include "platform/win32/Timer.h"
#include "WineTestSupport.h"

namespace {

TEST(ErrorBox, FullStopRule) {
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Stream write error", "Stream write error."},
      {"Failed to set data for 'dedudez'", "Failed to set data for 'dedudez'"},
      {"Done.", "Done."},
      {"Ends in a dash -", "Ends in a dash -"},
      {"", ""},
      {"Ends with 9", "Ends with 9."},
      {"Ends with \xE9", "Ends with \xE9."},  // above "." as an unsigned character
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(Program, TicksCountAndFirstTickComesAtOnce) {
  ProgramFixture program;
  program.Start();
  MainWindow& f = *program.mainWindow;
  EXPECT_EQ(f.clockLine.Caption(), "Time");
  DWORD start = GetTickCount();
  ASSERT_TRUE(PumpUntil([&] { return f.secondsText.Caption() == "1"; }, 2000));
  EXPECT_LT(GetTickCount() - start, 500u) << "the first tick comes almost at once";
  EXPECT_EQ(f.tickTimer.Interval(), 1000u);
  ASSERT_TRUE(PumpUntil([&] { return f.secondsText.Caption() == "2"; }, 2500));
  DWORD second = GetTickCount() - start;
  EXPECT_GT(second, 800u);
  EXPECT_EQ(f.hoursText.Caption(), "00");
  EXPECT_EQ(f.minutesText.Caption(), "00");
  EXPECT_EQ(f.clockLine.Caption().rfind("Current time: ", 0), 0u) << f.clockLine.Caption();
  EXPECT_EQ(RunningTimeText(f), "00 Hrs : 00 Mins : 2Sec");
  EXPECT_TRUE(program.errors.empty());
}

TEST(Program, ErrorInAHandlerIsShownAndTheProgramCarriesOn) {
  ProgramFixture program;
  program.Start();
  MainWindow& main = *program.mainWindow;
  // A button of the main window's own, whose click reaches the window's
  // procedure, and one whose click its control's procedure (a subclass)
  // takes first.
  struct HookedButton : Button {
    using Button::Button;
    Callback<void()> fail;
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
      if (msg == BM_CLICK) fail();
      return Button::HandleMessage(msg, wParam, lParam);
    }
  } hooked(&main, main.Handle(), {4, 4, 40, 16, "x", CLR_INVALID});
  const struct {
    const char* boundary;
    HWND button;
    Callback<void()>& fail;
  } boundaries[] = {{"window procedure", main.optionsButton.Handle(), main.optionsButton.OnClick},
                    {"subclass", hooked.Handle(), hooked.fail}};
  const struct {
    const char* kind;
    Callback<void()> fail;
    const char* shown;
  } errors[] = {
      {"ours", [] { throw WriteError("Stream write error"); }, "Stream write error."},
      {"the library's", [] { throw std::runtime_error("bad state"); }, "bad state."},
      {"anything", [] { throw 42; }, "Unexpected error."},
  };
  for (const auto& b : boundaries) {
    for (const auto& e : errors) {
      SCOPED_TRACE(std::string(b.boundary) + ", " + e.kind);
      program.errors.clear();
      b.fail = e.fail;
      SendMessageA(b.button, BM_CLICK, 0, 0);
      EXPECT_EQ(program.errors, std::vector<std::string>{e.shown});
    }
  }
  std::string seconds = main.secondsText.Caption();
  EXPECT_TRUE(PumpUntil([&] { return main.secondsText.Caption() != seconds; }, 3000))
      << "the program stopped";
}

// An error that reaches the entry (the system refuses the main window's
// timer while the window is made) is shown, and the program ends in order.
TEST(Program, ErrorAtTheEntryIsShownAndEndsTheProgram) {
  ProgramFixture program;
  std::vector<std::string> shown;
  Program::Environment environment;
  environment.errorSink = [&](const std::string& text) { shown.push_back(text); };
  Timer::RefusedStarts = 1;
  EXPECT_EQ(Program::Main(environment), 1);
  Timer::RefusedStarts = 0;
  EXPECT_EQ(shown, std::vector<std::string>{"Not enough timers available."});
  EXPECT_EQ(GetFileAttributesA(program.logPath.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(program.settingsPath.c_str()), INVALID_FILE_ATTRIBUTES);
  // In order: no window of the program is left.
  EXPECT_EQ(FindWindowA("HourvaneForm", nullptr), nullptr);
  EXPECT_EQ(FindWindowA(Application::kWindowClass, "Hourvane"), nullptr);
}

// Something else in the session holds the program's name and no running copy
// answers: the start says so instead of ending without a word.
TEST(Program, SecondStartThatFindsNoCopyToBringForwardSaysSo) {
  HANDLE holder = CreateMutexA(nullptr, FALSE, "Local\\Hourvane");
  ASSERT_NE(holder, nullptr);
  std::vector<std::string> shown;
  Program::Environment environment;
  environment.errorSink = [&](const std::string& text) { shown.push_back(text); };
  EXPECT_EQ(Program::Main(environment), 1);
  CloseHandle(holder);
  EXPECT_EQ(shown, std::vector<std::string>{
                       "Another copy of Hourvane seems to be running, but it could not be "
                       "brought forward."});
  EXPECT_EQ(FindWindowA("HourvaneForm", nullptr), nullptr);
}

TEST(Timer, SameIntervalLeavesItRunningAndARefusalIsReported) {
  ProgramFixture program;
  program.Start();
  int ticks = 0;
  Timer timer(*program.app, 300);
  timer.OnTimer = [&] { ++ticks; };
  Pump(200);
  timer.SetInterval(300);  // no restart: the tick still comes on time
  ASSERT_TRUE(PumpUntil([&] { return ticks == 1; }, 250));

  Timer::RefusedStarts = 1;
  EXPECT_THROW(
      {
        try {
          timer.SetInterval(1000);
        } catch (const OutOfResources& e) {
          EXPECT_EQ(e.Message(), "Not enough timers available");
          throw;
        }
      },
      OutOfResources);
  // Longer than the refused interval: neither the old timer nor the new one ticks.
  Pump(1200);
  EXPECT_EQ(ticks, 1) << "a refused timer stays stopped";
}

// The tick aims at the next second, so its timer is set again about once a
// second: a refusal (the desktop heap used up by another program for a
// moment) is shown once, the timer is tried again each second meanwhile, and
// the counter, the minute saves and the close go on.
TEST(Program, RefusedTimerIsShownOnceTriedAgainAndTheRunGoesOn) {
  ProgramFixture program;
  program.clock.Step(0);  // the time goes on only as the test steps it
  Timer::RefusedStarts = 0;
  program.Start();
  MainWindow& main = *program.mainWindow;
  Timer::RefusedStarts = 3;  // the first tick's aim, and the next two tries
  Pump(600);
  EXPECT_EQ(program.errors, std::vector<std::string>{"Not enough timers available."});
  EXPECT_EQ(main.clockLine.Caption().rfind("Current time: ", 0), 0u);
  ASSERT_TRUE(PumpUntil([&] { return Timer::RefusedStarts == 0 && main.tickTimer.Running(); }, 6000))
      << "not tried again";
  EXPECT_EQ(main.secondsText.Caption(), "1");

  program.clock.Step(65000);
  ASSERT_TRUE(PumpUntil([&] { return main.minutesText.Caption() == "1"; }, 3000))
      << "the counter stopped";
  EXPECT_EQ(main.secondsText.Caption(), "6");
  RunLog saved;
  ASSERT_TRUE(LoadLogFile(saved, program.logPath)) << "no minute save";
  ASSERT_EQ(saved.Count(), 1u);
  EXPECT_EQ(saved.Item(0).SubItems[2], "00 Hrs : 1 Mins : 6Sec");
  EXPECT_EQ(saved.Item(0).SubItems[kEndedSubItem], kEndedCutShort);

  // Refused again later: tried again at once, and nothing more is shown.
  Timer::RefusedStarts = 1;
  program.clock.Step(1500);  // a new aim within the second
  ASSERT_TRUE(PumpUntil([&] { return main.secondsText.Caption() == "7"; }, 4000));
  ASSERT_TRUE(PumpUntil([&] { return Timer::RefusedStarts == 0 && main.tickTimer.Running(); }, 4000));
  EXPECT_EQ(program.errors.size(), 1u) << "shown once";

  SendMessageA(main.Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.app->Terminated());
  RunLog log;
  ASSERT_TRUE(LoadLogFile(log, program.logPath));
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Item(0).SubItems[2], "00 Hrs : 1 Mins : 7Sec");
}

TEST(Regional, TextsFollowTheUserFormatWhenMade) {
  char saved[80] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, saved, sizeof(saved));
  char expected[80];
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, expected, sizeof(expected));
  EXPECT_EQ(SystemClock().ShortDateText(), expected);

  ASSERT_TRUE(SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, "yyyy'#'MM'#'dd"));
  SYSTEMTIME now;
  GetLocalTime(&now);
  char iso[32];
  wsprintfA(iso, "%04d#%02d#%02d", now.wYear, now.wMonth, now.wDay);
  EXPECT_EQ(SystemClock().ShortDateText(), iso);
  SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, saved);

  char time[80];
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, sizeof(time));
  std::string made = SystemClock().LongTimeText();
  EXPECT_EQ(made.size(), strlen(time)) << made << " / " << time;
}

// The local time with its offset names the moment the system's UTC clock
// gives: the bias's sign and its daylight part are where Windows keeps them.
TEST(Regional, LocalTimeAndOffsetAreTheSystemsMoment) {
  auto utcNow = [] {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER t;
    t.LowPart = ft.dwLowDateTime;
    t.HighPart = ft.dwHighDateTime;
    return static_cast<int64_t>(t.QuadPart / 10000000ULL) - 11644473600LL;
  };
  int64_t before = utcNow();
  LocalTime now = SystemClock().Now();
  int64_t after = utcNow();
  LocalTime asUtc = now;
  asUtc.utcOffsetMinutes = 0;
  int64_t moment = UtcSeconds(now);
  EXPECT_GE(moment, before - 1);
  EXPECT_LE(moment, after + 1);
  // The tests run in a zone other than UTC (tests/CMakeLists.txt), where a
  // sign or a daylight part gone wrong moves the moment.
  if (GetEnvironmentVariableA("TZ", nullptr, 0) != 0) EXPECT_NE(now.utcOffsetMinutes, 0);
  // The local fields are the local clock's.
  SYSTEMTIME local;
  GetLocalTime(&local);
  LocalTime localNow{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                     local.wSecond, 0};
  EXPECT_LE(UtcSeconds(localNow) - UtcSeconds(asUtc), 2);
  EXPECT_GE(UtcSeconds(localNow) - UtcSeconds(asUtc), 0);
}

TEST(Program, ClosingRecordsTheRunAndEndsTheLoop) {
  ProgramFixture program;
  program.Start();
  ASSERT_TRUE(PumpUntil([&] { return program.mainWindow->secondsText.Caption() == "1"; }));
  SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(program.app->Terminated());
  EXPECT_TRUE(program.errors.empty()) << program.errors.front();
  RunLog log;
  ASSERT_TRUE(LoadLogFile(log, program.logPath));
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Item(0).Caption, program.instance->StartOfRun().date);
  EXPECT_EQ(log.Item(0).SubItems[0], program.instance->StartOfRun().time);
  EXPECT_EQ(log.Item(0).SubItems[2], "00 Hrs : 00 Mins : 1Sec");
}

// A reader holding the log (a backup, a scanner) at a minute save: the save
// runs on the window's thread, so it does not wait for the reader; it fails
// quietly, and a quick try once the reader let go puts the run in the log.
TEST(Program, MinuteSaveDoesNotWaitForAReaderOfTheLog) {
  ProgramFixture program;
  program.Start();
  program.TickSeconds(60);
  HANDLE reader = CreateFileA(program.logPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  program.TickSeconds(59);
  const DWORD before = GetTickCount();
  program.TickSeconds(1);  // the carry and its save
  const DWORD took = GetTickCount() - before;
  CloseHandle(reader);
  EXPECT_LT(took, 250u) << "the window stood still while the save waited";
  EXPECT_TRUE(program.errors.empty());
  // The reader let go: one of the quick tries after the failed save puts
  // the run in the log, long before the next minute.
  EXPECT_TRUE(PumpUntil(
      [&] {
        RunLog saved;
        return LoadLogFile(saved, program.logPath) && saved.Count() == 1 &&
               saved.Item(0).SubItems[2] == "00 Hrs : 2 Mins : 0Sec";
      },
      3000))
      << "no quick try after the failed save";
  program.TickSeconds(60);
  RunLog log;
  ASSERT_TRUE(LoadLogFile(log, program.logPath));
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Item(0).SubItems[2], "00 Hrs : 3 Mins : 0Sec");
}

TEST(Program, MinuteCarrySavesTheRunWithoutTouchingListOrSettings) {
  ProgramFixture program;
  program.Start();
  program.TickSeconds(60);
  {
    RunLog log;
    ASSERT_TRUE(LoadLogFile(log, program.logPath));
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Item(0).Caption, program.instance->StartOfRun().date);
    EXPECT_EQ(log.Item(0).SubItems[2], "00 Hrs : 1 Mins : 0Sec");
  }
  EXPECT_EQ(program.instance->Log().Count(), 0u) << "the list shows finished runs only";
  EXPECT_EQ(GetFileAttributesA(program.settingsPath.c_str()), INVALID_FILE_ATTRIBUTES)
      << "a minute save writes no settings";

  // Held by another program: no box, and the next carry saves again.
  HANDLE lock = CreateFileA(program.logPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  program.TickSeconds(60);
  CloseHandle(lock);
  EXPECT_TRUE(program.errors.empty()) << program.errors.front();
  program.TickSeconds(60);
  RunLog log;
  ASSERT_TRUE(LoadLogFile(log, program.logPath));
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Item(0).SubItems[2], "00 Hrs : 3 Mins : 0Sec");

  SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(LoadLogFile(log, program.logPath));
  EXPECT_EQ(log.Count(), 1u) << "the close replaces the minute's entry";
  EXPECT_TRUE(program.app->Terminated());
}

TEST(Program, SessionEndRecordsTheRunOnceWithoutABox) {
  ProgramFixture program;
  program.Start();
  ASSERT_TRUE(PumpUntil([&] { return program.mainWindow->secondsText.Caption() == "1"; }));
  HWND windows[] = {program.mainWindow->Handle(), program.optionsWindow->Handle(), program.app->Handle()};
  for (int round = 0; round < 2; ++round) {
    for (HWND w : windows) EXPECT_EQ(SendMessageA(w, WM_QUERYENDSESSION, 0, 0), TRUE);
    for (HWND w : windows) SendMessageA(w, WM_ENDSESSION, TRUE, 0);
  }
  EXPECT_TRUE(program.app->Terminated());
  RunLog log;
  ASSERT_TRUE(LoadLogFile(log, program.logPath));
  EXPECT_EQ(log.Count(), 1u);
}

TEST(Program, CancelledSessionEndRecordsNothing) {
  ProgramFixture program;
  program.Start();
  SendMessageA(program.mainWindow->Handle(), WM_QUERYENDSESSION, 0, 0);
  SendMessageA(program.mainWindow->Handle(), WM_ENDSESSION, FALSE, 0);
  EXPECT_FALSE(program.app->Terminated());
  EXPECT_EQ(GetFileAttributesA(program.logPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Program, SessionEndAfterAFailedCloseShowsNothingAndKeepsOneEntry) {
  ProgramFixture program;
  {
    RunLog empty;
    ASSERT_TRUE(SaveLogFile(empty, program.logPath, true));
  }
  program.Start();
  // Another program holds the log open for writing: the close fails.
  HANDLE lock = CreateFileA(program.logPath.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
  ASSERT_EQ(program.errors.size(), 1u);
  EXPECT_EQ(program.errors[0].rfind("Cannot create file \"" + program.logPath + "\". ", 0), 0u)
      << program.errors[0];
  EXPECT_FALSE(program.app->Terminated()) << "the program keeps running";
  EXPECT_TRUE(program.mainWindow->Visible());

  // Still locked at the session's end: nothing is shown.
  SendMessageA(program.mainWindow->Handle(), WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(program.errors.size(), 1u);
  CloseHandle(lock);
  EXPECT_EQ(program.instance->Log().Count(), 1u) << "one entry for the run";
}

TEST(SingleInstance, OneCopyPerSessionName) {
  {
    SingleInstance first("HourvaneTest.Instance");
    EXPECT_TRUE(first.First());
    SingleInstance second("HourvaneTest.Instance");
    EXPECT_FALSE(second.First());
    SingleInstance other("HourvaneTest.Other");
    EXPECT_TRUE(other.First());
  }
  SingleInstance again("HourvaneTest.Instance");
  EXPECT_TRUE(again.First()) << "free again once the first has ended";
}

TEST(SingleInstance, LaterCopyBringsTheProgramBackFromTheTrayOrMinimized) {
  ProgramFixture program;
  program.Start();
  MainWindow& main = *program.mainWindow;
  const struct {
    const char* name;
    std::function<void()> away;
  } ways[] = {
      {"tray", [&] { program.app->HideInTray(); }},
      {"minimized", [&] { program.app->Minimize(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.away();
    ASSERT_FALSE(IsWindowVisible(main.Handle()));
    EXPECT_TRUE(SingleInstance::ShowFirstCopy(1000));
    EXPECT_TRUE(IsWindowVisible(main.Handle()));
    EXPECT_FALSE(program.app->Minimized());
    EXPECT_TRUE(program.app->TaskbarButtonVisible());
  }
  EXPECT_TRUE(program.errors.empty());
}

}  // namespace
