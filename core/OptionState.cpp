#include "core/OptionState.h"

#include "platform/IntText.h"

int32_t OptionState::Limit() const { return LimitValue(LimitText()); }

int HoldLevel(int level) {
  if (level < kMinLevel) return kMinLevel;
  if (level > kMaxLevel) return kMaxLevel;
  return level;
}

int32_t HoldLimit(int32_t value) {
  if (value < kMinLimit) return kMinLimit;
  if (value > kMaxLimit) return kMaxLimit;
  return value;
}

int32_t LimitValue(const std::string& text) { return IntTextOr(text, kMinLimit); }

std::string CommittedLimitText(const std::string& text) {
  int32_t value;
  if (!TryParseIntText(text, value)) return text;
  if (value < kMinLimit || value > kMaxLimit) return std::to_string(HoldLimit(value));
  return text;
}

int32_t CommittedLimitValue(const std::string& committedText) {
  return HoldLimit(LimitValue(committedText));
}

std::string SteppedLimitText(const std::string& text, int delta) {
  int64_t value = static_cast<int64_t>(LimitValue(text)) + delta;
  if (value < kMinLimit) value = kMinLimit;
  if (value > kMaxLimit) value = kMaxLimit;
  return std::to_string(value);
}

bool LimitAcceptsChar(char c, char decimalSeparator) {
  if (c == '\r') return false;
  unsigned char u = static_cast<unsigned char>(c);
  if (u < 32) return true;
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == decimalSeparator;
}

void SetRadio(bool (&group)[3], int index, bool checked) {
  group[index] = checked;
  if (checked) {
    for (int i = 0; i < 3; ++i) {
      if (i != index) group[i] = false;
    }
  }
}

void ApplyOptions(const OptionState& options, MainWindowControl& window) {
  window.SetTransparent(options.Always() && !options.Never());
  window.SetStayOnTop(options.KeepOnTop());
  if (options.HideTaskbar()) {
    window.HideTaskbarButton();
  } else {
    window.ShowTaskbarButton();
  }
}

void PlainOptionState::SetLevel(int level) {
  level = HoldLevel(level);
  if (level == level_) return;
  level_ = level;
  if (OnLevelChange) OnLevelChange(level_);
}

void PlainOptionState::SetStartWithWindows(bool checked) {
  if (checked == startWithWindows_) return;
  startWithWindows_ = checked;
  if (OnStartWithWindowsChange) OnStartWithWindowsChange(checked);
}

void PlainOptionState::SetLimit(int32_t value) {
  committedLimit_ = HoldLimit(value);
  limitText_ = std::to_string(committedLimit_);
}

void PlainOptionState::LeaveLimit() {
  limitText_ = CommittedLimitText(limitText_);
  committedLimit_ = CommittedLimitValue(limitText_);
}
