// The counter, run start and the close sequence.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include <stdlib.h>
#include <cstdio>
#include <unistd.h>

#include <string>
#include <vector>

#include "MemoryFileSystem.h"
#include "core/ExactRecord.h"
#include "core/Options.h"
#include "core/RunCounter.h"
#include "core/RunRecorder.h"
#include "core/RunStart.h"
#include "log/LogFile.h"
#include "platform/Exception.h"

namespace {

struct Labels : CounterLabels {
  std::string h = "00", m = "00", s = "00";  // as the main window shows them at first
  std::string HoursText() const override { return h; }
  std::string MinutesText() const override { return m; }
  std::string SecondsText() const override { return s; }
  void SetHoursText(const std::string& t) override { h = t; }
  void SetMinutesText(const std::string& t) override { m = t; }
  void SetSecondsText(const std::string& t) override { s = t; }
};

struct FixedClock : Clock {
  std::string date = "2026-12-16";
  std::string time = "09:00:00";
  std::string ShortDateText() override { return date; }
  std::string LongTimeText() override { return time; }
  LocalTime now{2026, 12, 16, 9, 0, 0, 60};
  LocalTime Now() override { return now; }
};

struct Window : MainWindowLook {
  int level = -1;
  bool transparent = false, onTop = false, buttonShown = true;
  int calls = 0;
  void SetTransparent(bool on) override { transparent = on; ++calls; }
  void SetTransparencyLevel(int l) override { level = l; ++calls; }
  void SetStayOnTop(bool on) override { onTop = on; ++calls; }
  void HideTaskbarButton() override { buttonShown = false; ++calls; }
  void ShowTaskbarButton() override { buttonShown = true; ++calls; }
};

TEST(Counter, TextsAfterTicks) {
  struct Case {
    int ticks;
    const char *h, *m, *s, *running;
  } cases[] = {
      {0, "00", "00", "00", "00 Hrs : 00 Mins : 00Sec"},
      {1, "00", "00", "1", "00 Hrs : 00 Mins : 1Sec"},
      {59, "00", "00", "59", "00 Hrs : 00 Mins : 59Sec"},
      {60, "00", "1", "0", "00 Hrs : 1 Mins : 0Sec"},
      {61, "00", "1", "1", "00 Hrs : 1 Mins : 1Sec"},
      {125, "00", "2", "5", "00 Hrs : 2 Mins : 5Sec"},
      {3599, "00", "59", "59", "00 Hrs : 59 Mins : 59Sec"},
      {3600, "1", "0", "0", "1 Hrs : 0 Mins : 0Sec"},
      {3725, "1", "2", "5", "1 Hrs : 2 Mins : 5Sec"},
      {100 * 3600 + 1, "100", "0", "1", "100 Hrs : 0 Mins : 1Sec"},
  };
  for (const Case& c : cases) {
    RunCounter counter;
    Labels labels;
    for (int i = 0; i < c.ticks; ++i) CountTick(counter, labels);
    EXPECT_EQ(labels.h, c.h) << c.ticks;
    EXPECT_EQ(labels.m, c.m) << c.ticks;
    EXPECT_EQ(labels.s, c.s) << c.ticks;
    EXPECT_EQ(RunningTimeText(labels), c.running) << c.ticks;
  }
}

TEST(RunStart, CapturesLevelDateTimeAndFolder) {
  Window window;
  FixedClock clock;
  RunStart run;
  StartRun(window, clock, [] { return std::string("C:\\WINDOWS"); }, run);
  EXPECT_EQ(window.level, 175);
  EXPECT_EQ(run.date, "2026-12-16");
  EXPECT_EQ(run.time, "09:00:00");
  EXPECT_EQ(run.logFolder, "C:\\WINDOWS\\");
  EXPECT_EQ(LogFilePath(run), "C:\\WINDOWS\\timelg.tlf");
}

TEST(RunStart, NoWindowsFolderKeepsDateAndTimeAndLeavesFolderEmpty) {
  Window window;
  FixedClock clock;
  RunStart run;
  EXPECT_THROW(StartRun(window, clock, []() -> std::string { throw SystemError("denied"); }, run),
               SystemError);
  EXPECT_EQ(run.date, "2026-12-16");
  EXPECT_EQ(run.time, "09:00:00");
  EXPECT_EQ(run.logFolder, "");
  EXPECT_EQ(LogFilePath(run), "timelg.tlf");
}

// The real file system in a temporary folder, with a switch that makes the
// next saves fail as a locked or unwritable log would.
class Folder : public FileSystem {
 public:
  Folder() {
    char pattern[] = "/tmp/hv-run-XXXXXX";
    path_ = mkdtemp(pattern);
    path_ += "/";
  }
  ~Folder() override {
    std::string command = "rm -rf '" + path_ + "'";
    if (system(command.c_str()) != 0) {
    }
  }
  const std::string& Path() const { return path_; }
  bool failSaves = false;

  bool FileExists(const std::string& p) override { return DefaultFileSystem().FileExists(p); }
  std::unique_ptr<Stream> OpenRead(const std::string& p) override {
    return DefaultFileSystem().OpenRead(p);
  }
  std::unique_ptr<ReplacementFile> CreateReplacement(const std::string& p) override {
    if (failSaves) throw FileCreateError(FCreateErrorText(p, "Access denied."));
    return DefaultFileSystem().CreateReplacement(p);
  }
  bool CopyToNew(const std::string& from, const std::string& to) override {
    return DefaultFileSystem().CopyToNew(from, to);
  }
  FileStamp Stamp(const std::string& p) override { return DefaultFileSystem().Stamp(p); }
  bool MoveToNew(const std::string& from, const std::string& to) override {
    return DefaultFileSystem().MoveToNew(from, to);
  }
  std::unique_ptr<Stream> OpenAppend(const std::string& p) override {
    return DefaultFileSystem().OpenAppend(p);
  }

 private:
  std::string path_;
};

struct CloseFixture : ::testing::Test {
  Folder folder;
  FixedClock clock;
  Options options;
  RunStart run;
  RunLog log;
  RunRecorder recorder;
  int settingsWrites = 0;
  bool failSettings = false;

  void SetUp() override {
    run.date = "2026-12-16";
    run.time = "09:00:00";
    run.logFolder = folder.Path();
    run.moment = {2026, 12, 16, 9, 0, 0, 60};
  }
  // The clock at the stop: the text, and the moment it shows on the start's day.
  void StopAt(const std::string& stopped) {
    clock.time = stopped;
    int h = 0, m = 0, sec = 0;
    if (std::sscanf(stopped.c_str(), "%d:%d:%d", &h, &m, &sec) == 3) {
      clock.now = {2026, 12, 16, h, m, sec, 60};
    }
  }
  // The seconds a running-time text says; 0 for the tests' own texts.
  static int64_t SecondsOf(const std::string& running) {
    int h = 0, m = 0, sec = 0;
    if (std::sscanf(running.c_str(), "%d Hrs : %d Mins : %dSec", &h, &m, &sec) != 3) return 0;
    return (h * 60 + m) * 60 + sec;
  }
  // Entries whose captions sort against their age: the oldest sort last.
  void Seed(int count) {
    for (int i = 0; i < count; ++i) {
      LogItem* item = log.Add();
      log.SetCaption(item, "2026-11-" + std::to_string(60 - i));
      log.AddSubItem(item, "age " + std::to_string(i));
    }
  }
  void Close(const std::string& stopped, const std::string& running,
             const char* ended = kEndedClosed) {
    StopAt(stopped);
    recorder.Record(log, options.Limit(), run, running, SecondsOf(running), ended, clock, [this] {
      if (failSettings) throw IniFileError("Unable to write to settings.ini");
      ++settingsWrites;
    }, folder);
  }
  void SaveProgress(const std::string& now, const std::string& running) {
    StopAt(now);
    recorder.SaveProgress(log, options.committedLimit, run, running, SecondsOf(running), clock,
                          folder);
  }
  std::vector<const LogItem*> Saved(RunLog& into) {
    EXPECT_TRUE(LoadLogFile(into, LogFilePath(run)));
    return into.AgeOrder();
  }
  std::string SavedBytes() {
    std::unique_ptr<Stream> in = folder.OpenRead(LogFilePath(run));
    std::string bytes(static_cast<size_t>(in->Size()), '\0');
    in->ReadBuffer(&bytes[0], bytes.size());
    return bytes;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (size_t i = 0; i < log.Count(); ++i) captions.push_back(log.Item(i).Caption);
    return captions;
  }
};

TEST_F(CloseFixture, FirstRunWritesOneEntryAndTheSettings) {
  Close("17:30:00", "8 Hrs : 30 Mins : 0Sec");
  RunLog saved;
  auto items = Saved(saved);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->Caption, "2026-12-16");
  EXPECT_EQ(items[0]->SubItems,
            (std::vector<std::string>{"09:00:00", "17:30:00", "8 Hrs : 30 Mins : 0Sec", "Closed",
                                      "2026-12-16T09:00:00+01:00 2026-12-16T17:30:00+01:00 30600"}));
  EXPECT_EQ(settingsWrites, 1);
  EXPECT_TRUE(recorder.Recorded());
}

TEST_F(CloseFixture, FullLogDropsItsOldestRuns) {
  struct Case {
    int seeded;
    size_t kept;           // seeded entries that survive
    const char* oldestKept;
  } cases[] = {{25, 19, "age 6"}, {20, 19, "age 1"}, {19, 19, "age 0"}, {3, 3, "age 0"}};
  for (const Case& c : cases) {
    log.Clear();
    recorder = RunRecorder();
    std::remove(LogFilePath(run).c_str());  // each case a first run
    Seed(c.seeded);
    Close("17:30:00", "1 Hrs : 0 Mins : 0Sec");
    RunLog saved;
    auto items = Saved(saved);
    ASSERT_EQ(items.size(), c.kept + 1) << c.seeded;
    EXPECT_EQ(items.front()->SubItems[0], c.oldestKept) << c.seeded;
    EXPECT_EQ(items.back()->Caption, "2026-12-16") << "the run is the newest";
    EXPECT_EQ(saved.Count(), log.Count());
  }
}

TEST_F(CloseFixture, LimitBelowOneCountsAsTheMinimum) {
  Seed(25);
  options.limitText = "0";
  Close("17:30:00", "x");
  EXPECT_EQ(log.Count(), 20u);
  options.limitText = "-7";
  recorder = RunRecorder();
  Close("17:31:00", "y");
  EXPECT_EQ(log.Count(), 20u);
}

TEST_F(CloseFixture, UncommittedLimitIsUsedAsTyped) {
  Seed(10);
  options.limitText = "5";
  Close("17:30:00", "x");
  EXPECT_EQ(log.Count(), 5u);
}

TEST_F(CloseFixture, FailedSaveRetriedKeepsOneEntryPerRun) {
  Seed(20);
  folder.failSaves = true;
  EXPECT_THROW(Close("17:30:00", "first"), FileCreateError);
  EXPECT_FALSE(recorder.Recorded());
  EXPECT_EQ(settingsWrites, 0) << "an error stops the remaining steps";
  EXPECT_THROW(Close("17:31:00", "second"), FileCreateError);
  folder.failSaves = false;
  Close("17:32:00", "third");

  RunLog saved;
  auto items = Saved(saved);
  ASSERT_EQ(items.size(), 20u) << "19 old runs and this one, not one per attempt";
  int runs = 0;
  for (const LogItem* item : items) {
    if (item->Caption == "2026-12-16") {
      ++runs;
      EXPECT_EQ(item->SubItems[1], "17:32:00");
      EXPECT_EQ(item->SubItems[2], "third");
    }
  }
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(items.front()->SubItems[0], "age 1") << "only the oldest went";
}

TEST_F(CloseFixture, FailedSettingsWriteAfterSaveIsRetriedWithOneEntry) {
  failSettings = true;
  EXPECT_THROW(Close("17:30:00", "first"), IniFileError);
  {
    RunLog saved;
    ASSERT_EQ(Saved(saved).size(), 1u) << "the log was saved before the settings failed";
  }
  failSettings = false;
  Close("17:45:00", "second");
  RunLog saved;
  auto items = Saved(saved);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->SubItems[1], "17:45:00");
  EXPECT_EQ(settingsWrites, 1);
}

TEST_F(CloseFixture, RunAcrossMidnightIsRecordedUnderItsStartDate) {
  clock.date = "2026-12-17";
  Close("00:10:00", "15 Hrs : 10 Mins : 0Sec");
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Item(0).Caption, "2026-12-16");
  EXPECT_EQ(log.Item(0).SubItems[1], "00:10:00");
}

// A minute save writes the file the close would write at that moment, byte
// for byte, and leaves the list as it was.
TEST_F(CloseFixture, MinuteSaveWritesWhatTheCloseWouldAndLeavesTheList) {
  struct Case {
    const char* name;
    int seeded;
    const char* limit;
    bool failedCloseBefore;  // a close failed earlier, its entry is in the list
  } cases[] = {
      {"short log", 3, "20", false},
      {"full log", 25, "20", false},
      {"limit committed from a typed 5", 10, "5", false},
      {"after a failed close", 20, "20", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LogItem> closed, saved;
    auto savedItems = [this] {
      RunLog into;
      std::vector<LogItem> items;
      for (const LogItem* item : Saved(into)) items.push_back(*item);
      return items;
    };
    for (bool minuteSave : {false, true}) {
      log.Clear();
      recorder = RunRecorder();
      std::remove(LogFilePath(run).c_str());
      Seed(c.seeded);
      options.limitText = c.limit;
      options.CommitLimit();
      if (c.failedCloseBefore) {
        folder.failSaves = true;
        EXPECT_THROW(Close("10:00:00", "earlier"), FileCreateError);
        folder.failSaves = false;
      }
      std::vector<std::string> before = Captions();
      if (minuteSave) {
        SaveProgress("11:00:00", "2 Hrs : 0 Mins : 0Sec");
        EXPECT_EQ(Captions(), before) << "the list is neither trimmed nor given the run";
        EXPECT_EQ(settingsWrites, 0);
        EXPECT_FALSE(recorder.Recorded());
        saved = savedItems();
      } else {
        Close("11:00:00", "2 Hrs : 0 Mins : 0Sec");
        closed = savedItems();
        settingsWrites = 0;
      }
    }
    // The same log, but that the minute's entry says the run was cut short.
    ASSERT_EQ(saved.size(), closed.size());
    ASSERT_EQ(saved.back().SubItems.size(), 5u);
    EXPECT_EQ(saved.back().SubItems[kEndedSubItem], "Cut short");
    EXPECT_EQ(closed.back().SubItems[kEndedSubItem], "Closed");
    saved.back().SubItems[kEndedSubItem] = kEndedClosed;
    for (size_t i = 0; i < saved.size(); ++i) {
      EXPECT_EQ(saved[i].Caption, closed[i].Caption) << i;
      EXPECT_EQ(saved[i].SubItems, closed[i].SubItems) << i;
    }
  }
}

TEST_F(CloseFixture, CloseAfterMinuteSavesReplacesTheirEntry) {
  Seed(25);
  SaveProgress("10:00:00", "00 Hrs : 1 Mins : 0Sec");
  // The limit raised after a minute save: the close keeps what it allows.
  options.SetLimit(40);
  SaveProgress("10:01:00", "00 Hrs : 2 Mins : 0Sec");
  Close("10:01:30", "00 Hrs : 2 Mins : 30Sec");
  RunLog saved;
  auto items = Saved(saved);
  ASSERT_EQ(items.size(), 26u) << "every old run and one entry for this run";
  EXPECT_EQ(items.front()->SubItems[0], "age 0");
  EXPECT_EQ(items.back()->SubItems,
            (std::vector<std::string>{"09:00:00", "10:01:30", "00 Hrs : 2 Mins : 30Sec", "Closed",
                                      "2026-12-16T09:00:00+01:00 2026-12-16T10:01:30+01:00 150"}));

  // Recorded: a carry that still comes before the program ends writes nothing.
  SaveProgress("10:02:00", "00 Hrs : 3 Mins : 0Sec");
  RunLog again;
  EXPECT_EQ(Saved(again).back()->SubItems[1], "10:01:30");
}

// Each way a run ends, in the entry's fourth sub-item, and its exact record.
TEST_F(CloseFixture, EntrySaysHowTheRunEndedWithItsExactRecord) {
  struct Case {
    const char* ended;
    bool minuteSave;
  } cases[] = {{kEndedClosed, false}, {kEndedLoggedOff, false}, {kEndedShutDown, false},
               {kEndedCutShort, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ended);
    log.Clear();
    recorder = RunRecorder();
    std::remove(LogFilePath(run).c_str());
    if (c.minuteSave) {
      SaveProgress("10:05:03", "1 Hrs : 5 Mins : 3Sec");
    } else {
      Close("10:05:03", "1 Hrs : 5 Mins : 3Sec", c.ended);
    }
    RunLog saved;
    auto items = Saved(saved);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0]->SubItems.size(), 5u);
    EXPECT_EQ(items[0]->SubItems[kEndedSubItem], c.ended);
    ExactRecord record{};
    ASSERT_TRUE(ParseExactRecord(items[0]->SubItems[kExactRecordSubItem], record));
    EXPECT_EQ(record.runningSeconds, 3903);
    EXPECT_EQ(UtcSeconds(record.stop) - UtcSeconds(record.start), 3903);
  }
}

// An older log's entries (three sub-items, or other counts) stay as they
// were read: only this run's entry has the new ones.
TEST_F(CloseFixture, OlderEntriesAreWrittenBackAsTheyWere) {
  RunLog old;
  const std::vector<std::vector<std::string>> olds = {
      {"12/1/2025", "8:00:01 AM", "5:00:00 PM", "8 Hrs : 59 Mins : 59Sec"},
      {"12/2/2025", "9:00:00 AM", "9:30:00 AM", "00 Hrs : 30 Mins : 0Sec"},
      {"12/3/2025", "10:00:00 AM"},
      {"12/4/2025", "1:00:00 PM", "2:00:00 PM", "1 Hrs : 0 Mins : 0Sec", "a later reader's"}};
  for (const auto& texts : olds) {
    LogItem* item = old.Add();
    old.SetCaption(item, texts[0]);
    for (size_t i = 1; i < texts.size(); ++i) old.AddSubItem(item, texts[i]);
  }
  MemoryStream oldBytes;
  ASSERT_TRUE(SaveLogStream(old, &oldBytes, false));
  ASSERT_TRUE(SaveLogFile(old, LogFilePath(run), true, folder));
  recorder.LoadLog(log, LogFilePath(run), folder);
  SaveProgress("09:01:00", "00 Hrs : 1 Mins : 0Sec");
  Close("09:01:30", "00 Hrs : 1 Mins : 30Sec");

  RunLog saved;
  auto items = Saved(saved);
  ASSERT_EQ(items.size(), olds.size() + 1);
  EXPECT_EQ(items.back()->SubItems.size(), 5u);
  RunLog back;
  for (size_t i = 0; i < olds.size(); ++i) {
    LogItem* item = back.Add();
    back.SetCaption(item, items[i]->Caption);
    for (const std::string& text : items[i]->SubItems) back.AddSubItem(item, text);
  }
  MemoryStream backBytes;
  ASSERT_TRUE(SaveLogStream(back, &backBytes, false));
  EXPECT_EQ(backBytes.Bytes(), oldBytes.Bytes()) << "the older entries byte for byte";
}

TEST_F(CloseFixture, FailedMinuteSaveRaisesAndKeepsTheLog) {
  Seed(2);
  SaveProgress("10:00:00", "00 Hrs : 1 Mins : 0Sec");
  folder.failSaves = true;
  EXPECT_THROW(SaveProgress("10:01:00", "00 Hrs : 2 Mins : 0Sec"), FileCreateError);
  folder.failSaves = false;
  RunLog saved;
  auto items = Saved(saved);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items.back()->SubItems[1], "10:00:00") << "the last whole save stays";
  EXPECT_EQ(log.Count(), 2u);
}

TEST(Counter, TickReportsEachMinuteCarry) {
  RunCounter counter;
  Labels labels;
  std::vector<int> carries;
  for (int tick = 1; tick <= 3 * 3600 + 5; ++tick) {
    if (CountTick(counter, labels)) carries.push_back(tick);
  }
  ASSERT_EQ(carries.size(), 180u);
  for (size_t i = 0; i < carries.size(); ++i) EXPECT_EQ(carries[i], 60 * static_cast<int>(i + 1));
}

// The carries as the labels show them: a text changes only when its field
// does, and nothing goes back.
TEST(Counter, CountToKeepsTheCarriesAndNeverGoesBack) {
  RunCounter counter;
  Labels labels;
  EXPECT_FALSE(CountTo(counter, labels, 59));
  EXPECT_EQ(labels.m, "00") << "no minute yet: the design text stays";
  labels.h = "untouched";
  EXPECT_TRUE(CountTo(counter, labels, 61));
  EXPECT_EQ(labels.m, "1");
  EXPECT_EQ(labels.h, "untouched") << "no hour carried";
  EXPECT_FALSE(CountTo(counter, labels, 30));
  EXPECT_EQ(labels.s, "1") << "never back";
  EXPECT_TRUE(CountTo(counter, labels, 2 * 3600 + 5));
  EXPECT_EQ(labels.h, "2");
  EXPECT_EQ(labels.m, "0");
  EXPECT_EQ(labels.s, "5");
  EXPECT_EQ(counter.TotalSeconds(), 2 * 3600 + 5);
  EXPECT_EQ(RunningTimeText(labels), "2 Hrs : 0 Mins : 5Sec");
}

uint32_t fakeTickCount = 0;
uint32_t FakeTickCount() { return fakeTickCount; }

// The tick count's clock: its wrap, and the spans between a suspend and the
// resume after it left out whether the tick count went on meanwhile or not.
TEST(TickCountClock, WrapsAndLeavesOutSuspendedSpans) {
  struct Step {
    char what;  // 'a' advance the tick count, 's' suspend, 'r' resume, 'c' a resume unannounced
    uint32_t by;
    int64_t expected;  // the clock's reading after the step; -1: not read
  };
  struct Case {
    const char* what;
    uint32_t start;
    std::vector<Step> steps;
  } cases[] = {
      {"plain", 1000, {{'a', 1500, 1500}, {'a', 0, 1500}, {'a', 1, 1501}}},
      {"across the wrap", 0xFFFFFC18u, {{'a', 500, 500}, {'a', 1000, 1500}, {'a', 3000, 4500}}},
      {"a sleep the tick count went on through", 10,
       {{'a', 2000, 2000}, {'s', 0, 2000}, {'a', 3600000, 2000}, {'r', 0, 2000},
        {'a', 1000, 3000}}},
      {"a sleep the tick count stood still through", 10,
       {{'a', 2000, 2000}, {'s', 0, 2000}, {'r', 0, 2000}, {'a', 1000, 3000}}},
      {"both resume notices, ticks between them count", 10,
       {{'a', 100, 100}, {'s', 0, 100}, {'a', 50000, 100}, {'r', 0, 100}, {'a', 40, 140},
        {'r', 0, 140}, {'a', 60, 200}}},
      {"a resume without a suspend leaves nothing out", 10,
       {{'a', 100, 100}, {'r', 0, 100}, {'a', 100, 200}}},
      {"a critical resume, with no suspend before it, leaves out the sleep", 10,
       {{'a', 100, 100}, {'a', 3600000, -1}, {'c', 0, 100}, {'a', 1000, 1100}}},
      {"a suspend no resume follows ends once a reading finds the computer awake", 10,
       {{'a', 100, 100}, {'s', 0, 100}, {'a', 1000, 100},
        {'a', TickCountClock::kAwakeAfterMs, 100}, {'a', 500, 600}}},
      {"a sleep across the wrap", 0xFFFFFF00u,
       {{'a', 0x80, 0x80}, {'s', 0, 0x80}, {'a', 0x1000, 0x80}, {'r', 0, 0x80},
        {'a', 0x20, 0xA0}}},
  };
  for (const Case& c : cases) {
    fakeTickCount = c.start;
    TickCountClock clock(&FakeTickCount);
    EXPECT_EQ(clock.Milliseconds(), 0) << c.what;
    int step = 0;
    for (const Step& s : c.steps) {
      ++step;
      if (s.what == 'a') fakeTickCount += s.by;
      if (s.what == 's') clock.Suspending();
      if (s.what == 'r' || s.what == 'c') clock.Resumed(s.what == 'c');
      if (s.expected >= 0) EXPECT_EQ(clock.Milliseconds(), s.expected) << c.what << ", step " << step;
    }
  }
}

// A log the start could not read, and the saves after it: the file is loaded
// again first, so nothing in it is lost.
struct UnreadLogFixture : ::testing::Test {
  MemoryFileSystem fs;
  FixedClock clock;
  Options options;
  RunStart run{"2026-12-16", "09:00:00", "C:\\WINDOWS\\"};
  const std::string path = "C:\\WINDOWS\\timelg.tlf";
  RunLog log;
  RunRecorder recorder;

  // Old runs as another day's program saved them: "day 0" is the oldest.
  static std::vector<uint8_t> OldLog(int count) {
    RunLog old;
    for (int i = 0; i < count; ++i) {
      LogItem* item = old.Add();
      old.SetCaption(item, "day " + std::to_string(100 - i));
      old.AddSubItem(item, "run " + std::to_string(i));
    }
    MemoryStream bytes;
    SaveLogStream(old, &bytes, true);
    return bytes.Bytes();
  }
  void Start() {
    try {
      recorder.LoadLog(log, path, fs);
    } catch (const Exception&) {
      // Shown in a box at start-up; the run goes on.
    }
  }
  void Close(const std::string& stopped) {
    clock.time = stopped;
    recorder.Record(log, options.Limit(), run, "running", 1, kEndedClosed, clock, nullptr, fs);
  }
  // Whether the next save reads the log file before it writes it (and keeps
  // a damaged one aside), whoever holds it now. Tried by a close on copies
  // of the recorder, the list and the files, so the run goes on untouched.
  bool NextSaveReadsTheLog() {
    MemoryFileSystem files = fs;
    files.held.clear();
    files.afterCommit = files.beforeMove = files.onReplacement = nullptr;
    RunLog list;
    list.CopyFrom(log);
    RunRecorder copy = recorder;
    copy.Record(list, options.Limit(), run, "running", 1, kEndedClosed, clock, nullptr, files);
    return files.reads > fs.reads;
  }
  // An entry cut short by the damage may have none.
  static std::string FirstSubItem(const LogItem& item) {
    return item.SubItems.empty() ? item.Caption : item.SubItems[0];
  }
  std::vector<std::string> SavedRuns(const std::string& file) {
    RunLog saved;
    MemoryStream bytes(fs.files.at(file));
    EXPECT_TRUE(LoadLogStream(saved, &bytes));
    std::vector<std::string> runs;
    for (const LogItem* item : saved.AgeOrder()) runs.push_back(FirstSubItem(*item));
    return runs;
  }
  static std::vector<std::string> Runs(int from, int to) {
    std::vector<std::string> runs;
    for (int i = from; i < to; ++i) runs.push_back("run " + std::to_string(i));
    return runs;
  }
  static std::vector<std::string> Plus(std::vector<std::string> runs) {
    runs.push_back("09:00:00");
    return runs;
  }
};

TEST_F(UnreadLogFixture, HeldAtStartIsLoadedAgainByTheSaveThatCanOpenIt) {
  fs.files[path] = OldLog(20);
  fs.held.insert(path);
  Start();
  EXPECT_TRUE(NextSaveReadsTheLog());
  EXPECT_EQ(log.Count(), 0u);

  // Still held: the minute save and the close fail, and nothing is written.
  const std::vector<uint8_t> original = fs.files[path];
  EXPECT_THROW(recorder.SaveProgress(log, options.committedLimit, run, "1 min", 60, clock, fs), FileOpenError);
  EXPECT_THROW(Close("17:00:00"), FileOpenError);
  EXPECT_EQ(fs.files[path], original);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_TRUE(NextSaveReadsTheLog());

  fs.held.clear();
  Close("17:05:00");
  EXPECT_FALSE(NextSaveReadsTheLog());
  EXPECT_EQ(SavedRuns(path), Plus(Runs(1, 20))) << "the 19 newest old runs and this one";
  EXPECT_EQ(log.Count(), 20u);
}

TEST_F(UnreadLogFixture, MinuteSaveLoadsTheReleasedLogAndTheListShowsIt) {
  fs.files[path] = OldLog(5);
  fs.held.insert(path);
  Start();
  fs.held.clear();
  int changes = 0;
  log.OnChange = [&] { ++changes; };
  recorder.SaveProgress(log, options.committedLimit, run, "1 min", 60, clock, fs);
  EXPECT_EQ(changes, 1) << "the list is shown once, with the log's entries";
  EXPECT_EQ(log.Count(), 5u) << "finished runs only";
  EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 5)));
  Close("17:00:00");
  EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 5))) << "one entry for the run";
}

TEST_F(UnreadLogFixture, DamagedLogIsKeptAsideUntouchedAndWhatWasReadIsSaved) {
  struct Case {
    const char* name;
    std::vector<std::string> earlierCopies;  // already beside the log
    const char* copy;                        // where this one goes
  } cases[] = {
      {"first", {}, ".damaged"},
      {"after two others", {".damaged", ".damaged.1"}, ".damaged.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files.clear();
    log.Clear();
    recorder = RunRecorder();
    std::vector<uint8_t> damaged = OldLog(8);
    damaged.resize(damaged.size() / 2);  // the zlib stream ends early
    fs.files[path] = damaged;
    for (const std::string& earlier : c.earlierCopies) fs.files[path + earlier] = {1, 2, 3};
    Start();
    ASSERT_TRUE(NextSaveReadsTheLog());
    std::vector<std::string> read;
    for (const LogItem* item : log.AgeOrder()) read.push_back(FirstSubItem(*item));
    ASSERT_FALSE(read.empty()) << "half the file holds whole entries";
    ASSERT_LT(read.size(), 8u);

    Close("17:00:00");
    EXPECT_EQ(fs.files.at(path + c.copy), damaged) << "byte for byte";
    for (const std::string& earlier : c.earlierCopies) {
      EXPECT_EQ(fs.files.at(path + earlier), (std::vector<uint8_t>{1, 2, 3})) << earlier;
    }
    EXPECT_EQ(SavedRuns(path), Plus(read));
    EXPECT_EQ(fs.files.size(), c.earlierCopies.size() + 2);
  }
}

TEST_F(UnreadLogFixture, UnchangedLogIsNotReadAgainAndAChangedOneIs) {
  fs.files[path] = OldLog(3);
  Start();
  EXPECT_FALSE(NextSaveReadsTheLog());
  const int readsAtStart = fs.reads;
  recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs);
  recorder.SaveProgress(log, kMinLimit, run, "2 min", 120, clock, fs);
  EXPECT_EQ(fs.reads, readsAtStart) << "its own saves leave the file as this copy knows it";

  fs.Put(path, OldLog(1));  // put back from a backup behind the program's back
  Close("17:00:00");
  EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 1)));
  EXPECT_EQ(log.Count(), 2u);
  EXPECT_EQ(fs.files.size(), 1u) << "nothing kept aside";
}

// A backup put back over the log while the close waits for a reader to let
// go of it: the close gives up its file, reads the log again and saves from
// it, so the backup's entries are kept and the run has one entry.
TEST_F(UnreadLogFixture, LogPutBackWhileTheCloseWaitsForAReaderIsReadAndKept) {
  fs.Put(path, OldLog(3));
  Start();
  recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs);
  fs.whileWaiting = [&] { fs.Put(path, OldLog(5)); };
  EXPECT_NO_THROW(Close("17:00:00"));
  EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 5)));
  EXPECT_EQ(log.Count(), 6u);
}

// Another copy (a second user logged on at once) saves into the same log
// while this run goes on: its entries are read before every save and never
// written over; this run's entry stays one.
TEST_F(UnreadLogFixture, EntriesWrittenByAnotherCopyAreKept) {
  fs.files[path] = OldLog(5);
  Start();
  recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs);
  ASSERT_EQ(SavedRuns(path), Plus(Runs(0, 5)));

  // The other copy read the file with this run's entry in it and added its own.
  RunLog other;
  {
    MemoryStream bytes(fs.files.at(path));
    ASSERT_TRUE(LoadLogStream(other, &bytes));
  }
  LogItem* theirs = other.Add();
  other.SetCaption(theirs, "day 200");
  other.AddSubItem(theirs, "their run");
  MemoryStream written;
  SaveLogStream(other, &written, true);
  fs.Put(path, written.Bytes());

  int changes = 0;
  log.OnChange = [&] { ++changes; };
  recorder.SaveProgress(log, kMinLimit, run, "2 min", 120, clock, fs);
  EXPECT_GE(changes, 1) << "the list shows what the file holds";
  EXPECT_EQ(log.Count(), 6u) << "finished runs only: theirs, not this one";
  std::vector<std::string> expected = Runs(0, 5);
  expected.push_back("their run");
  EXPECT_EQ(SavedRuns(path), Plus(expected));

  Close("17:00:00");
  EXPECT_EQ(SavedRuns(path), Plus(expected)) << "one entry for this run, theirs kept";
}

// Held at start, then damaged when it can be read: what could be read stays,
// the damaged file is kept aside as it is.
TEST_F(UnreadLogFixture, HeldThenDamagedKeepsWhatCouldBeRead) {
  std::vector<uint8_t> damaged = OldLog(8);
  damaged.resize(damaged.size() / 2);
  fs.files[path] = damaged;
  fs.held.insert(path);
  Start();
  EXPECT_EQ(log.Count(), 0u);
  fs.held.clear();
  Close("17:00:00");
  EXPECT_EQ(fs.files.at(path + ".damaged"), damaged);
  std::vector<std::string> saved = SavedRuns(path);
  ASSERT_GT(saved.size(), 1u) << "the readable entries stay";
  EXPECT_EQ(saved.back(), "09:00:00");
  EXPECT_EQ(log.Count(), saved.size());
}

// A replace cut short between its delete and its rename leaves only the
// temporary file: the start takes it as the log.
TEST_F(UnreadLogFixture, LoneTemporaryLogIsTakenAtStart) {
  const std::string temp = path + ".tmp";
  fs.files[temp] = OldLog(4);
  EXPECT_NO_THROW(recorder.LoadLog(log, path, fs));
  EXPECT_EQ(log.Count(), 4u);
  EXPECT_EQ(fs.files.count(temp), 0u) << "renamed into the log's place";
  EXPECT_EQ(SavedRuns(path), Runs(0, 4));
  Close("17:00:00");
  EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 4)));

  // Beside a log, a temporary file is a save that died before its rename.
  fs.files.clear();
  log.Clear();
  recorder = RunRecorder();
  fs.files[path] = OldLog(2);
  fs.files[temp] = OldLog(6);
  recorder.LoadLog(log, path, fs);
  EXPECT_EQ(log.Count(), 2u);
}

// A read-only leftover at the first temporary name sent the saves through
// the second, and a replace was then cut short: of the two, the one written
// last is the log, whichever name it has, and the other is kept aside before
// a save could write over it.
TEST_F(UnreadLogFixture, OfSeveralLoneTemporaryLogsTheNewestIsTakenAndTheOtherKeptAside) {
  for (int newer : {1, 0}) {
    SCOPED_TRACE(newer == 1 ? "the second name newer" : "the first name newer");
    fs.files.clear();
    log.Clear();
    recorder = RunRecorder();
    const std::string older = ReplacementTempPath(path, 1 - newer);
    const std::string newest = ReplacementTempPath(path, newer);
    fs.Put(older, OldLog(2));
    fs.Put(newest, OldLog(6));
    EXPECT_NO_THROW(recorder.LoadLog(log, path, fs));
    EXPECT_EQ(log.Count(), 6u) << "the newest is the log";
    EXPECT_EQ(fs.files.count(newest), 0u) << "renamed into the log's place";
    EXPECT_EQ(SavedRuns(path), Runs(0, 6));
    recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs);
    EXPECT_EQ(fs.files.at(path + ".damaged"), OldLog(2)) << "the older one kept aside";
    Close("17:00:00");
    EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 6)));
    EXPECT_EQ(fs.files.count(path + ".damaged.1"), 0u) << "kept once";
  }
}

TEST_F(UnreadLogFixture, LoneTemporaryLogThatIsNotWholeIsKeptAside) {
  const std::string temp = path + ".tmp";
  std::vector<uint8_t> cut = OldLog(8);
  cut.resize(cut.size() / 2);
  fs.files[temp] = cut;
  EXPECT_THROW(recorder.LoadLog(log, path, fs), Exception);
  const size_t read = log.Count();
  EXPECT_GT(read, 0u);
  EXPECT_TRUE(NextSaveReadsTheLog());
  recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs);
  EXPECT_EQ(fs.files.at(path + ".damaged"), cut) << "kept before the save wrote over it";
  EXPECT_EQ(SavedRuns(path).size(), read + 1);
  Close("17:00:00");
  EXPECT_EQ(fs.files.count(path + ".damaged.1"), 0u) << "kept once";
}

// The minute save trims by the limit last committed, never by a text still
// being typed; the close reads the box as it is.
TEST_F(UnreadLogFixture, MinuteSaveTrimsByTheCommittedLimit) {
  fs.files[path] = OldLog(30);
  options.SetLimit(50);
  Start();
  options.limitText = "3";  // on the way to "30"
  recorder.SaveProgress(log, options.committedLimit, run, "1 min", 60, clock, fs);
  EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 30)));
  options.limitText = "30";
  options.CommitLimit();
  EXPECT_EQ(options.committedLimit, 30);
  recorder.SaveProgress(log, options.committedLimit, run, "2 min", 120, clock, fs);
  EXPECT_EQ(SavedRuns(path), Plus(Runs(1, 30)));
}

// The only copy of the log is the temporary file of a replace cut short, and
// another program holds it at start: the first save that can read it does,
// and writes nothing over it before.
TEST_F(UnreadLogFixture, LoneTemporaryLogHeldAtStartIsReadBeforeItIsWrittenOver) {
  const std::string temp = path + ".tmp";
  fs.files[temp] = OldLog(7);
  fs.held.insert(temp);
  EXPECT_NO_THROW(recorder.LoadLog(log, path, fs));
  EXPECT_TRUE(NextSaveReadsTheLog());
  EXPECT_THROW(recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs), FileOpenError);
  EXPECT_EQ(fs.files.at(temp), OldLog(7)) << "still held: nothing written over it";
  EXPECT_EQ(fs.files.count(path), 0u);

  fs.held.clear();
  recorder.SaveProgress(log, kMinLimit, run, "2 min", 120, clock, fs);
  EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 7)));
  EXPECT_EQ(log.Count(), 7u);
  Close("17:00:00");
  EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 7)));
  EXPECT_EQ(fs.files.count(path + ".damaged"), 0u) << "nothing kept aside";
}

// A damaged lone temporary file must be kept aside before a save writes over
// it; gone by then, or with every usual name beside the log taken, the saves
// still go on.
TEST_F(UnreadLogFixture, DamagedLoneTemporaryLogGoneOrWithManyEarlierCopiesDoesNotStopTheSaves) {
  const std::string temp = path + ".tmp";
  struct Case {
    const char* name;
    bool removed;
    int earlierCopies;
  } cases[] = {{"removed after its box", true, 0}, {"a thousand earlier copies", false, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files.clear();
    log.Clear();
    recorder = RunRecorder();
    std::vector<uint8_t> cut = OldLog(8);
    cut.resize(cut.size() / 2);
    fs.files[temp] = cut;
    for (int n = 0; n < c.earlierCopies; ++n) {
      fs.files[path + ".damaged" + (n == 0 ? "" : "." + std::to_string(n))] = {1};
    }
    EXPECT_THROW(recorder.LoadLog(log, path, fs), Exception);
    const size_t read = log.Count();
    ASSERT_GT(read, 0u);
    if (c.removed) fs.files.erase(temp);

    EXPECT_NO_THROW(recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs));
    EXPECT_NO_THROW(Close("17:00:00"));
    EXPECT_EQ(SavedRuns(path).size(), read + 1) << "what was read and the run";
    if (!c.removed) {
      EXPECT_EQ(fs.files.at(path + ".damaged." + std::to_string(c.earlierCopies)), cut);
    }
  }
}

// The user copies the log during the run and puts the copy back later: its
// older version of this run's entry (an earlier minute's running time) is this
// run's, and the run keeps one entry.
TEST_F(UnreadLogFixture, CopyPutBackDuringTheRunLeavesOneEntryForIt) {
  fs.files[path] = OldLog(3);
  Start();
  clock.time = "09:01:00";
  recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs);
  const std::vector<uint8_t> copy = fs.files.at(path);
  clock.time = "09:02:00";
  recorder.SaveProgress(log, kMinLimit, run, "2 min", 120, clock, fs);
  fs.Put(path, copy);
  Close("17:00:00");
  EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 3)));
  EXPECT_EQ(log.Count(), 4u);
}

// Another program's save lands in the narrow windows of a save: between its
// check of the file and the guard it opens, or right after its rename.
TEST_F(UnreadLogFixture, SaveLandingBesideAMinuteSaveIsNotWrittenOver) {
  struct Case {
    const char* name;
    std::function<void()>* hook;
  } cases[] = {{"before the guard", &fs.onReplacement}, {"after the rename", &fs.afterCommit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs.files.clear();
    log.Clear();
    recorder = RunRecorder();
    fs.files[path] = OldLog(3);
    Start();
    recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs);
    *c.hook = [this, &c] {
      *c.hook = nullptr;
      fs.Put(path, OldLog(5));
    };
    recorder.SaveProgress(log, kMinLimit, run, "2 min", 120, clock, fs);
    recorder.SaveProgress(log, kMinLimit, run, "3 min", 180, clock, fs);
    EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 5))) << "their five runs kept";
  }
}

// At start the lone temporary file is read, but its rename is refused: a log
// appeared meanwhile. That log is unread, so the next save reads it; the
// temporary file is kept aside before that save writes over it.
TEST_F(UnreadLogFixture, RefusedRenameOfALoneTemporaryLogLeavesTheNewLogUnread) {
  const std::string temp = path + ".tmp";
  fs.files[temp] = OldLog(4);
  fs.beforeMove = [this] {
    fs.beforeMove = nullptr;
    fs.Put(path, OldLog(6));
  };
  EXPECT_NO_THROW(recorder.LoadLog(log, path, fs));
  EXPECT_TRUE(NextSaveReadsTheLog());
  recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs);
  EXPECT_EQ(SavedRuns(path), Plus(Runs(0, 6)));
  EXPECT_EQ(fs.files.at(path + ".damaged"), OldLog(4));
}

// A log far longer than any copy writes (a hostile file): loading it with
// captions in no order, the minute save's copy and trim, and the close's trim
// of the list each take well under a second at 150,000 entries; done one
// entry at a time they are quadratic and take minutes.
TEST_F(UnreadLogFixture, LongLogIsLoadedSavedAndTrimmedInNLogN) {
  constexpr int kEntries = 150000;
  std::vector<uint8_t> bytes(kLogFileHeaderSize + kEntries * (kLogItemRecordSize + kLogTextFieldSize));
  bytes[1] = kEntries & 0xff;
  bytes[2] = (kEntries >> 8) & 0xff;
  bytes[3] = (kEntries >> 16) & 0xff;
  for (int i = 0; i < kEntries; ++i) {
    uint8_t* record = &bytes[kLogFileHeaderSize + i * (kLogItemRecordSize + kLogTextFieldSize)];
    std::snprintf(reinterpret_cast<char*>(record), kLogTextFieldSize, "%d/1/2001",
                  (i * 7919) % kEntries);  // the captions in no order
    record[kLogTextFieldSize] = 1;
    std::snprintf(reinterpret_cast<char*>(record + kLogItemRecordSize), kLogTextFieldSize,
                  "run %d", i);
  }
  fs.files[path] = std::move(bytes);
  using Clock = std::chrono::steady_clock;
  // Also printed: the figures of a long log.
  auto seconds = [](Clock::time_point since, const char* what) {
    double taken = std::chrono::duration<double>(Clock::now() - since).count();
    std::printf("  %s: %.3f s\n", what, taken);
    return taken;
  };
  Clock::time_point started = Clock::now();
  Start();
  ASSERT_EQ(log.Count(), static_cast<size_t>(kEntries));
  EXPECT_LT(seconds(started, "the load"), 10.0);

  started = Clock::now();
  recorder.SaveProgress(log, kMinLimit, run, "1 min", 60, clock, fs);
  EXPECT_LT(seconds(started, "the minute save"), 10.0);
  EXPECT_EQ(log.Count(), static_cast<size_t>(kEntries));
  EXPECT_EQ(SavedRuns(path), Plus(Runs(kEntries - 19, kEntries)));

  started = Clock::now();
  Close("17:00:00");
  EXPECT_LT(seconds(started, "the close"), 10.0);
  EXPECT_EQ(log.Count(), 20u);
  EXPECT_EQ(SavedRuns(path), Plus(Runs(kEntries - 19, kEntries)));
}

TEST(SaveFailures, ShownOnceWhenTwoInARowFailedAndAgainOnlyAfterASuccess) {
  struct Case {
    const char* outcomes;  // f: failed, s: succeeded, c: the box closed
    const char* shown;     // per outcome: 1 where the failure is shown
  } cases[] = {
      {"fs", "00"},
      {"fsfs", "0000"},
      {"ff", "01"},
      {"ffff", "0100"},
      {"fffsf", "01000"},
      {"ffcsff", "010001"},
      // The first box still open: a success and two failures open no other.
      {"ffsff", "01000"},
      // The streak it held back is told once that box is closed.
      {"ffsffcff", "01000010"},
      {"ffsffcsff", "010000001"},
  };
  for (const Case& c : cases) {
    SaveFailures failures;
    std::string shown;
    for (const char* o = c.outcomes; *o != 0; ++o) {
      if (*o == 'f') {
        shown += failures.Failed() ? '1' : '0';
      } else if (*o == 'c') {
        failures.BoxClosed();
        shown += '0';
      } else {
        failures.Succeeded();
        shown += '0';
      }
    }
    EXPECT_EQ(shown, c.shown) << c.outcomes;
  }
}

}  // namespace
