// The option rules and ApplyOptions.
#include <gtest/gtest.h>

#include "core/OptionState.h"

namespace {

struct Window : MainWindowControl {
  bool transparent = false, onTop = true, buttonShown = true;
  void SetTransparent(bool on) override { transparent = on; }
  void SetTransparencyLevel(int) override {}
  void SetStayOnTop(bool on) override { onTop = on; }
  void HideTaskbarButton() override { buttonShown = false; }
  void ShowTaskbarButton() override { buttonShown = true; }
};

TEST(Limit, ValueCommitAndSteps) {
  struct Case {
    const char* text;
    int value;
    const char* committed;
    const char* up;
    const char* down;
  } cases[] = {
      {"20", 20, "20", "21", "20"},  {"99", 99, "99", "99", "98"},
      {"150", 150, "99", "99", "99"}, {"5", 5, "20", "20", "20"},
      {"-", 20, "-", "21", "20"},    {"", 20, "", "21", "20"},
      {"$1E", 30, "$1E", "31", "29"}, {" 42", 42, " 42", "43", "41"},
      {"42 ", 20, "42 ", "21", "20"}, {"-3", -3, "20", "20", "20"},
      {"2147483647", 2147483647, "99", "99", "99"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LimitValue(c.text), c.value) << c.text;
    EXPECT_EQ(CommittedLimitText(c.text), c.committed) << c.text;
    EXPECT_EQ(SteppedLimitText(c.text, +1), c.up) << c.text;
    EXPECT_EQ(SteppedLimitText(c.text, -1), c.down) << c.text;
  }
}

TEST(Limit, TypingFilter) {
  for (char c : std::string("0123456789+-,\b\x16\x03\x18")) EXPECT_TRUE(LimitAcceptsChar(c, ',')) << int(c);
  for (char c : std::string("\r .aZx$")) EXPECT_FALSE(LimitAcceptsChar(c, ',')) << int(c);
  EXPECT_TRUE(LimitAcceptsChar('.', '.'));
}

TEST(Options, DesignDefaultsAndHeldValues) {
  PlainOptionState o;
  EXPECT_FALSE(o.Always());
  EXPECT_TRUE(o.WhenNotActive());
  EXPECT_FALSE(o.Never());
  EXPECT_EQ(o.Level(), 175);
  EXPECT_FALSE(o.StartWithWindows());
  EXPECT_TRUE(o.KeepOnTop());
  EXPECT_FALSE(o.HideTaskbar());
  EXPECT_EQ(o.LimitText(), "20");

  std::vector<int> levels;
  o.OnLevelChange = [&](int l) { levels.push_back(l); };
  o.SetLevel(300);
  o.SetLevel(255);  // unchanged: no reaction
  o.SetLevel(-5);
  EXPECT_EQ(levels, (std::vector<int>{255, 0}));
  o.SetLimit(150);
  EXPECT_EQ(o.LimitText(), "99");
  o.SetLimit(5);
  EXPECT_EQ(o.LimitText(), "20");
}

TEST(Options, RadioGroup) {
  PlainOptionState o;
  o.SetAlways(true);
  EXPECT_TRUE(o.Always());
  EXPECT_FALSE(o.WhenNotActive());
  o.SetNever(true);
  EXPECT_FALSE(o.Always());
  EXPECT_TRUE(o.Never());
  o.SetWhenNotActive(false);  // clearing another leaves the checked one
  EXPECT_TRUE(o.Never());
  o.SetNever(false);  // the group may be left with none
  EXPECT_FALSE(o.Always() || o.WhenNotActive() || o.Never());
}

TEST(Options, ApplyOptions) {
  struct Case {
    int mode;  // 0 Always, 1 When not active, 2 Never, -1 none
    bool keepOnTop, hideTaskbar;
    bool transparent, onTop, buttonShown;
  } cases[] = {
      {0, true, false, true, true, true},    {1, true, false, false, true, true},
      {2, false, true, false, false, false}, {-1, true, true, false, true, false},
      {0, false, false, true, false, true},
  };
  for (const Case& c : cases) {
    PlainOptionState o;
    o.SetWhenNotActive(false);
    if (c.mode == 0) o.SetAlways(true);
    if (c.mode == 1) o.SetWhenNotActive(true);
    if (c.mode == 2) o.SetNever(true);
    o.SetKeepOnTop(c.keepOnTop);
    o.SetHideTaskbar(c.hideTaskbar);
    Window w;
    w.transparent = !c.transparent;
    ApplyOptions(o, w);
    EXPECT_EQ(w.transparent, c.transparent) << c.mode;
    EXPECT_EQ(w.onTop, c.onTop) << c.mode;
    EXPECT_EQ(w.buttonShown, c.buttonShown) << c.mode;
  }
}

}  // namespace
