// Program entry: initialize, title, the main window, the options window
// (hidden), then show the main window and run the message loop.
#include <windows.h>

#include <cstdlib>

#include "platform/win32/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

// The library's verbose terminate handler pulls in the demangler; an
// uncaught exception cannot happen past the handlers' boundary anyway.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TApplication application;
  application.Initialize();
  application.SetTitle("Hourvane");
  auto* form1 = new TForm1();
  auto* form2 = new TForm2();
  application.Run();
  delete form2;
  Form2 = nullptr;
  delete form1;
  Form1 = nullptr;
  return 0;
}
