// The user's regional formats as pictures, for reading back texts the
// program once made with them (a log's dates), and the first day of the week.
#pragma once

#include <string>

class RegionalFormats {
 public:
  virtual ~RegionalFormats() = default;
  // The short date picture, e.g. "M/d/yyyy" or "dd.MM.yyyy".
  virtual std::string ShortDatePicture() const = 0;
  // The AM and PM texts of the time format ("AM", "PM"; empty where the
  // hours go round the clock).
  virtual std::string AmDesignator() const = 0;
  virtual std::string PmDesignator() const = 0;
  // 0 Monday, 1 Tuesday, ... 6 Sunday.
  virtual int FirstDayOfWeek() const = 0;
};

// The user's formats, read from the system each time one is asked for.
RegionalFormats& UserRegionalFormats();
