// Program entry: initialize, title, the main window, the options window
// (hidden), then show the main window and run the message loop.
#include <windows.h>

#include "platform/win32/Application.h"
#include "ui/MainWindow.h"
#include "ui/OptionsWindow.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TApplication application;
  application.Initialize();
  application.SetTitle("Hourvane");
  auto* form1 = new MainWindow();
  auto* form2 = new OptionsWindow();
  application.Run();
  delete form2;
  Form2 = nullptr;
  delete form1;
  Form1 = nullptr;
  return 0;
}
