// A Callback calls what it was given with what that captured, also from a
// copy; it says whether it holds anything; references pass through as the
// objects themselves, both ways.
#include <gtest/gtest.h>

#include <string>

#include "platform/Callback.h"

namespace {

struct Counter {
  int calls = 0;
  Callback<void()> MakeAdder() {
    return [this] { ++calls; };
  }
};

int Twice(int n) { return 2 * n; }

TEST(Callback, CallsWithItsCaptureAlsoFromACopy) {
  Counter counter;
  Callback<void()> held = counter.MakeAdder();
  // A copy, as a menu takes before it calls, and a copy kept aside while the
  // original is replaced, as the tray icon keeps the minimize it chains to.
  Callback<void()> copy = held;
  Counter other;
  held = [&other] { ++other.calls; };
  held();
  copy();
  copy();
  EXPECT_EQ(counter.calls, 2);
  EXPECT_EQ(other.calls, 1);
}

TEST(Callback, SaysWhetherItHoldsSomething) {
  Callback<void()> empty;
  EXPECT_FALSE(empty);
  Callback<void()> set = [] {};
  EXPECT_TRUE(set);
  set = nullptr;
  EXPECT_FALSE(set);
  Callback<int(int)> function = &Twice;
  ASSERT_TRUE(function);
  EXPECT_EQ(function(21), 42);
}

TEST(Callback, PassesReferencesAsTheObjectsThemselves) {
  std::string text = "Stream write error";
  const std::string* seen = nullptr;
  Callback<void(const std::string&)> sink = [&seen](const std::string& shown) { seen = &shown; };
  sink(text);
  EXPECT_EQ(seen, &text) << "the argument was copied";

  Counter counter;
  Callback<Counter&()> source = [&counter]() -> Counter& { return counter; };
  EXPECT_EQ(&source(), &counter) << "the result was copied";
}

// The point of it: no more room than a function and one pointer.
static_assert(sizeof(Callback<void()>) == 2 * sizeof(void*));

}  // namespace
