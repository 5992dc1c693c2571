// The options value: its rules and ApplyOptions.
#include <gtest/gtest.h>

#include "core/Options.h"

namespace {

// Records the last value each call set, so a test can read back what ApplyOptions did; the
// transparency level is ignored here.
struct Window : MainWindowLook {
  bool transparent = false, onTop = true, buttonShown = true;
  void SetTransparent(bool on) override { transparent = on; }
  void SetTransparencyLevel(int) override {}
  void SetStayOnTop(bool on) override { onTop = on; }
  void HideTaskbarButton() override { buttonShown = false; }
  void ShowTaskbarButton() override { buttonShown = true; }
};

// Each case types a text, then checks what Limit() reads, what CommitLimit leaves, and where one
// step up or down lands. For example, "150" reads as 150 but commits and steps to 99, "5" commits
// to 20, and "42 " with a trailing space reads as 20 while " 42" reads as 42.
TEST(Limit, ValueCommitAndSteps) {
  struct Case {
    const char* text;
    int value;
    const char* committed;
    int committedValue;
    const char* up;
    const char* down;
  } cases[] = {
      {"20", 20, "20", 20, "21", "20"},   {"99", 99, "99", 99, "99", "98"},
      {"150", 150, "99", 99, "99", "99"}, {"5", 5, "20", 20, "20", "20"},
      {"-", 20, "-", 20, "21", "20"},     {"", 20, "", 20, "21", "20"},
      {"$1E", 30, "$1E", 30, "31", "29"}, {" 42", 42, " 42", 42, "43", "41"},
      {"42 ", 20, "42 ", 20, "21", "20"}, {"-3", -3, "20", 20, "20", "20"},
      {"2147483647", 2147483647, "99", 99, "99", "99"},
  };
  for (const Case& c : cases) {
    Options typed;
    // Committing 50 first gives committedLimit a value no case expects, so the check below shows
    // that assigning limitText alone changed nothing.
    typed.SetLimit(50);
    typed.limitText = c.text;
    EXPECT_EQ(typed.Limit(), c.value) << c.text;
    EXPECT_EQ(typed.committedLimit, 50) << c.text << ": typing commits nothing";
    // Commit and both steps each work on their own copy of the same typed state, so one result
    // never feeds the next.
    Options left = typed;
    left.CommitLimit();
    EXPECT_EQ(left.limitText, c.committed) << c.text;
    EXPECT_EQ(left.committedLimit, c.committedValue) << c.text;
    for (int delta : {+1, -1}) {
      Options stepped = typed;
      stepped.StepLimit(delta);
      const char* want = delta > 0 ? c.up : c.down;
      EXPECT_EQ(stepped.limitText, want) << c.text << " " << delta;
      // A step commits at once: the committed number must equal what the stepped text parses to.
      EXPECT_EQ(stepped.committedLimit, LimitValue(want)) << c.text << " " << delta;
    }
  }
}

TEST(Limit, TypingFilter) {
  // The second argument sets which decimal separator is accepted: with ',' the '.' is refused
  // below, and with '.' it is accepted. Backspace and the three other control characters listed
  // pass the filter.
  for (char c : std::string("0123456789+-,\b\x16\x03\x18")) EXPECT_TRUE(LimitAcceptsChar(c, ',')) << int(c);
  for (char c : std::string("\r .aZx$")) EXPECT_FALSE(LimitAcceptsChar(c, ',')) << int(c);
  EXPECT_TRUE(LimitAcceptsChar('.', '.'));
}

TEST(Options, DesignDefaultsAndHeldValues) {
  Options o;
  EXPECT_EQ(o.mode, Transparency::WhenInactive);
  EXPECT_EQ(o.level, 175);
  EXPECT_FALSE(o.startWithWindows);
  EXPECT_TRUE(o.keepOnTop);
  EXPECT_FALSE(o.hideTaskbar);
  EXPECT_EQ(o.limitText, "20");
  EXPECT_EQ(o.committedLimit, 20);

  struct {
    int set, held;
  } levels[] = {{300, 255}, {255, 255}, {-5, 0}, {0, 0}, {90, 90}};
  for (const auto& l : levels) {
    o.SetLevel(l.set);
    EXPECT_EQ(o.level, l.held) << l.set;
  }
  struct {
    int32_t set;
    const char* text;
    int32_t committed;
  } limits[] = {{150, "99", 99}, {5, "20", 20}, {-2147483647 - 1, "20", 20}, {37, "37", 37}};
  for (const auto& l : limits) {
    o.SetLimit(l.set);
    EXPECT_EQ(o.limitText, l.text) << l.set;
    EXPECT_EQ(o.committedLimit, l.committed) << l.set;
  }
}

TEST(Options, OneModeAtATime) {
  Options o;
  o.SetMode(Transparency::Always, true);
  EXPECT_TRUE(o.Always());
  EXPECT_FALSE(o.WhenInactive());
  o.SetMode(Transparency::Never, true);
  EXPECT_FALSE(o.Always());
  EXPECT_TRUE(o.Never());
  o.SetMode(Transparency::WhenInactive, false);  // clearing another leaves the checked one
  EXPECT_TRUE(o.Never());
  o.SetMode(Transparency::Never, false);  // the group may be left with none
  EXPECT_EQ(o.mode, Transparency::None);
  EXPECT_FALSE(o.Always() || o.WhenInactive() || o.Never());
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
  const Transparency modes[] = {Transparency::Always, Transparency::WhenInactive,
                                Transparency::Never};
  for (const Case& c : cases) {
    Options o;
    // A case mode of -1 stands for no checked mode; any other value indexes modes.
    o.mode = c.mode < 0 ? Transparency::None : modes[c.mode];
    o.keepOnTop = c.keepOnTop;
    o.hideTaskbar = c.hideTaskbar;
    // The window starts opposite to every field expected, so each one is
    // seen set by ApplyOptions.
    Window w;
    w.transparent = !c.transparent;
    w.onTop = !c.onTop;
    w.buttonShown = !c.buttonShown;
    ApplyOptions(o, w);
    EXPECT_EQ(w.transparent, c.transparent) << c.mode;
    EXPECT_EQ(w.onTop, c.onTop) << c.mode;
    EXPECT_EQ(w.buttonShown, c.buttonShown) << c.mode;
  }
}

// The options change while the window lives: each setting turned off and
// back on reaches the same window every time.
TEST(Options, ApplyOptionsOffAndBackOn) {
  Options o;
  Window w;
  // The two settings move in opposite directions, so a window that stays on top while showing its
  // button is reached both from and back to the same state.
  for (bool on : {true, false, true}) {
    o.keepOnTop = on;
    o.hideTaskbar = !on;
    ApplyOptions(o, w);
    EXPECT_EQ(w.onTop, on);
    EXPECT_EQ(w.buttonShown, on);
  }
}

}  // namespace
