// "Time per Day" window layout, in pixels: the totals in words, below them
// the chart, one bar a day, week or month, the latest on the right, and the
// row that chooses what the chart shows.
#pragma once

#include "platform/win32/Layout.h"

namespace TimePerDayWindowLayout {
constexpr FormLayout Window = {"Time per Day", 496, 341, "MS Sans Serif", -11};

constexpr ControlLayout Totals = {8, 8, 480, 92, nullptr, CLR_INVALID};
constexpr ControlLayout Chart = {8, 104, 480, 196, nullptr, CLR_INVALID};
constexpr ControlLayout DaysView = {8, 312, 45, 17, "Days", CLR_INVALID};
constexpr ControlLayout WeeksView = {58, 312, 53, 17, "Weeks", CLR_INVALID};
constexpr ControlLayout MonthsView = {116, 312, 57, 17, "Months", CLR_INVALID};
constexpr ControlLayout Earlier = {236, 308, 80, 25, "< Earlier", CLR_INVALID};
constexpr ControlLayout Later = {320, 308, 80, 25, "Later >", CLR_INVALID};
constexpr ControlLayout ShowFile = {408, 308, 80, 25, "Show File", CLR_INVALID};
// The chart's inner margin, the gap between a bar and its labels, and the
// part of a bar's width its bar takes, in tenths.
constexpr int ChartMargin = 6;
constexpr int LabelGap = 3;
constexpr int BarTenths = 6;
// The labels are set upright along their bars, in a face that turns.
constexpr const char* LabelFace = "MS Shell Dlg 2";
// Under a bar: a day's weekday and day of the month, a week's first day, a
// month and its year.
constexpr const char* DayLabelPicture = "ddd d";
constexpr const char* WeekLabelPicture = "d MMM";
constexpr const char* MonthLabelPicture = "MMM yyyy";

// How many bars each view shows: a month of days, a year of weeks, two
// years of months.
constexpr int Days = 31;
constexpr int Weeks = 52;
constexpr int Months = 24;

// The window's menu, and the table it copies: the first column's caption
// is the view's.
constexpr const char* CopyItem = "Copy";
constexpr const char* DateCaption = "Date";
constexpr const char* WeekCaption = "Week";
constexpr const char* MonthCaption = "Month";
constexpr const char* TimeRunningCaption = "Time Running";
}  // namespace TimePerDayWindowLayout
