#include "platform/ElapsedClock.h"

TickCountClock::TickCountClock(uint32_t (*tickCount)())
    : tickCount_(tickCount), last_(tickCount()) {}

void TickCountClock::Advance() {
  const uint32_t now = tickCount_();
  // Unsigned subtraction: right across the wrap.
  elapsed_ += static_cast<uint32_t>(now - last_);
  last_ = now;
}

int64_t TickCountClock::Milliseconds() {
  if (!suspended_) Advance();
  return elapsed_;
}

void TickCountClock::Suspending() {
  if (suspended_) return;
  Advance();
  suspended_ = true;
}

void TickCountClock::Resumed() {
  if (!suspended_) return;
  last_ = tickCount_();
  suspended_ = false;
}
