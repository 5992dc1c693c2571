// The current date and time: as the user's regional formats give them at the
// moment the text is made, and as plain numbers with the offset from UTC.
#pragma once

#include <string>

// A local date and time and how far local time was ahead of UTC at that
// moment, in minutes (negative west of Greenwich; daylight saving included).
struct LocalTime {
  int year, month, day, hour, minute, second;
  int utcOffsetMinutes;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string ShortDateText() = 0;  // the user's short date format
  virtual std::string LongTimeText() = 0;   // the user's long time format
  virtual LocalTime Now() = 0;
  // How far local time was ahead of UTC when the local clock read time's
  // date and time (its own offset is not read), by the zone's rules; the
  // offset now where the system cannot tell.
  virtual int UtcOffsetAt(const LocalTime& /*time*/) { return Now().utcOffsetMinutes; }
};

// The system clock with the user's regional formats.
Clock& SystemClock();
