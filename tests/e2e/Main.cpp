// The journeys' entry. It says which executable they drive, so that the
// output of a failing run names the build.
#include <gtest/gtest.h>

#include <cstdio>

#include "Driver.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) {
    std::printf("Driving %s\n", e2e::DrivenExeDescription().c_str());
    std::fflush(stdout);
  }
  return RUN_ALL_TESTS();
}
