// Faults from outside: a save killed half-way, a log another program holds
// open at start-up, odd settings. Nothing of the user's may be lost.
#include <gtest/gtest.h>

#include <cstdlib>

#include "log/LogFile.h"
#include "WineTestSupport.h"

namespace {

const char kChildPath[] = "HV_SAVE_LOOP_PATH";
const char kReadyEvent[] = "HourvaneTestSaveLoopReady";

void Fill(RunLog& list, int count, const std::string& tag) {
  list.Clear();
  for (int i = 0; i < count; ++i) {
    LogItem* item = list.Add();
    list.SetCaption(item, tag + std::to_string(1000 + i));
    list.AddSubItem(item, "08:00:00");
    list.AddSubItem(item, "17:00:00");
    list.AddSubItem(item, std::to_string(rand()) + " Hrs : 0 Mins : 0Sec");
  }
}

}  // namespace

// The child of SaveKilledHalfWayLeavesAWholeLog (the test program started
// again with HV_SAVE_LOOP_PATH set): saves logs of two sizes over and over
// until it is killed. Called by the test entry before the tests.
bool RunSaveLoopIfAsked() {
  char path[MAX_PATH];
  if (GetEnvironmentVariableA(kChildPath, path, MAX_PATH) == 0) return false;
  RunLog small, large;
  Fill(small, 3, "A");
  Fill(large, 99, "B");
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, kReadyEvent);
  for (unsigned n = 0;; ++n) {
    SaveLogFile(n % 2 ? large : small, path, true);
    if (n == 1 && ready != nullptr) SetEvent(ready);
  }
}

namespace {

TEST(Faults, SaveKilledHalfWayLeavesAWholeLog) {
  char buffer[MAX_PATH];
  GetTempPathA(MAX_PATH, buffer);
  std::string path = std::string(buffer) + "hv-killed.tlf";
  SetEnvironmentVariableA(kChildPath, path.c_str());
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command = std::string("\"") + self + "\"";
  int seen[2] = {0, 0};
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, kReadyEvent);
  // At least 8 rounds, and more (up to 40) until kills have left both sizes:
  // kills that all land at one point of the loop would check one case only.
  int round = 0;
  for (; round < 8 || ((seen[0] == 0 || seen[1] == 0) && round < 40); ++round) {
    ResetEvent(ready);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                               nullptr, nullptr, &si, &pi));
    // Killed at a different moment of its saving each round.
    ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
    Sleep(static_cast<DWORD>(11 * (round % 8) + round / 8));
    TerminateProcess(pi.hProcess, 9);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    RunLog back;
    ASSERT_TRUE(LoadLogFile(back, path));
    ASSERT_TRUE(back.Count() == 3 || back.Count() == 99) << "round " << round << ": "
                                                         << back.Count();
    ++seen[back.Count() == 99];
  }
  EXPECT_GT(seen[0], 0) << "no kill left the small log, in " << round << " rounds";
  EXPECT_GT(seen[1], 0) << "no kill left the large log, in " << round << " rounds";
  CloseHandle(ready);
  SetEnvironmentVariableA(kChildPath, nullptr);
  DeleteFileA(path.c_str());
  DeleteFileA((path + ".tmp").c_str());
}

TEST(Faults, LogHeldOpenAtStartIsShownAndTheSettingsStillCount) {
  ProgramFixture program;
  {
    RunLog seed;
    Fill(seed, 2, "C");
    ASSERT_TRUE(SaveLogFile(seed, program.logPath, true));
  }
  program.WriteSettingsFile("[LogFile]\r\nLimitto=33\r\n[Settings]\r\nTaskbar=1\r\n");
  HANDLE holder = CreateFileA(program.logPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  program.Start();
  CloseHandle(holder);
  ASSERT_EQ(program.errors.size(), 1u);
  EXPECT_EQ(program.errors[0].rfind("Cannot open file \"" + program.logPath + "\". ", 0), 0u)
      << program.errors[0];
  EXPECT_EQ(program.instance->Log().Count(), 0u) << "the list is left as it was";
  EXPECT_EQ(program.options->limitText, "33");
  EXPECT_TRUE(program.options->hideTaskbar);

  // The minute's save reads the log it could not read at start; the list,
  // made later, shows it.
  program.TickSeconds(60);
  EXPECT_EQ(program.instance->Log().Count(), 2u);
  EXPECT_FALSE(program.optionsWindow->ControlsMade());
  OptionsWindow::Controls* c = program.OpenOptionsWindow();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->logList.RowCount(), 2);
  EXPECT_EQ(c->logList.Cell(0, 0), "C1000");
  EXPECT_EQ(c->limitBox.Text(), "33");
  EXPECT_TRUE(c->hideTaskbar.Checked());
}

TEST(Faults, SettingsFullOfOddValuesStartWithinRange) {
  ProgramFixture program;
  program.WriteSettingsFile(
      "[Transperant]\r\nAlways=yes\r\nActive=0\r\nNever=-1\r\nValue=99999999999\r\n"
      "[Settings]\r\nStartup=\r\nKeepOntop=0x\r\nTaskbar=$0\r\n"
      "[LogFile]\r\nLimitto=-2147483648\r\n[Transperant]\r\nValue=12\r\n");
  program.Start();
  // The level out of 32 bits: not a number, the default.
  const std::string read =
      "Always=0 Active=0 Never=1 Value=175 Startup=0 KeepOntop=1 Taskbar=0 Limitto=20";
  EXPECT_EQ(OptionsText(*program.options), read);
  EXPECT_TRUE(program.errors.empty());
  OptionsWindow::Controls* c = program.OpenOptionsWindow();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ShownOptionsText(*c), read);
}

}  // namespace
