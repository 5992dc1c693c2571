// Program entry: the program starts, then runs its message loop until the
// main window closes; the command line is not read.
#include <windows.h>

#include "app/Program.h"
#include "platform/win32/SingleInstance.h"

namespace {
// A copy that finds another running gives it this long to answer.
constexpr DWORD kFirstCopyAnswerMs = 3000;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // One copy per log-on: a later one brings the running one forward and
  // ends before it has read or written anything.
  TSingleInstance instance(Program::kInstanceName);
  if (!instance.First()) {
    TSingleInstance::ShowFirstCopy(kFirstCopyAnswerMs);
    return 0;
  }
  Program program;
  program.Start();
  program.Run();
  return 0;
}
