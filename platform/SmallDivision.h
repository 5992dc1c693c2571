// Division of a 64-bit count by a small number in 32-bit steps. The i686
// build has no 64-bit division instruction, and the run-time's routines for
// it would be 2 KB of an executable that must stay within 200 KiB; the
// clock and the counter divide such counts every second.
#pragma once

#include <cstdint>

// value / divisor, and the remainder, for a divisor from 1 to 65535.
inline uint64_t DivideSmall(uint64_t value, uint32_t divisor, uint32_t& remainder) {
  const uint32_t high = static_cast<uint32_t>(value >> 32);
  const uint32_t low = static_cast<uint32_t>(value);
  const uint32_t q1 = high / divisor;
  // Each step divides less than divisor * 2^16, within 32 bits.
  uint32_t step = (high % divisor) << 16 | low >> 16;
  const uint32_t q2 = step / divisor;
  step = (step % divisor) << 16 | (low & 0xFFFF);
  const uint32_t q3 = step / divisor;
  remainder = step % divisor;
  return static_cast<uint64_t>(q1) << 32 | static_cast<uint64_t>(q2) << 16 | q3;
}
