// The "Time per Day" window: the computer's use of the last days, a bar a
// day with today on the right, and above the bars today's, this week's and
// the average day's totals in words. Every day of the last 31 is shown, the
// days without use too, so that a gap reads as the days it was. The table
// of the days copies as the log does (Ctrl+C anywhere in the window, or
// "Copy" from a right click). Made when it is first opened; closing it only
// hides it, so it keeps its place while the program runs.
#pragma once

#include <string>
#include <vector>

#include "core/DayTotals.h"
#include "log/RunLog.h"
#include "platform/Callback.h"
#include "platform/Clock.h"
#include "platform/RegionalFormats.h"
#include "platform/win32/Application.h"
#include "platform/win32/Form.h"
#include "platform/win32/Handles.h"
#include "platform/win32/PaintBox.h"
#include "platform/win32/PopupMenu.h"

class TimePerDayWindow : public Form {
 public:
  // The present run as it stands at now.
  using PresentRun = Callback<DayRun(const LocalTime& now)>;

  // Made hidden. It shows log, which must outlive it, and the present run.
  TimePerDayWindow(Application& app, const RunLog& log, Clock& clock,
                   const RegionalFormats& formats, PresentRun presentRun);
  ~TimePerDayWindow() override;

  // Adds up the days again, now, and shows them: at every show, and every
  // minute of the run while it shows.
  void Refresh();

  const DayTotals& Totals() const { return totals_; }
  // The totals as the window says them, a line each.
  const std::string& TotalsText() const { return totalsText_; }
  // The captions, then a row a day, oldest first: its Date in the user's
  // short date format and its Time Running.
  std::string TableText() const;
  void CopyTable();

  // The menu outlives the boxes that open it.
  PopupMenu menu;
  MenuItem& copyItem;
  PaintBox totalsBox;
  PaintBox chart;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool HandleKey(WPARAM key) override;
  void BeforeShow() override { Refresh(); }

 private:
  void PaintTotals(HDC dc, const RECT& area);
  void PaintChart(HDC dc, const RECT& area);
  HFONT LabelFont();

  const RunLog& log_;
  Clock& clock_;
  const RegionalFormats& formats_;
  PresentRun presentRun_;
  DayTotals totals_;
  int firstDayOfWeek_ = 0;
  std::string totalsText_;
  // Under each bar.
  std::vector<std::string> dayLabels_;
  UniqueFont labelFont_;
  int labelFontDpi_ = 0;
};
