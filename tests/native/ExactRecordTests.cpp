// The exact record's text: what is written parses back to the same record,
// anything else is refused, and the UTC seconds of local times.
#include <gtest/gtest.h>

#include <string>

#include "core/ExactRecord.h"

namespace {

// Compares all seven fields one by one, offset included, so a parse that gets the wall time right
// but the offset wrong still fails.
bool Same(const LocalTime& a, const LocalTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.utcOffsetMinutes == b.utcOffsetMinutes;
}

// Each case pairs a record with its exact text: writing must give that text, and parsing the text
// must give back every field, so both directions are checked on the same data.
TEST(ExactRecord, WrittenTextsParseBack) {
  // The cases are a one-hour run at +01:00 and a run across a daylight-saving change (-05:00 to
  // -04:00). They also hold all zeros at UTC, a leap day at +05:45, and offsets of -09:30 and
  // +14:00 with a running count wider than 32 bits.
  struct Case {
    ExactRecord record;
    const char* text;
  } cases[] = {
      {{{2026, 12, 17, 9, 5, 3, 60}, {2026, 12, 17, 10, 5, 3, 60}, 3600},
       "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600"},
      {{{2026, 3, 8, 1, 59, 59, -300}, {2026, 3, 8, 3, 0, 1, -240}, 2},
       "2026-03-08T01:59:59-05:00 2026-03-08T03:00:01-04:00 2"},
      {{{2026, 1, 1, 0, 0, 0, 0}, {2026, 1, 1, 0, 0, 0, 0}, 0},
       "2026-01-01T00:00:00+00:00 2026-01-01T00:00:00+00:00 0"},
      {{{2024, 2, 29, 23, 59, 59, 345}, {2024, 3, 1, 0, 0, 9, 345}, 10},
       "2024-02-29T23:59:59+05:45 2024-03-01T00:00:09+05:45 10"},
      {{{2026, 6, 30, 12, 0, 0, -570}, {2026, 7, 4, 12, 0, 0, 840}, 123456789012},
       "2026-06-30T12:00:00-09:30 2026-07-04T12:00:00+14:00 123456789012"},
  };
  for (const Case& c : cases) {
    // Offsets are written as a sign, two-digit hours, a colon and two-digit minutes: 345 minutes
    // gives "+05:45", -570 gives "-09:30", and zero gives "+00:00".
    EXPECT_EQ(ExactRecordText(c.record), c.text);
    ExactRecord parsed{};
    // ASSERT ends the test when parsing fails, so the field checks never read the zeroed record.
    ASSERT_TRUE(ParseExactRecord(c.text, parsed)) << c.text;
    EXPECT_TRUE(Same(parsed.start, c.record.start)) << c.text;
    EXPECT_TRUE(Same(parsed.stop, c.record.stop)) << c.text;
    EXPECT_EQ(parsed.runningSeconds, c.record.runningSeconds) << c.text;
  }
}

// These texts are refused for several reasons. A field may be missing or extra, or the separator
// is anything but exactly one space between fields. A date or time may have another shape, or a
// "Z" or colon-less offset. Parts may be out of range: month 13, 2026-02-29 (2026 is no leap
// year), hour 24, second 60, an offset of 24 hours or 60 minutes, or "-00:00". The running seconds
// may be signed, zero-led, fractional, non-digit, or as large as 10^18.
TEST(ExactRecord, MalformedTextsAreRefused) {
  const char* texts[] = {
      "",
      "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00",
      "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 ",
      "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600 ",
      " 2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:03+01:00  2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:03+01:00\t2026-12-17T10:05:03+01:00 3600",
      "2026-12-17 09:05:03+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:03Z 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:03+0100 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01 3600",
      "2026-12-17T09:05+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:03.5+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026/12/17T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-13-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-00-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-02-29T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-04-31T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-12-00T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T24:00:00+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:60:03+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:60+01:00 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:03+24:00 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:03+01:60 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:03-00:00 2026-12-17T10:05:03+01:00 3600",
      "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 -1",
      "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 +3600",
      "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 03600",
      "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 36x0",
      "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600.0",
      "2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 1000000000000000000",
      "2026-12-17T09:05:03+01:00 2026-12-17T1a:05:03+01:00 3600",
      "00 Hrs : 1 Mins : 0Sec",
  };
  for (const char* text : texts) {
    ExactRecord parsed{};
    // The quotes make the empty and space-edged texts visible in a failure message.
    EXPECT_FALSE(ParseExactRecord(text, parsed)) << '"' << text << '"';
  }
  // A text with a NUL inside is not the record before it.
  ExactRecord parsed{};
  // The 56 bytes are the 54 characters of a valid record ending in "36", then the NUL, then one
  // "0". Parsing must cover the whole string length and not accept the record in front of the NUL.
  std::string withNul("2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 36\0" "00", 56);
  EXPECT_FALSE(ParseExactRecord(withNul, parsed));
}

TEST(ExactRecord, UtcSecondsAcrossDateLinesAndOffsets) {
  // One moment, 2027-01-01T04:30:00Z, on both sides of midnight and of the date line.
  const int64_t moment = 1798777800;
  // Each entry is 04:30 UTC in its own offset. 23:30 on 2026-12-31 at -300 minutes adds five
  // hours, 13:30 at +540 takes away nine, and 19:00 at -570 adds nine and a half.
  const LocalTime sameMoment[] = {
      {2027, 1, 1, 4, 30, 0, 0},        {2026, 12, 31, 23, 30, 0, -300},
      {2027, 1, 1, 13, 30, 0, 540},     {2027, 1, 1, 18, 30, 0, 840},
      {2026, 12, 31, 18, 30, 0, -600},  {2027, 1, 1, 10, 15, 0, 345},
      {2026, 12, 31, 19, 0, 0, -570},
  };
  for (const LocalTime& t : sameMoment) {
    // UtcSeconds removes the offset from the wall time, so all seven must give the same count.
    EXPECT_EQ(UtcSeconds(t), moment) << t.year << "-" << t.month << "-" << t.day << " "
                                     << t.hour << ":" << t.minute << " " << t.utcOffsetMinutes;
  }
  // The epoch is zero, and 01:00 at +01:00 is the same instant.
  EXPECT_EQ(UtcSeconds({1970, 1, 1, 0, 0, 0, 0}), 0);
  EXPECT_EQ(UtcSeconds({1970, 1, 1, 1, 0, 0, 60}), 0);
  // From 1970 to 2000-01-01 is 10957 days; January plus a leap February adds 60. 11017 days ×
  // 86400 gives 951868800.
  EXPECT_EQ(UtcSeconds({2000, 3, 1, 0, 0, 0, 0}), 951868800);
  // 2024-01-01 is 1704067200; 59 days and twelve hours more give 1709208000, which lands on the
  // leap day itself.
  EXPECT_EQ(UtcSeconds({2024, 2, 29, 12, 0, 0, 0}), 1709208000);
  // A run over the change to daylight saving: an hour of local time, one second of running.
  ExactRecord dst{};
  // 01:59:59 at -05:00 is 06:59:59 UTC and 03:00:00 at -04:00 is 07:00:00 UTC, so an hour on the
  // wall clock is one second apart.
  ASSERT_TRUE(ParseExactRecord("2026-03-08T01:59:59-05:00 2026-03-08T03:00:00-04:00 1", dst));
  EXPECT_EQ(UtcSeconds(dst.stop) - UtcSeconds(dst.start), 1);
}

}  // namespace
