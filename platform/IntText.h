// Integer texts: the form in which the log limit and every settings value
// are read as a number. Optional leading spaces, an optional sign, then
// decimal digits (within 32 bits) or "$", "x", "X", "0x", "0X" and up to 8
// significant hexadecimal digits taken as a signed 32-bit value. Nothing may
// follow the digits.
#pragma once

#include <cstdint>
#include <string>

bool TryParseIntText(const std::string& text, int32_t& value);

// The number of text, or fallback when text is not an integer text.
int32_t IntTextOr(const std::string& text, int32_t fallback);

// The decimal text of value, as std::to_string writes it; one copy of the
// digit loop for every number the program writes.
std::string IntText(int32_t value);
