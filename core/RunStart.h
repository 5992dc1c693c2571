// What is taken once when the run starts, as the main window is created:
// the date and time its log entry begins with, and the folder of the log.
#pragma once

#include <string>

#include "core/MainWindowLook.h"
#include "platform/Callback.h"
#include "platform/Clock.h"

struct RunStart {
  std::string date;       // in the user's short date format
  std::string time;       // in the user's long time format
  std::string logFolder;  // the Windows directory and one "\"
  LocalTime moment{};     // the moment the date and time show
};

// Sets the main window's level to 175, then takes the start date and time
// and the log folder. When the Windows directory cannot be had, its error
// propagates with the date and time already set and logFolder left empty.
void StartRun(MainWindowLook& window, Clock& clock,
              const Callback<std::string()>& windowsFolder, RunStart& start);

// The clock's time as text in the user's long time format (and, given date,
// the short date), and the moment the texts show. The clock is read again
// should the second change while the texts are made, so that they agree.
LocalTime ReadTimeTexts(Clock& clock, std::string* date, std::string& time);

constexpr const char* kLogFileName = "timelg.tlf";
std::string LogFilePath(const RunStart& start);
