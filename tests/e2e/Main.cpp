// The journeys' entry. It says which executable they drive, so that the
// output of a failing run names the build.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "Driver.h"

int main(int argc, char** argv) {
  // The driver measures the program's windows in the screen's pixels, as
  // the program (aware of the DPI) lays them out: a driver the system
  // thought unaware would get every figure scaled back to 96 DPI.
  using SetAware = BOOL(WINAPI*)();
  if (auto setAware = reinterpret_cast<SetAware>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleA("user32.dll"), "SetProcessDPIAware")))) {
    setAware();
  }
  ::testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests)) {
    std::printf("Driving %s\n", e2e::DrivenExeDescription().c_str());
    std::fflush(stdout);
  }
  return RUN_ALL_TESTS();
}
