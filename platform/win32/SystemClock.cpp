// The user's short date and long time formats, read each time a text is made.
#include "platform/Clock.h"

#include <windows.h>

namespace {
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
};
}  // namespace

Clock& SystemClock() {
  static Win32Clock clock;
  return clock;
}
