#include <windows.h>

#include "platform/RegionalFormats.h"

namespace {
std::string LocaleText(LCTYPE type) {
  char buffer[128];
  int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof(buffer));
  return n > 0 ? std::string(buffer, static_cast<size_t>(n - 1)) : std::string();
}

class UserFormats : public RegionalFormats {
 public:
  std::string ShortDatePicture() const override { return LocaleText(LOCALE_SSHORTDATE); }
  std::string AmDesignator() const override { return LocaleText(LOCALE_S1159); }
  std::string PmDesignator() const override { return LocaleText(LOCALE_S2359); }
  int FirstDayOfWeek() const override {
    std::string day = LocaleText(LOCALE_IFIRSTDAYOFWEEK);
    return day.size() == 1 && day[0] >= '0' && day[0] <= '6' ? day[0] - '0' : 0;
  }
};
}  // namespace

RegionalFormats& UserRegionalFormats() {
  static UserFormats formats;
  return formats;
}
