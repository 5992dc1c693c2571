// The system's power notices as the program hears them, on the clock an XP
// machine has (the tick count less the suspended spans): a suspend saves the
// run and ends the history's piece, a resume leaves the sleep out, and so
// does XP's resume after a critical suspend, which comes with no suspend.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ExactRecord.h"
#include "log/HistoryFile.h"
#include "log/LogFile.h"
#include "platform/win32/FileStream.h"
#include "WineTestSupport.h"

namespace {

uint32_t fakeTicks = 1000;
uint32_t FakeTicks() { return fakeTicks; }

std::vector<HistoryRow> HistoryRows(const std::string& path) {
  std::vector<HistoryRow> rows;
  if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return rows;
  std::unique_ptr<FileStream> file = FileStream::OpenRead(path);
  HistoryReader reader(*file);
  HistoryRow row;
  while (reader.Next(row)) rows.push_back(row);
  return rows;
}

TEST(ProgramPower, SuspendAndResumesOnTheTickCountsClock) {
  fakeTicks = 1000;
  TickCountClock ticks(&FakeTicks);
  ProgramFixture program;
  program.environment.elapsedClock = [&ticks]() -> ElapsedClock& { return ticks; };
  program.Start();
  auto second = [&] {
    fakeTicks += 1000;
    program.mainWindow->Tick();
  };
  auto power = [&](WPARAM event) {
    SendMessageA(program.app->Handle(), WM_POWERBROADCAST, event, 0);
  };
  program.mainWindow->Tick();  // the first second
  for (int i = 0; i < 4; ++i) second();
  ASSERT_EQ(program.mainWindow->secondsText.Caption(), "5");

  // Before the sleep: the run saved as a minute save saves it, and the
  // history's piece ended.
  power(PBT_APMSUSPEND);
  RunLog saved;
  ASSERT_TRUE(LoadLogFile(saved, program.logPath)) << "no save at the suspend";
  ASSERT_EQ(saved.Count(), 1u);
  EXPECT_EQ(saved.Item(0).SubItems[2], "00 Hrs : 00 Mins : 5Sec");
  EXPECT_EQ(saved.Item(0).SubItems[kEndedSubItem], kEndedCutShort);
  std::vector<HistoryRow> rows = HistoryRows(program.historyPath);
  ASSERT_EQ(rows.size(), 1u) << "the piece before the sleep";
  EXPECT_EQ(rows[0].seconds, 5);

  // An hour's sleep the tick count went on through, then the resume: left out.
  fakeTicks += 3600000;
  power(PBT_APMRESUMEAUTOMATIC);
  power(PBT_APMRESUMESUSPEND);
  second();
  EXPECT_EQ(program.mainWindow->minutesText.Caption(), "00");
  EXPECT_EQ(program.mainWindow->secondsText.Caption(), "6");

  // XP's resume after a critical suspend: no suspend came, the sleep is left
  // out all the same.
  fakeTicks += 3600000;
  power(PBT_APMRESUMECRITICAL);
  second();
  EXPECT_EQ(program.mainWindow->hoursText.Caption(), "00");
  EXPECT_EQ(program.mainWindow->secondsText.Caption(), "7");

  // The close: the history holds the run's seconds as the log does, once.
  SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
  RunLog log;
  ASSERT_TRUE(LoadLogFile(log, program.logPath));
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Item(0).SubItems[2], "00 Hrs : 00 Mins : 7Sec");
  rows = HistoryRows(program.historyPath);
  ASSERT_GE(rows.size(), 2u);
  int seconds = 0;
  for (const HistoryRow& row : rows) seconds += row.seconds;
  EXPECT_EQ(seconds, 7);
  EXPECT_STREQ(rows.back().ended, kEndedClosed);
  EXPECT_TRUE(program.errors.empty()) << program.errors[0];
}

}  // namespace
