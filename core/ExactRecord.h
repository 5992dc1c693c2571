// How a run ended, and the run's exact record: its start and stop as local
// ISO 8601 times with their offset from UTC and its running time in whole
// seconds, in one text that another program reads without knowing the
// user's regional formats:
//   2026-12-17T09:05:03+01:00 2026-12-17T10:05:03+01:00 3600
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Calendar.h"

// Where the two are kept among a log entry's sub-items, after the three
// texts of the run (start, stop, running time).
constexpr size_t kEndedSubItem = 3, kExactRecordSubItem = 4;

constexpr const char* kEndedClosed = "Closed";
constexpr const char* kEndedLoggedOff = "Logged off";
constexpr const char* kEndedShutDown = "Shut down";
// No close came: a crash, a forced end, a power cut. Each minute save
// writes the entry so, and the close writes the real end over it.
constexpr const char* kEndedCutShort = "Cut short";

struct ExactRecord {
  LocalTime start;
  LocalTime stop;
  int64_t runningSeconds;
};

std::string ExactRecordText(const ExactRecord& record);
// Strict: exactly the form ExactRecordText writes (one space between the
// fields, a real date, an offset within +/-23:59 and never "-00:00", the
// seconds without sign or leading zero); false on anything else, with out
// partly written.
bool ParseExactRecord(const std::string& text, ExactRecord& out);
