// Program entry: initialize, title, the main window, the options window
// (hidden), then show the main window and run the message loop.
#include <windows.h>

#include "platform/win32/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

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
