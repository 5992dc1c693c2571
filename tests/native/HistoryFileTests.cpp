// The history of runs as a file: its rows as a spreadsheet reads them, a
// row torn anywhere read around, columns taken by their captions, and a log
// taken in once.
#include "log/HistoryFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ExactRecord.h"
#include "core/RunHistory.h"
#include "MemoryFileSystem.h"

namespace {

HistoryRow Row(int hour, int32_t seconds, const char* ended = "") {
  return {{2026, 12, 17, hour, 0, 0, 60}, {2026, 12, 17, hour + 1, 0, 0, 60}, seconds,
          {2026, 12, 17, 9, 0, 0, 60}, ended};
}

std::vector<HistoryRow> ReadAll(const std::string& text, size_t* skipped = nullptr) {
  MemoryStream stream(std::vector<uint8_t>(text.begin(), text.end()));
  HistoryReader reader(stream);
  std::vector<HistoryRow> rows;
  HistoryRow row;
  while (reader.Next(row)) rows.push_back(row);
  if (skipped != nullptr) *skipped = reader.Skipped();
  return rows;
}

std::string Text(const MemoryFileSystem& fs, const std::string& path) {
  const std::vector<uint8_t>& bytes = fs.files.at(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(HistoryFile, RowsAsASpreadsheetReadsThem) {
  MemoryFileSystem fs;
  {
    std::unique_ptr<Stream> file = fs.OpenAppend("h.csv");
    AppendHistoryRows(*file, {Row(9, 3600), Row(10, 1800, "Closed")});
  }
  EXPECT_EQ(Text(fs, "h.csv"),
            "Date,Start,End,Seconds,Run,Ended\r\n"
            "2026-12-17,2026-12-17T09:00:00+01:00,2026-12-17T10:00:00+01:00,3600,"
            "2026-12-17T09:00:00+01:00,\r\n"
            "2026-12-17,2026-12-17T10:00:00+01:00,2026-12-17T11:00:00+01:00,1800,"
            "2026-12-17T09:00:00+01:00,Closed\r\n");
  std::vector<HistoryRow> rows = ReadAll(Text(fs, "h.csv"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].seconds, 1800);
  EXPECT_STREQ(rows[1].ended, "Closed");
  EXPECT_EQ(UtcSeconds(rows[1].end) - UtcSeconds(rows[1].start), 3600);
}

// A power cut can end the file anywhere in a row: what is whole reads, the
// torn row is skipped (or, torn inside its last field, reads with its
// seconds whole), and the next append starts on a line of its own.
TEST(HistoryFile, ARowTornAtEveryByte) {
  std::string whole;
  AppendHistoryLine(whole, Row(11, 600, "Cut short"));
  const std::string head = std::string(kHistoryHeader) + "\r\n";
  std::string first;
  AppendHistoryLine(first, Row(9, 3600));
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    MemoryFileSystem fs;
    fs.files["h.csv"] = std::vector<uint8_t>();
    const std::string torn = head + first + whole.substr(0, cut);
    fs.files["h.csv"].assign(torn.begin(), torn.end());
    {
      std::unique_ptr<Stream> file = fs.OpenAppend("h.csv");
      AppendHistoryRows(*file, {Row(12, 60, "Closed")});
    }
    size_t skipped = 0;
    std::vector<HistoryRow> rows = ReadAll(Text(fs, "h.csv"), &skipped);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows.front().seconds, 3600);
    EXPECT_EQ(rows.back().seconds, 60) << "the next row on its own line";
    EXPECT_STREQ(rows.back().ended, "Closed");
    if (rows.size() == 3) {
      EXPECT_EQ(rows[1].seconds, 600) << "a torn row that reads has its seconds whole";
      EXPECT_EQ(skipped, 0u);
    } else {
      EXPECT_EQ(skipped, cut == 0 ? 0u : 1u);
    }
  }
}

// Columns by their captions: a later version's column at the end, or one
// put first by a spreadsheet, moves nothing; no header (torn before it was
// whole) reads in this version's order; lines that are no row are counted.
TEST(HistoryFile, ColumnsByTheirCaptionsAndLinesThatAreNoRow) {
  const std::string row = "2026-12-17,2026-12-17T09:00:00+01:00,2026-12-17T10:00:00+01:00,3600,"
                          "2026-12-17T09:00:00+01:00,Closed";
  struct {
    const char* what;
    std::string text;
    size_t rows, skipped;
  } cases[] = {
      {"a column added at the end",
       "Date,Start,End,Seconds,Run,Ended,AtComputer\r\n" + row + ",1200\r\n", 1, 0},
      {"columns in another order",
       "Seconds,Run,Ended,Date,Start,End\r\n3600,2026-12-17T09:00:00+01:00,Closed,2026-12-17,"
       "2026-12-17T09:00:00+01:00,2026-12-17T10:00:00+01:00\r\n",
       1, 0},
      {"no header", row + "\r\n" + row + "\n", 2, 0},
      {"damage between rows", std::string(kHistoryHeader) + "\r\n" + row + "\r\nx,y\r\n" +
                                  std::string(5000, 'z') + "\r\n\r\n" + row + "\r\n",
       2, 2},
      {"more seconds than the longest day",
       std::string(kHistoryHeader) + "\r\n" +
           "2026-12-17,2026-12-17T09:00:00+01:00,2026-12-17T10:00:00+01:00,90001,"
           "2026-12-17T09:00:00+01:00,\r\n",
       0, 1},
      {"a time that is no time",
       std::string(kHistoryHeader) + "\r\n" +
           "2026-12-17,2026-12-17T09:00:00+01:00,2026-02-30T10:00:00+01:00,60,"
           "2026-12-17T09:00:00+01:00,\r\n",
       0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    size_t skipped = 0;
    std::vector<HistoryRow> rows = ReadAll(c.text, &skipped);
    EXPECT_EQ(rows.size(), c.rows);
    EXPECT_EQ(skipped, c.skipped);
    for (const HistoryRow& r : rows) EXPECT_EQ(r.seconds, 3600);
  }
}

struct UserFormats : RegionalFormats {
  std::string ShortDatePicture() const override { return "dd.MM.yyyy"; }
  std::string AmDesignator() const override { return ""; }
  std::string PmDesignator() const override { return ""; }
  int FirstDayOfWeek() const override { return 0; }
};
struct ZoneClock : Clock {
  std::string ShortDateText() override { return ""; }
  std::string LongTimeText() override { return ""; }
  LocalTime Now() override { return {2026, 12, 18, 9, 0, 0, 60}; }
};

// A log from before the history is taken in once: the next start finds its
// runs held and adds nothing; a run cut short is completed by what it lacks.
TEST(HistoryFile, ALogTakenInOnce) {
  RunLog log;
  auto add = [&log](const char* date, std::vector<std::string> texts) {
    LogItem* item = log.Add();
    log.SetCaption(item, date);
    for (const std::string& t : texts) log.AddSubItem(item, t);
  };
  add("16.12.2026", {"10:00:00", "11:00:00", "1 Hrs : 0 Mins : 0Sec"});
  add("17.12.2026", {"09:00:00", "", "2 Hrs : 0 Mins : 0Sec", kEndedCutShort,
                     "2026-12-17T09:00:00+01:00 2026-12-17T11:00:00+01:00 7200"});
  MemoryFileSystem fs;
  UserFormats formats;
  ZoneClock clock;
  const LocalTime present = {2026, 12, 18, 9, 0, 0, 60};
  // The cut-short run had appended its first hour before it was cut short.
  {
    std::unique_ptr<Stream> file = fs.OpenAppend("h.csv");
    AppendHistoryRows(*file, {Row(9, 3600)});
  }
  TakeLogIntoHistory(log, formats, clock, present, "h.csv", fs);
  const std::string once = Text(fs, "h.csv");
  TakeLogIntoHistory(log, formats, clock, present, "h.csv", fs);
  EXPECT_EQ(Text(fs, "h.csv"), once) << "nothing added the second time";
  std::vector<HistoryRow> rows = ReadAll(once);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].seconds, 3600) << "the older entry, by its texts";
  EXPECT_EQ(rows[1].start.day, 16);
  EXPECT_EQ(rows[1].start.hour, 10);
  EXPECT_EQ(rows[2].seconds, 3600) << "the cut-short run's second hour";
  EXPECT_STREQ(rows[2].ended, kEndedCutShort);
  EXPECT_EQ(rows[2].end.hour, 11);
}

}  // namespace
