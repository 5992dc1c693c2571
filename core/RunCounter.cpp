#include "core/RunCounter.h"

#include "core/Options.h"

bool CountTick(RunCounter& counter, CounterLabels& labels) {
  counter.Seconds += 1;
  bool minuteCarried = counter.Seconds == 60;
  if (minuteCarried) {
    counter.Seconds = 0;
    counter.Minutes += 1;
    if (counter.Minutes == 60) {
      counter.Minutes = 0;
      counter.Hours += 1;
      labels.SetHoursText(std::to_string(counter.Hours));
    }
    labels.SetMinutesText(std::to_string(counter.Minutes));
  }
  labels.SetSecondsText(std::to_string(counter.Seconds));
  return minuteCarried;
}

std::string RunningTimeText(const CounterLabels& labels) {
  return labels.HoursText() + " Hrs : " + labels.MinutesText() + " Mins : " +
         labels.SecondsText() + "Sec";
}

std::string LogFilePath(const RunStartData& run) { return run.LogFolder + kLogFileName; }

void PerformRunStart(MainWindowControl& window, Clock& clock,
                     const std::function<std::string()>& windowsFolder, RunStartData& run) {
  window.SetTransparencyLevel(kDefaultLevel);
  run.RunStartDate = clock.ShortDateText();
  run.RunStartTime = clock.LongTimeText();
  run.LogFolder = windowsFolder() + "\\";
}
