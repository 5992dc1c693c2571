/*
 * Checks the integer text parser against a table of accepted and refused forms. Accepted are
 * decimal with leading spaces and one sign, hexadecimal after "$", "x" or "0x" in either case, and
 * values within 32-bit limits. TryParseIntText reports success and sets the value, IntTextOr gives
 * a fallback on refusal, and IntText must write exactly what std::to_string writes.
 */
#include "platform/IntText.h"

#include <gtest/gtest.h>

namespace {

// A text, whether it parses, and the value expected when it does.
struct IntCase {
  const char* text;
  bool ok;
  int32_t value;
};

// Hex digits are taken as 32 bits, so "$FFFFFFFF" is -1 and "-$FFFFFFFF" negates that to 1, while
// decimal past the int32 range is refused. Spaces count only in front, not tabs or trailing ones.
const IntCase kCases[] = {
    {"0", true, 0},
    {"42", true, 42},
    {"   42", true, 42},
    {"+7", true, 7},
    {"-7", true, -7},
    {"007", true, 7},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, INT32_MIN},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999999999999", false, 0},
    {"$1F", true, 31},
    {"x1f", true, 31},
    {"X1F", true, 31},
    {"0x1F", true, 31},
    {"0XaB", true, 171},
    {"-$10", true, -16},
    {"+0x10", true, 16},
    {"$FFFFFFFF", true, -1},
    {"$80000000", true, INT32_MIN},
    {"-$80000000", true, INT32_MIN},
    {"-$FFFFFFFF", true, 1},
    {"$7FFFFFFF", true, 2147483647},
    {"$000000000001", true, 1},  // leading zeros are not significant
    {"$100000000", false, 0},    // 9 significant digits
    {"0x", false, 0},
    {"$", false, 0},
    {"-$", false, 0},
    {"", false, 0},
    {"   ", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {"00x5", false, 0},
    {"0x0x5", false, 0},
    {"$G", false, 0},
    {"5 ", false, 0},
    {"5x", false, 0},
    {"\t5", false, 0},
    {"- 5", false, 0},
    {"+-5", false, 0},
    {"--5", false, 0},
    {"1.5", false, 0},
    {"1e3", false, 0},
    {"x-5", false, 0},
    {"$+5", false, 0},
};

TEST(IntText, ParsesEveryForm) {
  for (const IntCase& c : kCases) {
    // The value starts at a sentinel and is checked only on success.
    int32_t value = 12345;
    EXPECT_EQ(TryParseIntText(c.text, value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
      // -99 is a result no accepted case has, so it marks IntTextOr's fallback.
      EXPECT_EQ(IntTextOr(c.text, -99), c.value) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(IntTextOr(c.text, -99), -99) << '"' << c.text << '"';
    }
  }
}

TEST(IntText, EmbeddedZeroEndsNothing) {
  int32_t value = 0;
  // "12" plus a NUL is refused, so the parse covers the whole string length rather than stopping
  // at the NUL.
  EXPECT_FALSE(TryParseIntText(std::string("12\0", 3), value));
}

// The settings and the log hold these texts, as std::to_string wrote them.
TEST(IntText, WritesAsToString) {
  const int32_t values[] = {0, 7, -1, 10, -10, 59, 3600, 1234567890, INT32_MAX, INT32_MIN};
  for (int32_t value : values) EXPECT_EQ(IntText(value), std::to_string(value));
}

}  // namespace
