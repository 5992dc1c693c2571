// The computer's elapsed time in use: milliseconds that leave out the time it
// slept or hibernated. The running time is measured on it.
#pragma once

#include <cstdint>

class ElapsedClock {
 public:
  virtual ~ElapsedClock() = default;
  // Milliseconds since a fixed moment before the first call; never goes back.
  virtual int64_t Milliseconds() = 0;
  // The system's power notices, for a clock that must leave out the sleep
  // itself. unannounced: a resume that came with no suspend before it
  // (Windows XP's resume after a critical suspend, when the battery ran out).
  virtual void Suspending() {}
  virtual void Resumed(bool unannounced) { (void)unannounced; }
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
  // The system is about to suspend; the clock holds still until it resumes,
  // or until a reading finds it awake with no notice (kAwakeAfterMs later).
  void Suspending() override;
  // The system resumed. One with no suspend before it left out nothing yet:
  // the span since the last reading, a second at most of running, was the
  // sleep's.
  void Resumed(bool unannounced) override;

  // Windows gives a program at most 20 s to answer a suspend before the
  // computer sleeps; a clock still held this long after it is being read by
  // a computer that is awake again, and no resume notice came.
  static constexpr uint32_t kAwakeAfterMs = 30000;

 private:
  void Advance();

  uint32_t (*tickCount_)();
  uint32_t last_;
  uint32_t suspendedAt_ = 0;
  int64_t elapsed_ = 0;
  bool suspended_ = false;
};

// The system's: QueryUnbiasedInterruptTime where Windows has it (7 and
// later), else the tick count as above.
ElapsedClock& SystemElapsedClock();
