// Options window layout, in pixels. The controls of a tab page are placed
// in their page: the window makes them at the page's place, which the tab
// control gives at run time (inside its frame, below its tabs), plus these.
#pragma once

#include "platform/win32/Layout.h"

namespace OptionsWindowLayout {
// 28 wider than the four columns' layout had it, so that the fifth ("Ended")
// and the longest texts of all five stand whole without a horizontal scroll
// bar; the four are narrowed to what their captions and texts need.
constexpr FormLayout Window = {"Options and Logs", 486, 264, "MS Sans Serif", -11};

constexpr ControlLayout Pages = {8, 8, 469, 217, nullptr, CLR_INVALID};
constexpr int TabWidth = 180;
constexpr const char* OptionsPage = "Program Options";
constexpr const char* LogPage = "Program Log File";

// "Program Options"
constexpr ControlLayout OptionsFrame = {11, 8, 438, 169, nullptr, CLR_INVALID};
constexpr ControlLayout ModeCaption = {32, 16, 0, 0, "Make the program transperant:",
                                       CLR_INVALID};
constexpr ControlLayout ModeAlways = {32, 32, 57, 17, "Always", CLR_INVALID};
constexpr ControlLayout ModeNever = {128, 32, 49, 17, "Never", CLR_INVALID};
constexpr ControlLayout ModeWhenInactive = {56, 48, 105, 17, "When not 'active'", CLR_INVALID};
constexpr ControlLayout LevelCaption = {32, 80, 0, 0, "Set the level of transperancey",
                                        CLR_INVALID};
constexpr ControlLayout LevelSlider = {16, 96, 185, 33, nullptr, CLR_INVALID};
constexpr ControlLayout InvisibleCaption = {16, 128, 0, 0, "Invisible", CLR_INVALID};
constexpr ControlLayout VisibleCaption = {168, 128, 0, 0, "Visible", CLR_INVALID};
constexpr ControlLayout TransparencyNote = {
    16, 152, 321, 17, "* Note: Transperancy will only work under Windows 2000 and XP.",
    CLR_INVALID};
constexpr ControlLayout OptionsDivider = {216, 16, 2, 129, nullptr, CLR_INVALID};
constexpr ControlLayout StartWithWindows = {240, 16, 153, 17, "Load when Windows Starts",
                                            CLR_INVALID};
constexpr ControlLayout KeepOnTop = {240, 42, 121, 17, "Keep program ontop", CLR_INVALID};
constexpr ControlLayout HideTaskbar = {240, 70, 137, 17, "Don't show on task bar", CLR_INVALID};
constexpr ControlLayout LimitCaption = {240, 104, 0, 0, "Limit log file to", CLR_INVALID};
constexpr ControlLayout LimitBox = {312, 100, 41, 22, "20", CLR_INVALID};
constexpr ControlLayout LimitUnit = {360, 104, 0, 0, "enteries", CLR_INVALID};
constexpr ControlLayout LimitMinimum = {296, 122, 0, 0, "Mininum of 20", CLR_INVALID};

// "Program Log File"
constexpr ControlLayout LogList = {7, 8, 443, 170, nullptr, CLR_INVALID};
constexpr ListColumn LogColumns[] = {{"Date", 71},         {"Time Started", 74},
                                     {"Time Stopped", 79}, {"Time Running", 130},
                                     {"Ended", 64}};
// The log list's menu.
constexpr const char* CopyItem = "Copy";

constexpr ControlLayout CloseButton = {372, 232, 91, 25, "Close", CLR_INVALID};
// In the free space beside "Close", as far from it as the tabs are from the
// window's edge.
constexpr ControlLayout TimePerDayButton = {273, 232, 91, 25, "Time per Day...", CLR_INVALID};
}  // namespace OptionsWindowLayout
