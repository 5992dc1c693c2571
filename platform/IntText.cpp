#include "platform/IntText.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool TryParseIntText(const std::string& text, int32_t& value) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  bool hex = false;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == n) return false;  // no digits after the sign or prefix

  uint32_t magnitude = 0;
  if (hex) {
    int significant = 0;
    for (; i < n; ++i) {
      int d = HexDigit(text[i]);
      if (d < 0) return false;
      if (significant > 0 || d != 0) ++significant;
      if (significant > 8) return false;
      magnitude = (magnitude << 4) | static_cast<uint32_t>(d);
    }
    // The 32 bits are the value as it stands, sign bit included; a "-"
    // negates that value, so "-$FFFFFFFF" is 1.
    if (negative) magnitude = 0u - magnitude;
  } else {
    const uint32_t limit = negative ? 2147483648u : 2147483647u;
    for (; i < n; ++i) {
      char c = text[i];
      if (c < '0' || c > '9') return false;
      uint32_t d = static_cast<uint32_t>(c - '0');
      if (magnitude > (limit - d) / 10) return false;
      magnitude = magnitude * 10 + d;
    }
    if (negative) magnitude = 0u - magnitude;
  }
  // Two's complement, as the settings have always stored it.
  value = static_cast<int32_t>(magnitude);
  return true;
}

std::string IntText(int32_t value) {
  char digits[11];
  size_t at = sizeof digits;
  // The magnitude unsigned, so that the least value has one too.
  uint32_t rest = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  do {
    digits[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) digits[--at] = '-';
  return std::string(digits + at, sizeof digits - at);
}

int32_t IntTextOr(const std::string& text, int32_t fallback) {
  int32_t value;
  return TryParseIntText(text, value) ? value : fallback;
}
