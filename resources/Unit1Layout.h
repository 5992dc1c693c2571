// Main window layout, in pixels. Label places are inside GroupBox1.
#pragma once

#include "platform/win32/Layout.h"

namespace Unit1Layout {
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

constexpr FormLayout Form1 = {"Hourvane", 291, 112, "MS Sans Serif", -11};
constexpr int ActiveHeight = 137;    // whole window, frame included
constexpr int InactiveHeight = 100;  // the button row cut off

constexpr ControlLayout GroupBox1 = {8, 8, 273, 60, "Time:", CLR_INVALID};
constexpr ControlLayout Label1 = {8, 20, 0, 0, "Time", kGreen};
constexpr ControlLayout Label2 = {8, 40, 0, 0, "Time computer has been running >>>", kRed};
constexpr ControlLayout Label3 = {192, 40, 0, 0, "00", kRed};
constexpr ControlLayout Label4 = {216, 40, 0, 0, ":", kRed};
constexpr ControlLayout Label5 = {224, 40, 0, 0, "00", kRed};
constexpr ControlLayout Label6 = {240, 40, 0, 0, ":", kRed};
constexpr ControlLayout Label7 = {248, 40, 0, 0, "00", kRed};
constexpr ControlLayout Button1 = {8, 80, 273, 25, "Options and Logs", CLR_INVALID};
}  // namespace Unit1Layout
