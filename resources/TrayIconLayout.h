// The program's tray icon: its hint and its menu's items.
#pragma once

namespace TrayIconLayout {
constexpr const char* Hint = "Right click for menue";
constexpr const char* ShowProgramItem = "Show Program";
constexpr const char* TimePerDayItem = "Time per Day";
}  // namespace TrayIconLayout
