// "Time per Day" window layout, in pixels: the totals in words, and below
// them the chart of the days, one bar each, today on the right.
#pragma once

#include "platform/win32/Layout.h"

namespace TimePerDayWindowLayout {
constexpr FormLayout Window = {"Time per Day", 496, 304, "MS Sans Serif", -11};

constexpr ControlLayout Totals = {8, 8, 480, 60, nullptr, CLR_INVALID};
constexpr ControlLayout Chart = {8, 76, 480, 220, nullptr, CLR_INVALID};
// The chart's inner margin, the gap between a bar and its labels, and the
// part of a day's width its bar takes, in tenths.
constexpr int ChartMargin = 6;
constexpr int LabelGap = 3;
constexpr int BarTenths = 6;
// The labels are set upright along their bars, in a face that turns.
constexpr const char* LabelFace = "MS Shell Dlg 2";
// The day under a bar: its weekday and day of the month.
constexpr const char* DayLabelPicture = "ddd d";

constexpr int Days = 31;

// The window's menu, and the table it copies.
constexpr const char* CopyItem = "Copy";
constexpr const char* DateCaption = "Date";
constexpr const char* TimeRunningCaption = "Time Running";
}  // namespace TimePerDayWindowLayout
