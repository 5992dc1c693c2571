// The eight user options: one plain value that the program owns. The
// settings file fills it at start-up and gets it at the close; the options
// window shows it and writes every change of a control back at once; the
// run and ApplyOptions read it.
#pragma once

#include <cstdint>
#include <string>

#include "core/MainWindowLook.h"

constexpr int kDefaultLevel = 175;
constexpr int kMinLevel = 0;
constexpr int kMaxLevel = 255;
constexpr int32_t kMinLimit = 20;
constexpr int32_t kMaxLimit = 99;

// The three radio buttons "Always", "When not 'active'" and "Never"; none
// may be checked.
enum class Transparency { None, Always, WhenInactive, Never };

struct Options {
  Transparency mode = Transparency::WhenInactive;
  int level = kDefaultLevel;
  bool startWithWindows = false;
  bool keepOnTop = true;
  bool hideTaskbar = false;
  // The log limit as its box holds it, typing included.
  std::string limitText = "20";
  // The limit as last committed: read from the settings, stepped with the
  // up and down buttons, or left in the box. What is being typed does not
  // count until the focus leaves the box.
  int32_t committedLimit = kMinLimit;

  bool Always() const { return mode == Transparency::Always; }
  bool WhenInactive() const { return mode == Transparency::WhenInactive; }
  bool Never() const { return mode == Transparency::Never; }
  // Checking a mode clears the others; clearing the checked one leaves none.
  void SetMode(Transparency which, bool checked);
  // Held to 0..255.
  void SetLevel(int value);

  // The limit's present value: the number of its text, or 20.
  int32_t Limit() const;
  // Writes the value held to 20..99 as plain decimal, and commits it.
  void SetLimit(int32_t value);
  // The focus leaving the box: a number outside 20..99 becomes the nearest
  // bound; a text that is no number stays as it is (and commits 20).
  void CommitLimit();
  // Up and down: the present value plus delta, held to 20..99, committed.
  void StepLimit(int delta);
};

// A limit text's number, or 20 when it is none.
int32_t LimitValue(const std::string& text);
// Whether a typed character is taken by the limit box (digits, signs, the
// decimal separator, control characters other than Enter).
bool LimitAcceptsChar(char c, char decimalSeparator);

// Carries the transparency mode, keep-on-top and taskbar options over to the
// main window.
void ApplyOptions(const Options& options, MainWindowLook& window);
