#include "core/Options.h"

#include "platform/IntText.h"

namespace {
int32_t HoldLimit(int64_t value) {
  if (value < kMinLimit) return kMinLimit;
  if (value > kMaxLimit) return kMaxLimit;
  return static_cast<int32_t>(value);
}
}  // namespace

void Options::SetMode(Transparency which, bool checked) {
  if (checked) {
    mode = which;
  } else if (mode == which) {
    mode = Transparency::None;
  }
}

void Options::SetLevel(int value) {
  level = value < kMinLevel ? kMinLevel : value > kMaxLevel ? kMaxLevel : value;
}

int32_t Options::Limit() const { return LimitValue(limitText); }

void Options::SetLimit(int32_t value) {
  committedLimit = HoldLimit(value);
  limitText = IntText(committedLimit);
}

void Options::CommitLimit() {
  int32_t value;
  if (TryParseIntText(limitText, value) && (value < kMinLimit || value > kMaxLimit)) {
    limitText = IntText(HoldLimit(value));
  }
  committedLimit = HoldLimit(Limit());
}

void Options::StepLimit(int delta) {
  SetLimit(HoldLimit(static_cast<int64_t>(Limit()) + delta));
}

int32_t LimitValue(const std::string& text) { return IntTextOr(text, kMinLimit); }

bool LimitAcceptsChar(char c, char decimalSeparator) {
  if (c == '\r') return false;
  unsigned char u = static_cast<unsigned char>(c);
  if (u < 32) return true;
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == decimalSeparator;
}

void ApplyOptions(const Options& options, MainWindowLook& window) {
  window.SetTransparent(options.Always());
  window.SetStayOnTop(options.keepOnTop);
  if (options.hideTaskbar) {
    window.HideTaskbarButton();
  } else {
    window.ShowTaskbarButton();
  }
}
