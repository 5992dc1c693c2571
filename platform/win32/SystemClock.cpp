// The user's short date and long time formats, read each time a text is made,
// and the local time with the time zone's offset at that moment.
#include "platform/Clock.h"

#include <windows.h>

namespace {

// Minutes to add to local time to get UTC under the zone's current rule.
LONG BiasNow(DWORD zoneId, const TIME_ZONE_INFORMATION& zone) {
  if (zoneId == TIME_ZONE_ID_DAYLIGHT) return zone.Bias + zone.DaylightBias;
  if (zoneId == TIME_ZONE_ID_STANDARD) return zone.Bias + zone.StandardBias;
  return zone.Bias;  // TIME_ZONE_ID_UNKNOWN: a zone without daylight saving
}

class Win32Clock : public Clock {
 public:
  std::string ShortDateText() override {
    char buffer[128];
    int n = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer,
                           sizeof(buffer));
    return n > 0 ? std::string(buffer, static_cast<size_t>(n - 1)) : std::string();
  }
  std::string LongTimeText() override {
    char buffer[128];
    int n = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buffer, sizeof(buffer));
    return n > 0 ? std::string(buffer, static_cast<size_t>(n - 1)) : std::string();
  }
  LocalTime Now() override {
    // The zone is read on both sides of the local time, so that a change
    // between standard and daylight time in between cannot pair the time
    // with the other rule's bias.
    SYSTEMTIME local;
    TIME_ZONE_INFORMATION zone;
    DWORD zoneId = GetTimeZoneInformation(&zone);
    for (int attempt = 0; attempt < 3; ++attempt) {
      GetLocalTime(&local);
      TIME_ZONE_INFORMATION after;
      DWORD afterId = GetTimeZoneInformation(&after);
      bool same = afterId == zoneId && BiasNow(afterId, after) == BiasNow(zoneId, zone);
      zone = after;
      zoneId = afterId;
      if (same) break;
    }
    LONG bias = zoneId == TIME_ZONE_ID_INVALID ? 0 : BiasNow(zoneId, zone);
    return LocalTime{local.wYear,   local.wMonth,  local.wDay,        local.wHour,
                     local.wMinute, local.wSecond, static_cast<int>(-bias)};
  }
};
}  // namespace

Clock& SystemClock() {
  static Win32Clock clock;
  return clock;
}
