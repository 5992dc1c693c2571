// Test entry for the tests that run under Wine: the real Win32 functions
// and the real windows, in-process.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

bool RunSaveLoopIfAsked();

int main(int argc, char** argv) {
  if (RunSaveLoopIfAsked()) return 0;
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
