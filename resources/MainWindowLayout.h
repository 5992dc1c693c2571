// Main window layout, in pixels. The texts of the clock line and the
// running time are placed inside the time group.
#pragma once

#include "platform/win32/Layout.h"

namespace MainWindowLayout {
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

constexpr FormLayout Window = {"Hourvane", 291, 112, "MS Sans Serif", -11};
constexpr int ActiveHeight = 137;    // whole window, frame included
constexpr int InactiveHeight = 100;  // the button row cut off

constexpr ControlLayout TimeGroup = {8, 8, 273, 60, "Time:", CLR_INVALID};
constexpr ControlLayout ClockLine = {8, 20, 0, 0, "Time", kGreen};
constexpr ControlLayout RunningCaption = {8, 40, 0, 0, "Time computer has been running >>>",
                                          kRed};
constexpr ControlLayout HoursText = {192, 40, 0, 0, "00", kRed};
constexpr ControlLayout HoursColon = {216, 40, 0, 0, ":", kRed};
constexpr ControlLayout MinutesText = {224, 40, 0, 0, "00", kRed};
constexpr ControlLayout MinutesColon = {240, 40, 0, 0, ":", kRed};
constexpr ControlLayout SecondsText = {248, 40, 0, 0, "00", kRed};
constexpr ControlLayout OptionsButton = {8, 80, 273, 25, "Options and Logs", CLR_INVALID};
}  // namespace MainWindowLayout
