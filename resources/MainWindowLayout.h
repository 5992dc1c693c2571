// Main window layout, in pixels. The texts of the clock line and the
// running time lie on the time group, as its siblings: each is 8 right of
// and 8 below its place in the group, which stands at 8,8.
#pragma once

#include "platform/win32/Layout.h"

namespace MainWindowLayout {
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

constexpr FormLayout Window = {"Hourvane", 291, 112, "MS Sans Serif", -11};
// The whole window while the program is active, and while it is not: the
// time group shows and no part of the button row. Drawn on a frame 25 high
// (a caption of 19 and borders of 3); what holds on every frame and at
// every DPI is the client area's part, scaled, under the system's frame.
constexpr int ActiveHeight = 137;
constexpr int InactiveHeight = 100;
constexpr int DesignFrameHeight = 25;
constexpr int ActiveClientHeight = ActiveHeight - DesignFrameHeight;      // 112
constexpr int InactiveClientHeight = InactiveHeight - DesignFrameHeight;  // 75
static_assert(ActiveClientHeight == Window.ClientHeight, "the layout is of the active window");

constexpr ControlLayout TimeGroup = {8, 8, 273, 60, "Time:", CLR_INVALID};
constexpr ControlLayout ClockLine = {16, 28, 0, 0, "Time", kGreen};
constexpr ControlLayout RunningCaption = {16, 48, 0, 0, "Time computer has been running >>>",
                                          kRed};
constexpr ControlLayout HoursText = {200, 48, 0, 0, "00", kRed};
constexpr ControlLayout HoursColon = {224, 48, 0, 0, ":", kRed};
constexpr ControlLayout MinutesText = {232, 48, 0, 0, "00", kRed};
constexpr ControlLayout MinutesColon = {248, 48, 0, 0, ":", kRed};
constexpr ControlLayout SecondsText = {256, 48, 0, 0, "00", kRed};
constexpr ControlLayout OptionsButton = {8, 80, 273, 25, "Options and Logs", CLR_INVALID};
}  // namespace MainWindowLayout
