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
  int UtcOffsetAt(const LocalTime& time) override {
    SYSTEMTIME local = {}, utc = {};
    local.wYear = static_cast<WORD>(time.year);
    local.wMonth = static_cast<WORD>(time.month);
    local.wDay = static_cast<WORD>(time.day);
    local.wHour = static_cast<WORD>(time.hour);
    local.wMinute = static_cast<WORD>(time.minute);
    local.wSecond = static_cast<WORD>(time.second);
    FILETIME localFile, utcFile;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
        !SystemTimeToFileTime(&local, &localFile) || !SystemTimeToFileTime(&utc, &utcFile)) {
      return Now().utcOffsetMinutes;
    }
    // Both are whole seconds apart: 60 * 10,000,000 units a minute, which
    // the difference's high part divides without a 64-bit division.
    const LONGLONG units = static_cast<LONGLONG>(
        (static_cast<ULONGLONG>(localFile.dwHighDateTime) << 32 | localFile.dwLowDateTime) -
        (static_cast<ULONGLONG>(utcFile.dwHighDateTime) << 32 | utcFile.dwLowDateTime));
    const double minutes = static_cast<double>(units) / 600000000.0;
    return static_cast<int>(minutes < 0 ? minutes - 0.5 : minutes + 0.5);
  }
};
}  // namespace

Clock& SystemClock() {
  static Win32Clock clock;
  return clock;
}
