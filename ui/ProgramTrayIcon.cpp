#include "ui/ProgramTrayIcon.h"

#include "resources/TrayIconLayout.h"

ProgramTrayIcon::ProgramTrayIcon(Application& app)
    : showProgramItem(menu.Add(TrayIconLayout::ShowProgramItem)),
      timePerDayItem(menu.Add(TrayIconLayout::TimePerDayItem)),
      icon(app, app.Icon(), TrayIconLayout::Hint, &menu) {
  icon.SetMinimizeToTray(true);
  icon.SetVisible(true);
  showProgramItem.OnClick = [&app] { app.ShowProgram(); };
}
