// The computer's elapsed time in use: milliseconds that leave out the time it
// slept or hibernated. The running time is measured on it.
#pragma once

#include <cstdint>

class ElapsedClock {
 public:
  virtual ~ElapsedClock() = default;
  // Milliseconds since a fixed moment before the first call; never goes back.
  virtual int64_t Milliseconds() = 0;
};

// A 32-bit millisecond tick count (wrapping after 49.7 days) made into an
// elapsed clock that leaves out each span from a suspend to the resume after
// it. Whether the tick count goes on while the computer sleeps differs
// between systems, so what it advanced across the span is what is left out.
// It must be read at least once per wrap, which a one-second tick does.
class TickCountClock : public ElapsedClock {
 public:
  explicit TickCountClock(uint32_t (*tickCount)());
  int64_t Milliseconds() override;
  // The system is about to suspend; the clock holds still until Resumed.
  void Suspending();
  // The system resumed; nothing if no suspend came before it.
  void Resumed();

 private:
  void Advance();

  uint32_t (*tickCount_)();
  uint32_t last_;
  int64_t elapsed_ = 0;
  bool suspended_ = false;
};

// The system's: QueryUnbiasedInterruptTime where Windows has it (7 and
// later), else the tick count as above.
ElapsedClock& SystemElapsedClock();
