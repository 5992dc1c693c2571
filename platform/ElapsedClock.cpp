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
  if (suspended_ && static_cast<uint32_t>(tickCount_() - suspendedAt_) >= kAwakeAfterMs) {
    // Awake, though no resume said so: the span since the suspend is left
    // out as a resume would leave it out.
    last_ = tickCount_();
    suspended_ = false;
  }
  if (!suspended_) Advance();
  return elapsed_;
}

void TickCountClock::Suspending() {
  if (suspended_) return;
  Advance();
  suspendedAt_ = last_;
  suspended_ = true;
}

void TickCountClock::Resumed(bool unannounced) {
  if (!suspended_ && !unannounced) return;
  last_ = tickCount_();
  suspended_ = false;
}
