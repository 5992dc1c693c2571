// The 32-bit-step division agrees with the compiler's 64-bit one, across
// the 32-bit boundary and at the top of the range.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/SmallDivision.h"

namespace {

TEST(SmallDivision, AgreesWithPlainDivision) {
  const uint64_t values[] = {0,
                             1,
                             999,
                             1000,
                             0xFFFFFFFFull,
                             0x100000000ull,
                             0x100000001ull,
                             123456789012ull,
                             864000000000000ull,  // 100 days in 100 ns
                             0x7FFFFFFFFFFFFFFFull,
                             0xFFFFFFFFFFFFFFFFull};
  const uint32_t divisors[] = {1, 10, 60, 1000, 10000, 65535};
  for (uint64_t value : values) {
    for (uint32_t divisor : divisors) {
      uint32_t remainder = 0xDEAD;
      EXPECT_EQ(DivideSmall(value, divisor, remainder), value / divisor) << value << " / " << divisor;
      EXPECT_EQ(remainder, value % divisor) << value << " % " << divisor;
    }
  }
}

}  // namespace
