// hourvane.exe as it starts when the system refuses the main window's timer:
// the program's own entry, with the timer's test seam set first. Built by
// each tree's compilers beside hourvane.exe, so that the error's way to the
// entry is the shipped build's.
#include <windows.h>

#include "app/Program.h"
#include "platform/win32/Timer.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  Timer::RefusedStarts = 1;
  return Program::Main();
}
