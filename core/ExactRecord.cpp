#include "core/ExactRecord.h"

#include "platform/SmallDivision.h"

namespace {

constexpr size_t kTimeLength = kIsoTimeLength;
constexpr size_t kMaxSecondsDigits = 18;  // within int64_t

}  // namespace

std::string ExactRecordText(const ExactRecord& record) {
  std::string text;
  AppendIsoTime(text, record.start);
  text += ' ';
  AppendIsoTime(text, record.stop);
  text += ' ';
  // The digits by hand: no 64-bit division in the i686 build (SmallDivision.h).
  char digits[20];
  size_t count = 0;
  uint64_t rest = record.runningSeconds < 0 ? 0 : static_cast<uint64_t>(record.runningSeconds);
  do {
    uint32_t digit;
    rest = DivideSmall(rest, 10, digit);
    digits[count++] = static_cast<char>('0' + digit);
  } while (rest != 0);
  while (count > 0) text += digits[--count];
  return text;
}

bool ParseExactRecord(const std::string& text, ExactRecord& out) {
  const size_t secondsAt = 2 * (kTimeLength + 1);
  if (text.size() <= secondsAt || text.size() > secondsAt + kMaxSecondsDigits) return false;
  if (text[kTimeLength] != ' ' || text[secondsAt - 1] != ' ') return false;
  if (!ParseIsoTime(text, 0, out.start) || !ParseIsoTime(text, kTimeLength + 1, out.stop)) {
    return false;
  }
  if (text[secondsAt] == '0' && text.size() > secondsAt + 1) return false;
  int64_t seconds = 0;
  for (size_t i = secondsAt; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    seconds = seconds * 10 + (text[i] - '0');
  }
  out.runningSeconds = seconds;
  return true;
}
