// Program entry: the program starts, then runs its message loop until the
// main window closes; the command line is not read.
#include <windows.h>

#include "app/Program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Program::Main(); }
