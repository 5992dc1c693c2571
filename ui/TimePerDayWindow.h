// The "Time per Day" window: the computer's use from the history of runs,
// a bar a day (the last 31), a week (the last 52, from the user's first day
// of the week) or a month (the last 24), the latest on the right, and above
// the bars today's, this week's and this month's totals and the average day
// in words. Every period is shown, those without use too, so that a gap
// reads as the time it was. "< Earlier" and "Later >" (Page Up and Page
// Down; Home and End for the first and the latest) go through the whole
// history. The table of the bars copies as the log does (Ctrl+C anywhere in
// the window, or "Copy" from a right click), the present run counted to the
// second. "Show File" shows the history in Explorer. Made when it is first
// opened; closing it only hides it, so it keeps its place while the
// program runs.
#pragma once

#include <string>
#include <vector>

#include "core/DayTotals.h"
#include "core/RunHistory.h"
#include "platform/Callback.h"
#include "platform/Clock.h"
#include "platform/RegionalFormats.h"
#include "platform/win32/Application.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Form.h"
#include "platform/win32/Handles.h"
#include "platform/win32/PaintBox.h"
#include "platform/win32/PopupMenu.h"
#include "platform/win32/StdCtrls.h"

class TimePerDayWindow : public Form {
 public:
  // The history with the present run as it stands at now.
  using HistoryNow = Callback<HistoryView(const LocalTime& now)>;

  // Made hidden. historyPath is the file "Show File" shows.
  TimePerDayWindow(Application& app, Clock& clock, const RegionalFormats& formats,
                   std::string historyPath, HistoryNow historyNow);
  ~TimePerDayWindow() override;

  // Adds up the history again, now, and shows it: at every show, every
  // minute of the run while it shows, and before the table is copied.
  void Refresh();

  const DayTotals& Totals() const { return totals_; }
  const std::vector<Bar>& ShownBars() const { return bars_; }
  Period ShownPeriod() const { return period_; }
  // The totals as the window says them, a line each.
  const std::string& TotalsText() const { return totalsText_; }
  // The captions, then a row a bar, oldest first: its Date (a week's first
  // day; a month by its name) and its Time Running.
  std::string TableText() const;
  void CopyTable();
  // The view, and how many of its pages back from the latest it shows.
  void ShowPeriod(Period period);
  void Page(int pagesBack);

  // The menu outlives the boxes that open it.
  PopupMenu menu;
  MenuItem& copyItem;
  PaintBox totalsBox;
  PaintBox chart;
  RadioButton daysView;
  RadioButton weeksView;
  RadioButton monthsView;
  Button earlierButton;
  Button laterButton;
  Button showFileButton;
  // What "Show File" does; the program shows it in Explorer.
  Callback<void(const std::string& path)> OnShowFile;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool HandleKey(WPARAM key) override;
  void BeforeShow() override { Refresh(); }

 private:
  int BarCount() const;
  // The bars of the view and page from the totals, and their labels.
  void MakeBars();
  void PaintTotals(HDC dc, const RECT& area);
  void PaintChart(HDC dc, const RECT& area);
  HFONT LabelFont();

  Clock& clock_;
  const RegionalFormats& formats_;
  std::string historyPath_;
  HistoryNow historyNow_;
  DayTotals totals_;
  Period period_ = Period::Day;
  int back_ = 0;  // periods back from the present one, a page at a time
  std::vector<Bar> bars_;
  int firstDayOfWeek_ = 0;
  std::string totalsText_;
  // Under each bar.
  std::vector<std::string> barLabels_;
  UniqueFont labelFont_;
  int labelFontDpi_ = 0;
};
