// The eight user options. They live in the options window: in its controls
// once it has been shown, in plain fields (PlainOptionState) until then; this
// interface is how the run, the settings file and ApplyOptions read and set
// them. Setting an option by program fires the same reactions as a change by
// the user (the level reaches the main window, the start-with-Windows box
// registers or unregisters).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/MainWindowControl.h"

constexpr int kDefaultLevel = 175;
constexpr int kMinLevel = 0;
constexpr int kMaxLevel = 255;
constexpr int32_t kMinLimit = 20;
constexpr int32_t kMaxLimit = 99;

class OptionState {
 public:
  virtual ~OptionState() = default;

  // Transparency mode: three radio buttons, "Always", "When not 'active'",
  // "Never". Checking one clears the other two; clearing one leaves the others.
  virtual bool Always() const = 0;
  virtual bool WhenNotActive() const = 0;
  virtual bool Never() const = 0;
  virtual void SetAlways(bool checked) = 0;
  virtual void SetWhenNotActive(bool checked) = 0;
  virtual void SetNever(bool checked) = 0;

  virtual int Level() const = 0;
  virtual void SetLevel(int level) = 0;  // held to 0..255

  virtual bool StartWithWindows() const = 0;
  virtual void SetStartWithWindows(bool checked) = 0;
  virtual bool KeepOnTop() const = 0;
  virtual void SetKeepOnTop(bool checked) = 0;
  virtual bool HideTaskbar() const = 0;
  virtual void SetHideTaskbar(bool checked) = 0;

  // The log limit as its edit box holds it.
  virtual std::string LimitText() const = 0;
  // Writes the value held to 20..99 as plain decimal, and commits it.
  virtual void SetLimit(int32_t value) = 0;
  // The limit as last committed: read from the settings, stepped with the
  // up and down buttons, or left in the box. What is being typed does not
  // count until the focus leaves the box.
  virtual int32_t CommittedLimit() const = 0;

  // The limit's present value: the number of its text, or 20.
  int32_t Limit() const;
};

// Value rules shared by the real controls and the test doubles.
int HoldLevel(int level);
int32_t HoldLimit(int32_t value);
int32_t LimitValue(const std::string& text);
// The text once the focus leaves the limit box: a number outside 20..99
// becomes the nearest bound; a text that is no number stays as it is.
std::string CommittedLimitText(const std::string& text);
// The limit a committed text stands for, 20..99.
int32_t CommittedLimitValue(const std::string& committedText);
// Up and down: the present value plus delta, held to 20..99.
std::string SteppedLimitText(const std::string& text, int delta);
// Whether a typed character is taken by the limit box (digits, signs, the
// decimal separator, control characters other than Enter).
bool LimitAcceptsChar(char c, char decimalSeparator);

// The radio rule on three flags: checking one clears the others.
void SetRadio(bool (&group)[3], int index, bool checked);

// Carries the transparency mode, keep-on-top and taskbar options over to the
// main window.
void ApplyOptions(const OptionState& options, MainWindowControl& window);

// The options held in plain fields, with the same rules as the controls and
// their design defaults. The options window holds the options in one until
// its controls are made; the main window falls back on one while the options
// window does not exist yet; tests use it in place of the controls.
class PlainOptionState : public OptionState {
 public:
  bool Always() const override { return mode_[0]; }
  bool WhenNotActive() const override { return mode_[1]; }
  bool Never() const override { return mode_[2]; }
  void SetAlways(bool checked) override { SetRadio(mode_, 0, checked); }
  void SetWhenNotActive(bool checked) override { SetRadio(mode_, 1, checked); }
  void SetNever(bool checked) override { SetRadio(mode_, 2, checked); }

  int Level() const override { return level_; }
  void SetLevel(int level) override;

  bool StartWithWindows() const override { return startWithWindows_; }
  void SetStartWithWindows(bool checked) override;
  bool KeepOnTop() const override { return keepOnTop_; }
  void SetKeepOnTop(bool checked) override { keepOnTop_ = checked; }
  bool HideTaskbar() const override { return hideTaskbar_; }
  void SetHideTaskbar(bool checked) override { hideTaskbar_ = checked; }

  std::string LimitText() const override { return limitText_; }
  void SetLimit(int32_t value) override;
  int32_t CommittedLimit() const override { return committedLimit_; }
  // As the user types it, not held and not committed.
  void TypeLimit(const std::string& text) { limitText_ = text; }
  // The focus leaving the box.
  void LeaveLimit();

  // Reactions, as the controls have them.
  std::function<void(int level)> OnLevelChange;
  std::function<void(bool checked)> OnStartWithWindowsChange;

 private:
  bool mode_[3] = {false, true, false};
  int level_ = kDefaultLevel;
  bool startWithWindows_ = false;
  bool keepOnTop_ = true;
  bool hideTaskbar_ = false;
  std::string limitText_ = "20";
  int32_t committedLimit_ = kMinLimit;
};
