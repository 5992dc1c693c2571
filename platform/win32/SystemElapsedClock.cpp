// The system's elapsed clock, chosen once: the unbiased interrupt time where
// the system has it, the tick count less the suspended spans where not (the
// program passes the power notices on to it).
#include "platform/ElapsedClock.h"

#include <windows.h>

#include "platform/SmallDivision.h"

namespace {

using QueryUnbiasedInterruptTimeFunction = BOOL(WINAPI*)(PULONGLONG);

class UnbiasedClock : public ElapsedClock {
 public:
  explicit UnbiasedClock(QueryUnbiasedInterruptTimeFunction query) : query_(query) {}
  int64_t Milliseconds() override {
    ULONGLONG hundredNs = 0;
    query_(&hundredNs);
    uint32_t rest;
    return static_cast<int64_t>(DivideSmall(hundredNs, 10000, rest));
  }

 private:
  QueryUnbiasedInterruptTimeFunction query_;
};

QueryUnbiasedInterruptTimeFunction FindUnbiasedInterruptTime() {
  // kernel32 is in every process; looked up, so the exe still starts on XP and Vista.
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  if (kernel == nullptr) return nullptr;
  return reinterpret_cast<QueryUnbiasedInterruptTimeFunction>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "QueryUnbiasedInterruptTime")));
}

uint32_t TickCount() { return GetTickCount(); }

}  // namespace

ElapsedClock& SystemElapsedClock() {
  static ElapsedClock* clock = [] () -> ElapsedClock* {
    if (QueryUnbiasedInterruptTimeFunction query = FindUnbiasedInterruptTime()) {
      static UnbiasedClock unbiased(query);
      return &unbiased;
    }
    static TickCountClock ticks(&TickCount);
    return &ticks;
  }();
  return *clock;
}
