// The program's icon in the notification area, from the start to the end:
// its hint, and its menu ("Show Program", "Time per Day") on a click.
// Minimizing the program puts it into the tray. What "Time per Day" does,
// the program decides.
#pragma once

#include "platform/win32/Application.h"
#include "platform/win32/PopupMenu.h"
#include "platform/win32/TrayIcon.h"

class ProgramTrayIcon {
 public:
  // Shown at once, with the application's icon.
  explicit ProgramTrayIcon(Application& app);

  // The menu outlives the icon that opens it.
  PopupMenu menu;
  MenuItem& showProgramItem;
  MenuItem& timePerDayItem;
  TrayIcon icon;
};
