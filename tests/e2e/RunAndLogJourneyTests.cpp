// hourvane.exe run from start to end: what its windows show and what each
// way of ending a run leaves in the Windows log.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/ExactRecord.h"
#include "log/LogFile.h"
#include "platform/Exception.h"
#include "platform/Stream.h"
#include "platform/ZStreams.h"
#include "platform/win32/FileStream.h"
#include "Driver.h"
#include "JourneySteps.h"
#include "../support/WindowsTestKit.h"

using e2e::Contains;
using e2e::EditText;
using e2e::Entry;
using e2e::Program;
using e2e::ReadLog;
using e2e::SeedLog;

namespace {

constexpr DWORD kTickMs = 3000;  // one tick, with room for a loaded machine
constexpr DWORD kExitMs = 10000;

// Old runs, days deliberately out of order so that display order and file
// order differ.
std::vector<Entry> OldRuns(int count) {
  std::vector<Entry> entries;
  for (int i = 0; i < count; ++i) {
    char date[32], started[32], stopped[32], running[48];
    std::snprintf(date, sizeof(date), "1/%d/2001", (i * 7) % count + 1);
    std::snprintf(started, sizeof(started), "9:00:%02d AM", i);
    std::snprintf(stopped, sizeof(stopped), "9:30:%02d AM", i);
    std::snprintf(running, sizeof(running), "00 Hrs : 30 Mins : %dSec", i);
    entries.push_back({date, {started, stopped, running}});
  }
  return entries;
}

std::string RunningText(int seconds) {
  return "00 Hrs : 00 Mins : " + std::to_string(seconds) + "Sec";
}

// When a run started and ended, as seen from outside, and the seconds its
// counter showed just before the end.
struct RunTimes {
  SYSTEMTIME beforeStart;
  SYSTEMTIME started;  // main window shown
  SYSTEMTIME beforeEnd;
  SYSTEMTIME exited;
  int secondsShown = 0;
};

int RunningSeconds(const std::string& text);

std::string LongTimeAt(const LocalTime& t) {
  SYSTEMTIME at = {static_cast<WORD>(t.year),   static_cast<WORD>(t.month),
                   0,                            static_cast<WORD>(t.day),
                   static_cast<WORD>(t.hour),   static_cast<WORD>(t.minute),
                   static_cast<WORD>(t.second), 0};
  char text[80] = {};
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &at, nullptr, text, sizeof(text));
  return text;
}

std::string ShortDateAt(const LocalTime& t) {
  SYSTEMTIME at = {static_cast<WORD>(t.year), static_cast<WORD>(t.month), 0,
                   static_cast<WORD>(t.day),  0, 0, 0, 0};
  return e2e::ShortDateAt(at);
}

// A local time of this zone as a moment, in UTC seconds, by the system's
// rules for the zone at that time (not by the program's reading of them).
int64_t MomentOfLocal(const SYSTEMTIME& local) {
  SYSTEMTIME utc;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc)) return -1;
  return UtcSeconds(LocalTime{utc.wYear, utc.wMonth, utc.wDay, utc.wHour, utc.wMinute,
                              utc.wSecond, 0});
}

// The offset of a record's time as the zone has it then: the tests run in
// zones other than UTC (tests/CMakeLists.txt), where a sign turned round or
// a daylight part left out shows.
void ExpectTheZonesOffset(const LocalTime& t, const std::string& record) {
  SYSTEMTIME local = {static_cast<WORD>(t.year), static_cast<WORD>(t.month),  0,
                      static_cast<WORD>(t.day),  static_cast<WORD>(t.hour),
                      static_cast<WORD>(t.minute), static_cast<WORD>(t.second), 0};
  LocalTime fields = t;
  fields.utcOffsetMinutes = 0;
  EXPECT_EQ(t.utcOffsetMinutes, (UtcSeconds(fields) - MomentOfLocal(local)) / 60) << record;
  if (GetEnvironmentVariableA("TZ", nullptr, 0) != 0 &&
      GetEnvironmentVariableA("HV_NEAR_MIDNIGHT", nullptr, 0) == 0) {
    EXPECT_NE(t.utcOffsetMinutes, 0) << "run in a zone other than UTC: " << record;
  }
}

// How the run ended, and its exact record: it parses, its times are the
// entry's texts with the zone's offsets, its seconds the running time's,
// and the span from start to stop the running time, give or take the
// start's own seconds.
void ExpectEndAndExactRecord(const Entry& entry, const char* ended) {
  ASSERT_EQ(entry.subItems.size(), 5u);
  EXPECT_EQ(entry.subItems[kEndedSubItem], ended);
  ExactRecord record{};
  ASSERT_TRUE(ParseExactRecord(entry.subItems[kExactRecordSubItem], record))
      << entry.subItems[kExactRecordSubItem];
  EXPECT_EQ(ShortDateAt(record.start), entry.date);
  EXPECT_EQ(LongTimeAt(record.start), entry.subItems[0]);
  EXPECT_EQ(LongTimeAt(record.stop), entry.subItems[1]);
  EXPECT_EQ(record.runningSeconds, RunningSeconds(entry.subItems[2]));
  ExpectTheZonesOffset(record.start, entry.subItems[kExactRecordSubItem]);
  ExpectTheZonesOffset(record.stop, entry.subItems[kExactRecordSubItem]);
  const int64_t span = UtcSeconds(record.stop) - UtcSeconds(record.start);
  EXPECT_GE(span, record.runningSeconds - 2) << entry.subItems[kExactRecordSubItem];
  EXPECT_LE(span, record.runningSeconds + 10) << entry.subItems[kExactRecordSubItem];
}

// The run's entry: start date and times within what the test saw, and the
// running time the labels showed when the run ended.
void ExpectRunEntry(const Entry& entry, const RunTimes& times, int seconds,
                    const char* ended = kEndedClosed) {
  EXPECT_TRUE(entry.date == e2e::ShortDateAt(times.beforeStart) ||
              entry.date == e2e::ShortDateAt(times.started))
      << entry.date;
  ASSERT_NO_FATAL_FAILURE(ExpectEndAndExactRecord(entry, ended));
  // The record's moments are the moments the driver's clock saw.
  ExactRecord record{};
  ASSERT_TRUE(ParseExactRecord(entry.subItems[kExactRecordSubItem], record));
  EXPECT_GE(UtcSeconds(record.start), MomentOfLocal(times.beforeStart) - 1);
  EXPECT_LE(UtcSeconds(record.start), MomentOfLocal(times.started) + 1);
  EXPECT_GE(UtcSeconds(record.stop), MomentOfLocal(times.beforeEnd) - 1);
  EXPECT_LE(UtcSeconds(record.stop), MomentOfLocal(times.exited) + 1);
  EXPECT_TRUE(Contains(e2e::LongTimesBetween(times.beforeStart, times.started), entry.subItems[0]))
      << "started " << entry.subItems[0];
  EXPECT_TRUE(Contains(e2e::LongTimesBetween(times.beforeEnd, times.exited), entry.subItems[1]))
      << "stopped " << entry.subItems[1];
  // A tick may come in between the test's read and the program's.
  EXPECT_TRUE(entry.subItems[2] == RunningText(seconds) ||
              entry.subItems[2] == RunningText(seconds + 1))
      << entry.subItems[2];
}

int SecondsShown(const Program& program) { return std::atoi(program.LabelText(7).c_str()); }

bool TicksOn(const Program& program) {
  std::string now = program.LabelText(7);
  return e2e::WaitFor([&] { return program.LabelText(7) != now; }, kTickMs);
}

SYSTEMTIME Shifted(SYSTEMTIME at, int seconds) {
  FILETIME ft;
  SystemTimeToFileTime(&at, &ft);
  ULONGLONG t = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  t += static_cast<LONGLONG>(seconds) * 10000000;
  ft = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
  FileTimeToSystemTime(&ft, &at);
  return at;
}

// Whole seconds of a running-time text "H Hrs : M Mins : SSec"; -1 when it
// is not one.
int RunningSeconds(const std::string& text) {
  int hours = 0, minutes = 0, seconds = 0;
  char tail[4] = {};
  if (std::sscanf(text.c_str(), "%d Hrs : %d Mins : %d%3s", &hours, &minutes, &seconds, tail) != 4 ||
      std::string(tail) != "Sec") {
    return -1;
  }
  return hours * 3600 + minutes * 60 + seconds;
}

// The rows of the options window's log list, read from outside once the
// window is open; -1 when there is no list.
int LogListRows(const Program& program) {
  HWND options = program.OpenOptionsWindow();
  if (options == nullptr) return -1;
  HWND list = e2e::ChildOfClass(options, "SysListView32");
  return list != nullptr ? static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : -1;
}

// The main windows of every copy of the program in the session.
int MainWindowsInSession() {
  int count = 0;
  EnumWindows(
      [](HWND hwnd, LPARAM out) -> BOOL {
        if (lstrcmpiA(e2e::ClassOf(hwnd).c_str(), "HourvaneForm") == 0 &&
            e2e::TextOf(hwnd) == "Hourvane") {
          ++*reinterpret_cast<int*>(out);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&count));
  return count;
}

// The close box, or a log-off.
enum class Ending { Close, LogOff };

void PrintTo(Ending ending, std::ostream* os) { *os << (ending == Ending::Close ? "close" : "log-off"); }

// Starts the program and waits for its main window, noting the moments
// around the start.
void StartRun(Program& program, RunTimes& times, DWORD timeoutMs = 30000) {
  times.beforeStart = e2e::Now();
  ASSERT_TRUE(program.Start(timeoutMs)) << "no main window";
  times.started = e2e::Now();
}

// Starts the program and waits for its tick number lastTick.
void StartAndCount(Program& program, RunTimes& times, int lastTick) {
  ASSERT_NO_FATAL_FAILURE(StartRun(program, times));
  for (int tick = 1; tick <= lastTick; ++tick) {
    ASSERT_TRUE(program.WaitForLabel(7, std::to_string(tick), kTickMs))
        << "tick " << tick << ", seconds show " << program.LabelText(7);
  }
}

// Starts the program up to the error box its start shows for what (the held
// log, say), and leaves the box open.
void LaunchToErrorBox(Program& program, RunTimes& times, const char* what, HWND& box) {
  times.beforeStart = e2e::Now();
  ASSERT_TRUE(program.Launch());
  box = program.WaitForErrorBox(30000);
  ASSERT_NE(box, nullptr) << "no error box for " << what;
}

// Answers the start's error box and waits for the main window and its first
// tick.
void AnswerAndCount(Program& program, RunTimes& times, HWND box) {
  ASSERT_TRUE(Program::PressOk(box));
  ASSERT_TRUE(program.WaitForMainWindow());
  times.started = e2e::Now();
  ASSERT_TRUE(program.WaitForLabel(7, "1", kTickMs));
}

// Ends the run and waits for the end, which shows no error box.
void EndRun(Program& program, RunTimes& times, Ending how = Ending::Close) {
  times.beforeEnd = e2e::Now();
  times.secondsShown = SecondsShown(program);
  if (how == Ending::Close) {
    program.Close();
  } else {
    program.LogOff();
  }
  ASSERT_NO_FATAL_FAILURE(e2e::ExpectExitWithoutABox(program, &times.exited));
}

// A log that holds the entries before, oldest first, and one more: the
// run's. The test stops when the count is not theirs and one.
void ExpectEntriesThenTheRun(const std::vector<Entry>& log, const std::vector<Entry>& before,
                             const std::string& why = std::string()) {
  ASSERT_EQ(log.size(), before.size() + 1) << why;
  EXPECT_EQ(std::vector<Entry>(log.begin(), log.end() - 1), before) << why;
}

// The log the ended run left: the entries before, then the run's entry as
// the test saw the run, its counter at seconds when it ended.
void ExpectTheRunAfter(const std::vector<Entry>& before, const RunTimes& times, int seconds,
                       const char* ended = kEndedClosed, const std::string& why = std::string()) {
  std::vector<Entry> log = ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesThenTheRun(log, before, why));
  ExpectRunEntry(log.back(), times, seconds, ended);
}

class RunTest : public ::testing::Test {
 protected:
  e2e::LogFileGuard logGuard_;
};

TEST_F(RunTest, FirstRunShowsItsWindowsCountsAndRecordsOneEntryOnClose) {
  Program program;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartRun(program, times));
  DWORD shownAt = GetTickCount();

  HWND app = program.AppWindow();
  HWND main = program.MainWindow();
  HWND options = program.OptionsWindow();
  ASSERT_NE(app, nullptr);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(e2e::TextOf(app), "Hourvane");
  RECT appRect;
  GetWindowRect(app, &appRect);
  EXPECT_EQ(appRect.right - appRect.left, 0);
  EXPECT_EQ(appRect.bottom - appRect.top, 0);
  EXPECT_TRUE(IsWindowVisible(app)) << "the taskbar button is shown by default";
  EXPECT_EQ(GetWindow(main, GW_OWNER), app);
  EXPECT_EQ(GetWindow(options, GW_OWNER), app);
  EXPECT_FALSE(IsWindowVisible(options));
  EXPECT_EQ(GetWindow(options, GW_CHILD), nullptr) << "its controls wait for its first show";
  RECT client;
  GetClientRect(main, &client);
  EXPECT_EQ(client.right, 291);
  EXPECT_NE(FindWindowExA(main, nullptr, "Button", "Options and Logs"), nullptr);

  // Labels 3 and 5 keep their design text for the first minute.
  const struct {
    int label;
    const char* text;
  } designTexts[] = {
      {2, "Time computer has been running >>>"}, {3, "00"}, {4, ":"}, {5, "00"}, {6, ":"},
  };
  for (const auto& row : designTexts) {
    EXPECT_EQ(program.LabelText(row.label), row.text) << "Label" << row.label;
  }
  EXPECT_NE(program.Label(7), nullptr);
  EXPECT_EQ(program.Label(8), nullptr) << "seven labels on the group box";

  // The first tick comes at once, the next a second later.
  ASSERT_TRUE(program.WaitForLabel(7, "1", kTickMs));
  DWORD firstTick = GetTickCount();
  EXPECT_LT(firstTick - shownAt, 900u);
  ASSERT_TRUE(program.WaitForLabel(7, "2", kTickMs));
  DWORD gap = GetTickCount() - firstTick;
  EXPECT_GT(gap, 600u);
  EXPECT_LT(gap, 2500u);

  const std::string clockPrefix = "Current time: ";
  std::string clock = program.LabelText(1);
  times.beforeEnd = e2e::Now();
  program.Close();
  ASSERT_EQ(clock.compare(0, clockPrefix.size(), clockPrefix), 0) << clock;
  EXPECT_TRUE(Contains(e2e::LongTimesBetween(times.beforeStart, times.beforeEnd),
                       clock.substr(clockPrefix.size())))
      << clock;

  ASSERT_NO_FATAL_FAILURE(e2e::ExpectExitWithoutABox(program, &times.exited));
  ExpectTheRunAfter({}, times, 2);
}

// The session ends for a log-off, or for a shut-down or restart (no
// ENDSESSION_LOGOFF): the entry says which.
TEST_F(RunTest, LogOffRecordsTheRunOnceAndExits) {
  const struct {
    LPARAM reason;
    const char* ended;
  } cases[] = {{ENDSESSION_LOGOFF, "Logged off"}, {0, "Shut down"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ended);
    DeleteFileA(e2e::WindowsLogPath().c_str());
    Program program;
    RunTimes times;
    ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 2));

    times.beforeEnd = e2e::Now();
    std::vector<LRESULT> answers;
    program.LogOff(true, &answers, c.reason);
    EXPECT_GE(answers.size(), 3u) << "application, main and options windows";
    for (LRESULT answer : answers) EXPECT_EQ(answer, TRUE) << "a window refused the log-off";

    ASSERT_NO_FATAL_FAILURE(e2e::ExpectExitWithoutABox(program, &times.exited));
    ASSERT_NO_FATAL_FAILURE(ExpectTheRunAfter({}, times, 2, c.ended));
  }
}

TEST_F(RunTest, CancelledLogOffLeavesTheRunGoing) {
  Program program;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));

  program.LogOff(false);
  ASSERT_TRUE(program.WaitForLabel(7, "2", kTickMs)) << "the counter stopped";
  EXPECT_TRUE(program.Running());
  EXPECT_EQ(program.ErrorBox(), nullptr);
  EXPECT_EQ(GetFileAttributesA(e2e::WindowsLogPath().c_str()), INVALID_FILE_ATTRIBUTES)
      << "recorded although the session goes on";

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  ExpectTheRunAfter({}, times, 2);
}

// A run that starts just before midnight and ends after it: the entry is
// under the start date, and Time Stopped is earlier in the day than Time
// Started. Run through scripts/near-midnight, which sets the clock.
TEST(Midnight, RunAcrossMidnight) {
  if (GetEnvironmentVariableA("HV_NEAR_MIDNIGHT", nullptr, 0) == 0) {
    GTEST_SKIP() << "needs the clock of scripts/near-midnight";
  }
  e2e::LogFileGuard guard;
  SYSTEMTIME start;
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        start = e2e::Now();
        return start.wSecond >= 52;
      },
      20000));
  ASSERT_EQ(start.wHour, 23);
  ASSERT_EQ(start.wMinute, 59);
  Program program;
  ASSERT_TRUE(program.Start());
  SYSTEMTIME started = e2e::Now();
  ASSERT_TRUE(e2e::WaitFor([] { return e2e::Now().wHour == 0 && e2e::Now().wSecond >= 1; }, 15000));
  SYSTEMTIME after = e2e::Now();
  ASSERT_TRUE(program.CloseAndWaitForExit(10000));
  SYSTEMTIME stopped = e2e::Now();

  std::vector<Entry> log = ReadLog();
  ASSERT_EQ(log.size(), 1u);
  const Entry& entry = log[0];
  EXPECT_EQ(entry.date, e2e::ShortDateAt(start)) << "recorded under its start date";
  EXPECT_NE(entry.date, e2e::ShortDateAt(stopped));
  EXPECT_TRUE(Contains(e2e::LongTimesBetween(start, started), entry.subItems[0]))
      << entry.subItems[0];
  EXPECT_TRUE(Contains(e2e::LongTimesBetween(after, stopped), entry.subItems[1]))
      << entry.subItems[1];
}

TEST_F(RunTest, ExistingLogIsKeptAndTrimmedToTheLimitOldestFirst) {
  // The default limit of 20: a log at or over it keeps its newest 19 runs.
  const struct {
    int seeded;
    int kept;
  } cases[] = {{3, 3}, {20, 19}, {25, 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE("seeded " + std::to_string(c.seeded));
    std::vector<Entry> old = OldRuns(c.seeded);
    ASSERT_NO_FATAL_FAILURE(SeedLog(old));

    Program program;
    RunTimes times;
    ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));
    ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
    std::vector<Entry> kept(old.end() - c.kept, old.end());
    ASSERT_NO_FATAL_FAILURE(ExpectTheRunAfter(kept, times, times.secondsShown));
  }
}

TEST_F(RunTest, LogOffThatCannotSaveExitsWithoutABox) {
  const std::vector<Entry> old = OldRuns(2);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  Program program;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));

  // A box now would hold up the end of the session.
  e2e::HeldFile held(e2e::WindowsLogPath());
  ASSERT_TRUE(held.Held());
  ASSERT_NO_FATAL_FAILURE(EndRun(program, times, Ending::LogOff));
  held.Release();
  EXPECT_EQ(ReadLog(), old);
}

// The program gets no time for 25 s from 47 s into its run, as on a loaded
// machine or a paused virtual machine, and is then killed from outside. The
// counter keeps the time since the start, the minute it crossed meanwhile is
// saved, and the log keeps the run up to that minute, cut short. The next run
// adds its own entry beside it.
TEST_F(RunTest, KilledRunIsInTheLogUpToItsLastMinute) {
  const std::vector<Entry> old = OldRuns(2);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  RunTimes killed;
  {
    Program program;
    ASSERT_NO_FATAL_FAILURE(StartRun(program, killed));
    ASSERT_TRUE(program.WaitForLabel(7, "1", kTickMs)) << "no first tick";
    const DWORD firstTick = GetTickCount();
    ASSERT_TRUE(e2e::WaitFor([&] { return SecondsShown(program) >= 47; }, 60000));
    std::string error;
    ASSERT_TRUE(program.Hold(25, error)) << error;
    const DWORD resumed = GetTickCount();
    ASSERT_TRUE(program.WaitForLabel(5, "1", kTickMs)) << "no minute carry after the stop";
    // The counter shows the second the run is in, the first tick's being 1.
    const int since = static_cast<int>((GetTickCount() - firstTick) / 1000) + 1;
    const int shown = RunningSeconds(program.LabelText(3) + " Hrs : " + program.LabelText(5) +
                                     " Mins : " + program.LabelText(7) + "Sec");
    EXPECT_NEAR(shown, since, 2) << "the counter fell behind the clock";
    EXPECT_GE(since, 47 + 25) << "held for " << (resumed - firstTick) << " ms since the first tick";

    // While it runs, the log already holds the run; the list still shows
    // finished runs only. Read once the carry's tick is over: a reader
    // that has the log open while the program replaces it fails that save.
    ASSERT_TRUE(program.WaitForLabel(7, std::to_string(SecondsShown(program) + 1), kTickMs));
    std::vector<Entry> during = ReadLog();
    ASSERT_NO_FATAL_FAILURE(ExpectEntriesThenTheRun(during, old));
    const int saved = RunningSeconds(during.back().subItems.at(2));
    EXPECT_GE(saved, 47 + 25) << during.back().subItems.at(2);
    EXPECT_LT(saved, 120) << during.back().subItems.at(2);
    ExpectEndAndExactRecord(during.back(), "Cut short");
    EXPECT_EQ(LogListRows(program), static_cast<int>(old.size()));

    killed.beforeEnd = e2e::Now();
    program.Kill();
    killed.exited = e2e::Now();
    EXPECT_FALSE(program.Running());
  }

  std::vector<Entry> afterKill = ReadLog();
  ASSERT_EQ(afterKill.size(), old.size() + 1);
  const Entry run = afterKill.back();
  EXPECT_TRUE(run.date == e2e::ShortDateAt(killed.beforeStart) ||
              run.date == e2e::ShortDateAt(killed.started));
  ASSERT_NO_FATAL_FAILURE(ExpectEndAndExactRecord(run, "Cut short"));
  EXPECT_TRUE(Contains(e2e::LongTimesBetween(killed.beforeStart, killed.started), run.subItems[0]))
      << "started " << run.subItems[0];
  EXPECT_TRUE(Contains(e2e::LongTimesBetween(Shifted(killed.beforeEnd, -60), killed.exited),
                       run.subItems[1]))
      << "stopped " << run.subItems[1] << ", not within a minute of the kill";
  EXPECT_GE(RunningSeconds(run.subItems[2]), 60) << run.subItems[2];

  Program next;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(next, times, 1));
  EXPECT_EQ(LogListRows(next), static_cast<int>(old.size() + 1));
  ASSERT_NO_FATAL_FAILURE(EndRun(next, times));
  ExpectTheRunAfter(afterKill, times, times.secondsShown);
}

// A log the program could not read at start-up is not written over: held by
// another program, it is read again once released; damaged, it is kept aside
// as it is before the new log is written.
TEST_F(RunTest, LogHeldAtStartIsReadOnceReleasedAndKeepsItsRuns) {
  const std::vector<Entry> old = OldRuns(20);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  e2e::HeldFile held(e2e::WindowsLogPath());
  ASSERT_TRUE(held.Held());

  Program program;
  RunTimes times;
  HWND box = nullptr;
  ASSERT_NO_FATAL_FAILURE(LaunchToErrorBox(program, times, "the held log", box));
  const std::string expected = "Cannot open file \"" + e2e::WindowsLogPath() + "\". ";
  std::string text = Program::ErrorBoxText(box);
  EXPECT_EQ(text.compare(0, expected.size(), expected), 0) << text;
  held.Release();
  ASSERT_NO_FATAL_FAILURE(AnswerAndCount(program, times, box));

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  ExpectTheRunAfter(std::vector<Entry>(old.begin() + 1, old.end()), times, times.secondsShown,
                    kEndedClosed, "the 19 newest old runs");
}

TEST_F(RunTest, DamagedLogIsKeptAsideAndWhatWasReadIsKept) {
  const std::string path = e2e::WindowsLogPath();
  ASSERT_NO_FATAL_FAILURE(SeedLog(OldRuns(6)));
  std::string damaged = testkit::FileBytes(path);
  damaged.resize(damaged.size() / 2);  // the compressed records end early
  testkit::WriteFileBytes(path, damaged);
  const std::vector<Entry> read = e2e::ReadUpToTheDamage(path);
  ASSERT_FALSE(read.empty());

  Program program;
  RunTimes times;
  HWND box = nullptr;
  ASSERT_NO_FATAL_FAILURE(LaunchToErrorBox(program, times, "the damaged log", box));
  ASSERT_NO_FATAL_FAILURE(AnswerAndCount(program, times, box));
  EXPECT_EQ(testkit::FileBytes(path), damaged) << "nothing is written before the close";

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  EXPECT_EQ(testkit::FileBytes(e2e::LogFileGuard::DamagedCopyPath(0)), damaged) << "byte for byte";
  ExpectTheRunAfter(read, times, times.secondsShown);
}

// A header whose count says fewer records than the file holds: damaged as
// well, and every record in it is kept.
TEST_F(RunTest, LogHoldingMoreRecordsThanItsCountIsKeptAsideAndAllAreKept) {
  const std::string path = e2e::WindowsLogPath();
  const std::vector<Entry> old = OldRuns(5);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  std::string damaged = testkit::FileBytes(path);
  ASSERT_EQ(damaged.substr(0, 5), std::string("\x01\x05\0\0\0", 5)) << "compressed, 5 entries";
  damaged[1] = 2;  // ItemCount
  testkit::WriteFileBytes(path, damaged);

  Program program;
  RunTimes times;
  HWND box = nullptr;
  ASSERT_NO_FATAL_FAILURE(LaunchToErrorBox(program, times, "the damaged log", box));
  EXPECT_EQ(Program::ErrorBoxText(box), "Stream read error.");
  ASSERT_NO_FATAL_FAILURE(AnswerAndCount(program, times, box));
  EXPECT_EQ(testkit::FileBytes(path), damaged) << "nothing is written before the close";

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  EXPECT_EQ(testkit::FileBytes(e2e::LogFileGuard::DamagedCopyPath(0)), damaged) << "byte for byte";
  ExpectTheRunAfter(old, times, times.secondsShown);
}

// A small compressed log whose last record claims, and holds, a million
// sub-items (a quarter of a gigabyte once read): damage, refused at the
// bound, so the window shows and ticks at once, the file is kept aside
// whole, and the close records the run after what was read.
TEST_F(RunTest, LogRecordClaimingAMillionSubItemsIsKeptAsideAndTheRunRecorded) {
  const std::string path = e2e::WindowsLogPath();
  const std::vector<Entry> old = OldRuns(3);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  {
    RunLog list;
    ASSERT_NO_THROW(LoadLogFile(list, path));
    std::unique_ptr<FileStream> file = FileStream::Create(path);
    unsigned char header[kLogFileHeaderSize] = {1, 4, 0, 0, 0};
    file->WriteBuffer(header, sizeof header);
    CompressionStream records(*file);
    unsigned char field[kLogTextFieldSize + 4] = {};
    for (const LogItem* item : list.AgeOrder()) {
      std::memset(field, 0, sizeof field);
      std::memcpy(field, item->Caption.data(), item->Caption.size());
      field[kLogTextFieldSize] = static_cast<unsigned char>(item->SubItems.size());
      records.WriteBuffer(field, kLogItemRecordSize);
      for (const std::string& text : item->SubItems) {
        std::memset(field, 0, sizeof field);
        std::memcpy(field, text.data(), text.size());
        records.WriteBuffer(field, kLogTextFieldSize);
      }
    }
    constexpr int32_t kClaimed = 1000000;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, "1/1/2001", 8);
    std::memcpy(field + kLogTextFieldSize, &kClaimed, 4);
    records.WriteBuffer(field, kLogItemRecordSize);
    std::memset(field, 0, sizeof field);
    field[0] = 's';
    for (int32_t i = 0; i < kClaimed; ++i) records.WriteBuffer(field, kLogTextFieldSize);
    records.Finish();
  }
  const std::string damaged = testkit::FileBytes(path);
  std::printf("a log of %zu bytes claims %d sub-items in its last record\n", damaged.size(), 1000000);
  const std::vector<Entry> read = e2e::ReadUpToTheDamage(path);
  ASSERT_EQ(read.size(), old.size() + 1);

  Program program;
  RunTimes times;
  HWND box = nullptr;
  const DWORD launched = GetTickCount();
  ASSERT_NO_FATAL_FAILURE(LaunchToErrorBox(program, times, "the damaged log", box));
  EXPECT_EQ(Program::ErrorBoxText(box), "Stream read error.");
  ASSERT_NO_FATAL_FAILURE(AnswerAndCount(program, times, box));
  const DWORD started = GetTickCount() - launched;
  std::printf("launch to the first tick: %lu ms\n", static_cast<unsigned long>(started));
  EXPECT_LT(started, 20000u) << "the damaged log held up the start";
  EXPECT_TRUE(TicksOn(program));
  EXPECT_EQ(testkit::FileBytes(path), damaged) << "nothing is written before the close";

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  EXPECT_EQ(testkit::FileBytes(e2e::LogFileGuard::DamagedCopyPath(0)), damaged) << "byte for byte";
  ExpectTheRunAfter(read, times, times.secondsShown);
}

// A second start in the same session, from another folder: the running copy
// comes to the front, shown or from the tray, and the second ends at once
// having written nothing.
TEST_F(RunTest, SecondStartShowsTheRunningCopyAndEnds) {
  Program first;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(first, times, 1));
  HWND main = first.MainWindow();
  for (bool inTray : {false, true}) {
    SCOPED_TRACE(inTray ? "in the tray" : "behind another window");
    e2e::OtherWindowInFront other;
    ASSERT_TRUE(e2e::WaitFor([&] { return GetForegroundWindow() == other.Handle(); }, 5000));
    if (inTray) {
      PostMessageA(first.AppWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
      ASSERT_TRUE(e2e::WaitFor([&] { return !IsWindowVisible(main); }, 5000));
    }

    Program second;
    ASSERT_TRUE(second.Launch());
    EXPECT_TRUE(second.WaitForExit(5000)) << "still running after 5 s";
    EXPECT_EQ(second.ExitCode(), 0u);
    EXPECT_EQ(GetFileAttributesA(second.SettingsPath().c_str()), INVALID_FILE_ATTRIBUTES);

    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(IsIconic(main));
    EXPECT_TRUE(e2e::WaitFor([&] { return GetForegroundWindow() == main; }, 2000))
        << "not in front";
    EXPECT_EQ(MainWindowsInSession(), 1);
    EXPECT_EQ(first.ErrorBox(), nullptr);
  }
  EXPECT_EQ(GetFileAttributesA(e2e::WindowsLogPath().c_str()), INVALID_FILE_ATTRIBUTES)
      << "nothing written yet";

  ASSERT_NO_FATAL_FAILURE(EndRun(first, times));
  ExpectTheRunAfter({}, times, times.secondsShown);
}

// The system refuses the main window's timer while the window is made: the
// error reaches the program's entry, is shown in the standard box, and the
// program then ends in order, with no crash and nothing written.
TEST_F(RunTest, RefusedTimerAtStartIsShownAndTheProgramEnds) {
  Program program(e2e::BesideDrivenExe("hourvane-refused-timer.exe"));
  ASSERT_TRUE(program.Launch()) << "no " << program.ExePath();
  HWND box = program.WaitForErrorBox(30000);
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(Program::ErrorBoxText(box), "Not enough timers available.");
  EXPECT_TRUE(program.Running()) << "ended before the box was answered";
  HWND main = program.MainWindow();
  EXPECT_TRUE(main == nullptr || !IsWindowVisible(main));
  ASSERT_TRUE(Program::PressOk(box));
  ASSERT_TRUE(program.WaitForExit(kExitMs)) << "still running after the box";
  EXPECT_EQ(program.ExitCode(), 1u) << "not the program's own end";
  EXPECT_EQ(GetFileAttributesA(e2e::WindowsLogPath().c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(program.SettingsPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

// Once the log can be written again, the run is ended as the parameter
// says.
class FailedCloseTest : public RunTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(FailedCloseTest, ShowsTheErrorKeepsRunningAndStillRecordsOneEntry) {
  const std::string path = e2e::WindowsLogPath();
  const std::vector<Entry> old = OldRuns(2);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));

  Program program;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));

  // Held after the program has loaded the log, so only the save fails.
  e2e::HeldFile held(path);
  ASSERT_TRUE(held.Held());

  const std::string expected = "Cannot create file \"" + path + "\". ";
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE("failed close " + std::to_string(attempt));
    program.Close();
    HWND box = program.WaitForErrorBox(5000);
    ASSERT_NE(box, nullptr) << "no error box";
    std::string text = Program::ErrorBoxText(box);
    EXPECT_EQ(text.compare(0, expected.size(), expected), 0) << text;
    EXPECT_GT(text.size(), expected.size()) << "no reason given";
    EXPECT_EQ(text.back(), '.') << text;

    EXPECT_TRUE(program.Running());
    EXPECT_NE(program.MainWindow(), nullptr);
    EXPECT_TRUE(TicksOn(program)) << "the counter stopped under the error box";
    ASSERT_TRUE(Program::PressOk(box));
    EXPECT_TRUE(TicksOn(program)) << "the counter stopped after the error box";
    EXPECT_TRUE(program.Running());
  }
  held.Release();
  EXPECT_EQ(ReadLog(), old) << "a failed save damaged the log";

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times, GetParam()));
  // The failed close said nothing of how the run ended: what ended it did.
  ExpectTheRunAfter(old, times, times.secondsShown,
                    GetParam() == Ending::Close ? kEndedClosed : kEndedLoggedOff);
}

INSTANTIATE_TEST_SUITE_P(Endings, FailedCloseTest, ::testing::Values(Ending::Close, Ending::LogOff),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return info.param == Ending::Close ? "Close" : "LogOff";
                         });

// ---------------------------------------------------------------------------
// Paths where a run or a setting could be lost.

// Types text into an edit box as a user would, in place of what it holds:
// its window brought to the front, a click into the box, everything
// selected, then the characters. The focus stays in the box, so nothing is
// committed.
void TypeInto(HWND edit, const std::string& text) {
  HWND root = GetAncestor(edit, GA_ROOT);
  SetForegroundWindow(root);
  // The program has taken the activation (a click before that would have
  // its focus moved by the activation).
  auto active = [&] {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(GetWindowThreadProcessId(root, nullptr), &info) &&
           info.hwndActive == root;
  };
  EXPECT_TRUE(e2e::WaitFor(active, 5000));
  Sleep(300);
  if (e2e::FocusIn(edit) != edit) {
    PostMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  }
  ASSERT_TRUE(e2e::WaitFor([&] { return e2e::FocusIn(edit) == edit; }, 5000)) << "no focus in the box";
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(edit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, 5000, &ignored);
  for (char c : text) {
    SendMessageTimeoutA(edit, WM_CHAR, static_cast<unsigned char>(c), 1, SMTO_ABORTIFHUNG, 5000,
                        &ignored);
  }
}

// Opens the options window on its "Program Options" tab, chosen as a click on
// the tab would, and types text into the limit box, where the focus stays.
void OpenLimitBoxAndType(const Program& program, const std::string& text, HWND& limitBox) {
  HWND options = program.OpenOptionsWindow();
  ASSERT_NE(options, nullptr);
  HWND tabs = e2e::ChildOfClass(options, "SysTabControl32");
  ASSERT_NE(tabs, nullptr);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(tabs, TCM_SETCURFOCUS, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  limitBox = e2e::ChildOfClass(options, "Edit");
  ASSERT_NE(limitBox, nullptr);
  ASSERT_TRUE(e2e::WaitFor([&] { return IsWindowVisible(limitBox) != FALSE; }, 5000));
  TypeInto(limitBox, text);
  ASSERT_TRUE(e2e::WaitFor([&] { return EditText(limitBox) == text; }, 5000)) << EditText(limitBox);
}

// One entry written into the log from outside, as another copy of the
// program (a second user logged on at once) would save it: what the file
// holds, and one more run.
Entry AddEntryFromOutside(const std::string& name) {
  RunLog list;
  EXPECT_NO_THROW(LoadLogFile(list, e2e::WindowsLogPath()));
  Entry theirs{"2/2/2002", {name, "10:00:00 AM", "00 Hrs : 5 Mins : 0Sec"}};
  e2e::AddEntry(list, theirs);
  EXPECT_NO_THROW(SaveLogFile(list, e2e::WindowsLogPath(), true));
  return theirs;
}

// The log once it holds count entries, or as it is after timeoutMs: a
// minute save of an emulated build takes seconds. Read once a second, since
// a reader holding the log makes the program's save fail.
std::vector<Entry> LogOnceItHolds(size_t count, DWORD timeoutMs) {
  std::vector<Entry> log = ReadLog();
  for (DWORD waited = 0; log.size() != count && waited < timeoutMs; waited += 1000) {
    Sleep(1000);
    log = ReadLog();
  }
  return log;
}

// A few seconds into the minute that the minutes text shows. (The carry
// shows the minute a moment before the seconds go to 0, and its save comes
// after both.)
bool InTheMinutesStart(const Program& program) {
  int seconds = SecondsShown(program);
  return seconds >= 3 && seconds < 30;
}

int ErrorBoxesOpen(const Program& program) {
  int boxes = 0;
  for (HWND hwnd : program.TopLevelWindows()) {
    if (e2e::ClassOf(hwnd) == "#32770" && e2e::TextOf(hwnd) == "Hourvane" &&
        IsWindowVisible(hwnd)) {
      ++boxes;
    }
  }
  return boxes;
}

// A log-off while a start-up error box is open: the run is recorded with the
// user's options, and the settings are the user's.
TEST_F(RunTest, LogOffDuringAStartUpBoxKeepsTheUsersSettingsAndLog) {
  const std::vector<Entry> old = OldRuns(60);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  e2e::HeldFile held(e2e::WindowsLogPath());
  ASSERT_TRUE(held.Held());

  Program program;
  testkit::WriteFileBytes(program.SettingsPath(),
             "[Transperant]\r\nValue=100\r\n[Settings]\r\nKeepOntop=0\r\n[LogFile]\r\nLimitto=99\r\n");
  RunTimes times;
  HWND box = nullptr;
  ASSERT_NO_FATAL_FAILURE(LaunchToErrorBox(program, times, "the held log", box));
  times.started = e2e::Now();
  held.Release();
  // The box comes once the start has read the log and the settings: the
  // main window shows behind it.
  ASSERT_TRUE(program.WaitForMainWindow(5000));
  EXPECT_TRUE(IsWindowVisible(program.MainWindow()));
  EXPECT_EQ(GetWindowLongA(program.MainWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0)
      << "the settings are in effect";

  times.beforeEnd = e2e::Now();
  program.LogOff();
  ASSERT_TRUE(program.WaitForExit(kExitMs));
  times.exited = e2e::Now();

  const std::string settings = testkit::FileBytes(program.SettingsPath());
  for (const char* line : {"Value=100", "KeepOntop=0", "Limitto=99", "Active=1"}) {
    EXPECT_NE(settings.find(line), std::string::npos) << line << " in\n" << settings;
  }
  std::vector<Entry> log = ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesThenTheRun(log, old, "trimmed by the user's limit, 99"));
  EXPECT_EQ(log.back().date.empty(), false);
}

// While the program runs, another copy writes an entry into the log, and the
// user is half way through typing a new limit: the minute save and the close
// keep the other copy's entries, and the minute save trims by the limit last
// committed, not by the "3" of a "30" being typed.
TEST_F(RunTest, MinuteSaveKeepsAnotherCopysEntryAndIgnoresAHalfTypedLimit) {
  std::vector<Entry> old = OldRuns(30);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  Program program;
  testkit::WriteFileBytes(program.SettingsPath(), "[LogFile]\r\nLimitto=50\r\n");
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));

  HWND limitBox = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenLimitBoxAndType(program, "3", limitBox));
  old.push_back(AddEntryFromOutside("another copy's run"));

  ASSERT_TRUE(program.WaitForLabel(5, "1", 90000)) << "no minute carry";
  std::vector<Entry> during = LogOnceItHolds(old.size() + 1, 20000);
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesThenTheRun(
      during, old, "nothing trimmed, nothing written over; the limit box holds " + EditText(limitBox)));
  EXPECT_EQ(during.back().subItems.at(2), "00 Hrs : 1 Mins : 0Sec");
  EXPECT_EQ(EditText(limitBox), "3") << "still being typed";
  EXPECT_EQ(LogListRows(program), static_cast<int>(old.size())) << "the list shows the file";

  // The close trims by the box as it is, not by the 50 last committed: the
  // user has typed "25", and the oldest runs go so that 24 stay.
  TypeInto(limitBox, "25");
  old.push_back(AddEntryFromOutside("another copy's second run"));
  ASSERT_GT(old.size(), 24u);
  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  std::vector<Entry> log = ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesThenTheRun(log, std::vector<Entry>(old.end() - 24, old.end())));
  EXPECT_GE(RunningSeconds(log.back().subItems.at(2)), 60 + times.secondsShown - 1);
}

// A text field as another writer may leave it: the text, its terminator
// when it is shorter than the field, then what that writer had after it.
std::string WrittenField(const std::string& text, const std::string& after = std::string()) {
  std::string field = text;
  if (field.size() < kLogTextFieldSize) field += '\0';
  field += after;
  field.resize(kLogTextFieldSize, '\0');
  return field;
}

std::string Int32Bytes(int32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
  return bytes;
}

// The Windows log's record area as it is on disk, inflated when the file
// says it is compressed; count gets the header's count. Empty when the file
// is shorter than its header or does not inflate.
std::string RecordArea(int32_t& count) {
  const std::string file = testkit::FileBytes(e2e::WindowsLogPath());
  count = -1;
  if (file.size() < kLogFileHeaderSize) return std::string();
  count = static_cast<int32_t>(static_cast<uint8_t>(file[1]) | static_cast<uint8_t>(file[2]) << 8 |
                               static_cast<uint8_t>(file[3]) << 16 |
                               static_cast<uint32_t>(static_cast<uint8_t>(file[4])) << 24);
  if (file[0] == 0) return file.substr(kLogFileHeaderSize);
  MemoryStream source(std::vector<uint8_t>(file.begin() + kLogFileHeaderSize, file.end()));
  std::string area;
  try {
    DecompressionStream inflated(source);
    char buffer[4096];
    for (size_t n; (n = inflated.Read(buffer, sizeof buffer)) > 0;) area.append(buffer, n);
  } catch (const Exception&) {
    return std::string();
  }
  return area;
}

// An older log written by another writer, with its fields as that writer
// left them: the program writes its records back as they were, byte for
// byte, at each minute save and at the close, with the run's record after
// them.
TEST_F(RunTest, MinuteSaveAndCloseWriteAnOlderLogsRecordsBackByteForByte) {
  // Each record below: its caption, its count and three texts.
  constexpr size_t kLogRecordBytes = kLogItemRecordSize + 3 * kLogTextFieldSize;
  const std::string widest(kLogTextFieldSize, '7');
  const std::vector<std::vector<std::string>> records = {
      // As this program pads its fields.
      {WrittenField("1/2/2001"), WrittenField("9:00:00 AM"), WrittenField("9:30:00 AM"),
       WrittenField("00 Hrs : 30 Mins : 0Sec")},
      // Fields of the whole width, with no terminator.
      {WrittenField(widest), WrittenField("10:00:00 AM"), WrittenField(widest),
       WrittenField("1 Hrs : 0 Mins : 0Sec")},
      // Bytes after the terminators, as a writer that does not clear its
      // fields leaves them.
      {WrittenField("1/3/2001", "left over"), WrittenField("8:00:00 AM", "\x01\x02"),
       WrittenField("8:10:00 AM", "x"), WrittenField("00 Hrs : 10 Mins : 0Sec", "AM")},
  };
  std::string area;
  for (const std::vector<std::string>& fields : records) {
    area += fields[0] + Int32Bytes(static_cast<int32_t>(fields.size() - 1));
    for (size_t i = 1; i < fields.size(); ++i) area += fields[i];
  }
  // Not compressed, as a writer may leave it: the program writes it
  // compressed, the records inflated the same.
  ASSERT_TRUE(testkit::WriteFileBytes(
      e2e::WindowsLogPath(),
      std::string(1, '\0') + Int32Bytes(static_cast<int32_t>(records.size())) + area));
  auto expectOlderRecordsAsTheyWere = [&](const char* when) {
    int32_t count = 0;
    const std::string written = RecordArea(count);
    EXPECT_EQ(count, static_cast<int32_t>(records.size()) + 1) << when;
    ASSERT_GE(written.size(), area.size()) << when;
    for (size_t at = 0; at < area.size(); ++at) {
      ASSERT_EQ(static_cast<int>(static_cast<uint8_t>(written[at])),
                static_cast<int>(static_cast<uint8_t>(area[at])))
          << when << ": byte " << at % kLogRecordBytes << " of older record "
          << at / kLogRecordBytes;
    }
  };

  Program program;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));
  ASSERT_TRUE(program.WaitForLabel(5, "1", 90000)) << "no minute carry";
  ASSERT_EQ(LogOnceItHolds(records.size() + 1, 20000).size(), records.size() + 1)
      << "no minute save";
  ASSERT_NO_FATAL_FAILURE(expectOlderRecordsAsTheyWere("after the minute save"));
  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  ASSERT_NO_FATAL_FAILURE(expectOlderRecordsAsTheyWere("after the close"));
}

// Minute saves that keep failing (the log's place is a folder): the second
// failure is shown once, the third shows nothing, and once the place can be
// written the next minute save puts the run in the log, the box still open.
TEST_F(RunTest, MinuteSavesThatKeepFailingAreShownOnce) {
  const std::string path = e2e::WindowsLogPath();
  ASSERT_TRUE(CreateDirectoryA(path.c_str(), nullptr));
  struct Folder {
    std::string path;
    ~Folder() { RemoveDirectoryA(path.c_str()); }
  } folder{path};

  Program program;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));
  ASSERT_TRUE(program.WaitForLabel(5, "1", 90000)) << "no first minute";
  ASSERT_TRUE(e2e::WaitFor([&] { return InTheMinutesStart(program); }, 10000));
  EXPECT_EQ(program.ErrorBox(), nullptr) << "one failure says nothing";

  ASSERT_TRUE(program.WaitForLabel(5, "2", 90000)) << "no second minute";
  HWND box = program.WaitForErrorBox(10000);
  ASSERT_NE(box, nullptr) << "two failures in a row are not shown";
  const std::string expected = "Cannot create file \"" + path + "\". ";
  std::string text = Program::ErrorBoxText(box);
  EXPECT_EQ(text.compare(0, expected.size(), expected), 0) << text;

  ASSERT_TRUE(program.WaitForLabel(5, "3", 90000)) << "the box stopped the counting";
  ASSERT_TRUE(e2e::WaitFor([&] { return InTheMinutesStart(program); }, 10000));
  EXPECT_EQ(ErrorBoxesOpen(program), 1) << "a further failure is not shown again";

  ASSERT_TRUE(RemoveDirectoryA(path.c_str()));
  ASSERT_TRUE(program.WaitForLabel(5, "4", 90000));
  std::vector<Entry> during = LogOnceItHolds(1, 20000);
  ASSERT_EQ(during.size(), 1u) << "the next save after the place is writable";
  EXPECT_EQ(during[0].subItems.at(2), "00 Hrs : 4 Mins : 0Sec");
  EXPECT_EQ(ErrorBoxesOpen(program), 1);

  ASSERT_TRUE(Program::PressOk(box));
  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  std::vector<Entry> log = ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesThenTheRun(log, {}));
  EXPECT_GE(RunningSeconds(log.back().subItems.at(2)), 240 + times.secondsShown - 1);
}

// Held at start, and damaged when it can be read (three whole entries, a
// header that says five): the three stay, the file is kept aside.
TEST_F(RunTest, LogHeldAtStartAndThenFoundDamagedKeepsWhatCouldBeRead) {
  const std::string path = e2e::WindowsLogPath();
  const std::vector<Entry> old = OldRuns(3);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  std::string damaged = testkit::FileBytes(path);
  damaged[1] = 5;  // the count
  testkit::WriteFileBytes(path, damaged);
  e2e::HeldFile held(path);
  ASSERT_TRUE(held.Held());

  Program program;
  RunTimes times;
  HWND box = nullptr;
  ASSERT_NO_FATAL_FAILURE(LaunchToErrorBox(program, times, "the held log", box));
  held.Release();
  ASSERT_NO_FATAL_FAILURE(AnswerAndCount(program, times, box));

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  EXPECT_EQ(testkit::FileBytes(e2e::LogFileGuard::DamagedCopyPath(0)), damaged) << "byte for byte";
  ExpectTheRunAfter(old, times, times.secondsShown);
}

// A replace cut in half (on FAT32 a delete and then a rename) left only the
// temporary file: the start takes it as the log.
TEST_F(RunTest, LoneTemporaryLogIsTakenAtStart) {
  const std::string path = e2e::WindowsLogPath();
  const std::string temp = path + ".tmp";
  struct Temp {
    std::string path;
    ~Temp() { DeleteFileA(path.c_str()); }
  } cleanup{temp};
  const std::vector<Entry> old = OldRuns(4);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  ASSERT_TRUE(MoveFileA(path.c_str(), temp.c_str()));

  Program program;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));
  EXPECT_EQ(program.ErrorBox(), nullptr);
  EXPECT_EQ(LogListRows(program), static_cast<int>(old.size()));
  EXPECT_EQ(ReadLog(), old) << "renamed into the log's place";

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  ASSERT_NO_FATAL_FAILURE(ExpectTheRunAfter(old, times, times.secondsShown));
  EXPECT_EQ(GetFileAttributesA(temp.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Something of the temporary file's name beside the log, removed afterwards
// whatever it is.
struct BesideTheLog {
  std::string path;
  ~BesideTheLog() {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveDirectoryA(path.c_str());
    } else {
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(path.c_str());
    }
  }
};

// The only copy of the log is the temporary file of a replace cut short,
// held by another program at start: the first minute save, once it is
// released, reads it before writing, and the close keeps it whole.
TEST_F(RunTest, MinuteSaveReadsALoneTemporaryLogHeldAtStart) {
  const std::string path = e2e::WindowsLogPath();
  BesideTheLog temp{path + ".tmp"};
  const std::vector<Entry> old = OldRuns(7);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  ASSERT_TRUE(MoveFileA(path.c_str(), temp.path.c_str()));
  Program program;
  RunTimes times;
  {
    e2e::HeldFile held(temp.path);
    ASSERT_TRUE(held.Held());
    ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));
  }
  ASSERT_TRUE(program.WaitForLabel(5, "1", 90000)) << "no minute carry";
  std::vector<Entry> during = LogOnceItHolds(old.size() + 1, 20000);
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesThenTheRun(during, old, "the seven and the run"));

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  std::vector<Entry> log = ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesThenTheRun(log, old));
  EXPECT_GE(RunningSeconds(log.back().subItems.at(2)), 60 + times.secondsShown - 1);
  EXPECT_EQ(GetFileAttributesA(e2e::LogFileGuard::DamagedCopyPath(0).c_str()),
            INVALID_FILE_ATTRIBUTES);
}

// A damaged lone temporary log, removed by the user after its box: nothing
// is left to keep aside, and the close records the run.
TEST_F(RunTest, DamagedLoneTemporaryLogRemovedAfterItsBoxDoesNotStopTheClose) {
  const std::string path = e2e::WindowsLogPath();
  BesideTheLog temp{path + ".tmp"};
  ASSERT_NO_FATAL_FAILURE(SeedLog(OldRuns(6)));
  std::string damaged = testkit::FileBytes(path);
  damaged.resize(damaged.size() / 2);
  ASSERT_TRUE(DeleteFileA(path.c_str()));
  testkit::WriteFileBytes(temp.path, damaged);
  const std::vector<Entry> read = e2e::ReadUpToTheDamage(temp.path);
  ASSERT_FALSE(read.empty());

  Program program;
  RunTimes times;
  HWND box = nullptr;
  ASSERT_NO_FATAL_FAILURE(LaunchToErrorBox(program, times, "the damaged log", box));
  ASSERT_TRUE(DeleteFileA(temp.path.c_str()));
  ASSERT_NO_FATAL_FAILURE(AnswerAndCount(program, times, box));

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  ExpectTheRunAfter(read, times, times.secondsShown);
}

// Beside a good log, a folder or a read-only file where the save writes its
// temporary file: the close still records the run.
TEST_F(RunTest, LeftoverThatCannotBeWrittenWhereTheTemporaryFileGoesDoesNotStopTheClose) {
  const std::string path = e2e::WindowsLogPath();
  for (bool folder : {true, false}) {
    SCOPED_TRACE(folder ? "a folder" : "a read-only file");
    BesideTheLog temp{path + ".tmp"};
    BesideTheLog second{path + ".tmp.1"};
    const std::vector<Entry> old = OldRuns(3);
    ASSERT_NO_FATAL_FAILURE(SeedLog(old));
    if (folder) {
      ASSERT_TRUE(CreateDirectoryA(temp.path.c_str(), nullptr));
    } else {
      testkit::WriteFileBytes(temp.path, "left over");
      ASSERT_TRUE(SetFileAttributesA(temp.path.c_str(), FILE_ATTRIBUTE_READONLY));
    }

    Program program;
    RunTimes times;
    ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));
    ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
    ASSERT_NO_FATAL_FAILURE(ExpectTheRunAfter(old, times, times.secondsShown));
    EXPECT_EQ(GetFileAttributesA(second.path.c_str()), INVALID_FILE_ATTRIBUTES)
        << "the second name is renamed into place too";
  }
}

// The user copies the log after the first minute save and puts the copy
// back after the second: its older version of the run's entry is the run's,
// and the close leaves one entry for it.
TEST_F(RunTest, MinuteSavesAndACopyPutBackLeaveOneEntryForTheRun) {
  const std::string path = e2e::WindowsLogPath();
  const std::vector<Entry> old = OldRuns(3);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  Program program;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));
  ASSERT_TRUE(program.WaitForLabel(5, "1", 90000)) << "no first minute";
  std::vector<Entry> first = LogOnceItHolds(old.size() + 1, 20000);
  ASSERT_EQ(first.size(), old.size() + 1);
  const std::string copy = testkit::FileBytes(path);
  ASSERT_TRUE(program.WaitForLabel(5, "2", 90000)) << "no second minute";
  ASSERT_TRUE(e2e::WaitFor([&] { return InTheMinutesStart(program); }, 10000));
  ASSERT_TRUE(e2e::WaitFor(
      [&] {
        std::vector<Entry> now = ReadLog();
        return !now.empty() && now.back().subItems.at(2) == "00 Hrs : 2 Mins : 0Sec";
      },
      20000))
      << "no second minute save";
  testkit::WriteFileBytes(path, copy);

  ASSERT_NO_FATAL_FAILURE(EndRun(program, times));
  std::vector<Entry> log = ReadLog();
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesThenTheRun(log, old, "one entry for the run"));
  EXPECT_GE(RunningSeconds(log.back().subItems.at(2)), 120);
}

// A log-off while "2" stands in the limit box on the way to "25": the run is
// recorded with the limit last committed, 20, and so are the settings.
TEST_F(RunTest, LogOffWithALimitBeingTypedTrimsByTheCommittedOne) {
  const std::vector<Entry> old = OldRuns(25);
  ASSERT_NO_FATAL_FAILURE(SeedLog(old));
  Program program;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartAndCount(program, times, 1));
  HWND limitBox = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenLimitBoxAndType(program, "2", limitBox));

  program.LogOff();
  ASSERT_TRUE(program.WaitForExit(kExitMs));
  ASSERT_NO_FATAL_FAILURE(ExpectEntriesThenTheRun(
      ReadLog(), std::vector<Entry>(old.end() - 19, old.end()), "19 of the 25 and the run"));
  const std::string settings = testkit::FileBytes(program.SettingsPath());
  EXPECT_NE(settings.find("Limitto=20\r\n"), std::string::npos) << settings;
}

// A log of 150,000 short records, far more than any copy writes: the window
// shows, the clock line keeps changing through the first minute save, and
// the close takes seconds.
TEST_F(RunTest, MinuteSaveOfAVeryLongLogKeepsTheWindowTicking) {
  constexpr int kRecords = 150000;
  {
    RunLog list;
    for (int i = 0; i < kRecords; ++i) {
      LogItem* item = list.Add();
      item->Caption = std::to_string(1 + (i * 7919) % 28) + "/2/2001";
      item->SubItems.push_back(std::to_string(i));
    }
    list.SortAdded(kRecords);
    ASSERT_NO_THROW(SaveLogFile(list, e2e::WindowsLogPath(), true));
  }
  Program program;
  RunTimes times;
  ASSERT_NO_FATAL_FAILURE(StartRun(program, times, 120000));
  ASSERT_TRUE(TicksOn(program));
  // Through the first minute save (in the seconds after the carry) the
  // clock line changes every second or so.
  ASSERT_TRUE(program.WaitForLabel(5, "1", 90000)) << "no minute carry";
  std::string clock = program.LabelText(1);
  DWORD changed = GetTickCount();
  DWORD longest = 0;
  for (DWORD start = GetTickCount(); GetTickCount() - start < 10000;) {
    Sleep(50);
    std::string now = program.LabelText(1);
    if (now != clock) {
      longest = std::max(longest, GetTickCount() - changed);
      changed = GetTickCount();
      clock = now;
    }
  }
  longest = std::max(longest, GetTickCount() - changed);
  std::printf("the clock line's longest stand-still through the minute save: %lu ms\n",
              static_cast<unsigned long>(longest));
  EXPECT_LT(longest, 2500u) << "the clock line stood still for " << longest << " ms";
  std::vector<Entry> during = LogOnceItHolds(20, 30000);
  ASSERT_EQ(during.size(), 20u) << "trimmed by the limit, 20";

  DWORD closing = GetTickCount();
  program.Close();
  ASSERT_TRUE(program.WaitForExit(20000)) << "the close takes more than 20 s";
  std::printf("the close: %lu ms\n", static_cast<unsigned long>(GetTickCount() - closing));
  EXPECT_LT(GetTickCount() - closing, 10000u);
  EXPECT_EQ(ReadLog().size(), 20u);
}

}  // namespace
