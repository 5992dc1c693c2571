// The current date and time as the user's regional formats give them at the
// moment the text is made.
#pragma once

#include <string>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::string ShortDateText() = 0;  // the user's short date format
  virtual std::string LongTimeText() = 0;   // the user's long time format
};

// The system clock with the user's regional formats.
Clock& SystemClock();
