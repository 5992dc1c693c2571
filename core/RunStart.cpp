#include "core/RunStart.h"

#include "core/Options.h"

namespace {
bool SameSecond(const LocalTime& a, const LocalTime& b) {
  return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
         a.month == b.month && a.year == b.year && a.utcOffsetMinutes == b.utcOffsetMinutes;
}
}  // namespace

void StartRun(MainWindowLook& window, Clock& clock,
              const Callback<std::string()>& windowsFolder, RunStart& start) {
  window.SetTransparencyLevel(kDefaultLevel);
  start.moment = ReadTimeTexts(clock, &start.date, start.time);
  start.logFolder = windowsFolder() + "\\";
}

LocalTime ReadTimeTexts(Clock& clock, std::string* date, std::string& time) {
  LocalTime moment{};
  for (int attempt = 0; attempt < 3; ++attempt) {
    const LocalTime before = clock.Now();
    if (date != nullptr) *date = clock.ShortDateText();
    time = clock.LongTimeText();
    moment = clock.Now();
    if (SameSecond(before, moment)) break;
  }
  return moment;
}

std::string LogFilePath(const RunStart& start) { return start.logFolder + kLogFileName; }
