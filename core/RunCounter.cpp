#include "core/RunCounter.h"

#include "platform/IntText.h"
#include "platform/SmallDivision.h"

RunningTime::Reading RunningTime::Read() {
  uint32_t withinSecond;
  const int64_t begun = static_cast<int64_t>(
      DivideSmall(static_cast<uint64_t>(clock_.Milliseconds() - start_), 1000, withinSecond));
  return Reading{begun + 1, static_cast<int32_t>(1000 - withinSecond)};
}

bool CountTo(RunCounter& counter, CounterLabels& labels, int64_t seconds) {
  if (seconds <= counter.TotalSeconds()) return false;
  uint32_t second, minute;
  const uint64_t minutes = DivideSmall(static_cast<uint64_t>(seconds), 60, second);
  const int32_t hours = static_cast<int32_t>(DivideSmall(minutes, 60, minute));
  const bool minuteCarried =
      static_cast<int64_t>(minutes) != counter.Hours * int64_t{60} + counter.Minutes;
  counter.Seconds = static_cast<int32_t>(second);
  if (minuteCarried) {
    const bool hourCarried = hours != counter.Hours;
    counter.Hours = hours;
    counter.Minutes = static_cast<int32_t>(minute);
    if (hourCarried) labels.SetHoursText(IntText(counter.Hours));
    labels.SetMinutesText(IntText(counter.Minutes));
  }
  labels.SetSecondsText(IntText(counter.Seconds));
  return minuteCarried;
}

std::string RunningTimeText(const CounterLabels& labels) {
  return RunningTimeText(labels.HoursText(), labels.MinutesText(), labels.SecondsText());
}

std::string RunningTimeText(const std::string& hours, const std::string& minutes,
                            const std::string& seconds) {
  return hours + " Hrs : " + minutes + " Mins : " + seconds + "Sec";
}
