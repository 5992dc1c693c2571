#include "ui/TimePerDayWindow.h"

#include <algorithm>

#include "platform/IntText.h"
#include "platform/TableText.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Dpi.h"
#include "resources/TimePerDayWindowLayout.h"

namespace layout = TimePerDayWindowLayout;

namespace {
// A date as the user's formats write it: the short date (picture null) or
// by picture.
std::string DateText(int day, const char* picture) {
  CivilDate date = DateOfDay(day);
  SYSTEMTIME time = {};
  time.wYear = static_cast<WORD>(date.year);
  time.wMonth = static_cast<WORD>(date.month);
  time.wDay = static_cast<WORD>(date.day);
  time.wDayOfWeek = static_cast<WORD>((Weekday(day) + 1) % 7);
  char buffer[80];
  int n = GetDateFormatA(LOCALE_USER_DEFAULT, picture != nullptr ? 0 : DATE_SHORTDATE, &time,
                         picture, buffer, sizeof(buffer));
  return n > 0 ? std::string(buffer, static_cast<size_t>(n - 1)) : std::string();
}

void AppendCount(std::string& text, int n, const char* one, const char* many) {
  text.append(IntText(n)).append(n == 1 ? one : many);
}

// "2 hours 5 minutes", "1 hour 0 minutes", "45 minutes".
void AppendHoursAndMinutes(std::string& text, int seconds) {
  if (seconds >= 3600) AppendCount(text, seconds / 3600, " hour ", " hours ");
  AppendCount(text, seconds / 60 % 60, " minute", " minutes");
}

// "7:05", the label of a bar.
std::string ClockText(int seconds) {
  int minutes = seconds / 60 % 60;
  return IntText(seconds / 3600).append(minutes < 10 ? ":0" : ":").append(IntText(minutes));
}

void FillBar(HDC dc, int left, int top, int right, int bottom, int color) {
  RECT r = {left, top, right, bottom};
  FillRect(dc, &r, GetSysColorBrush(color));
}

int TextLength(HDC dc, const std::string& text) {
  SIZE size = {};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}
}  // namespace

TimePerDayWindow::TimePerDayWindow(Application& app, const RunLog& log, Clock& clock,
                                   const RegionalFormats& formats, PresentRun presentRun)
    : Form(app, layout::Window, BorderStyle::ToolWindow),
      copyItem(menu.Add(layout::CopyItem)),
      totalsBox(this, Handle(), layout::Totals, false),
      chart(this, Handle(), layout::Chart, true),
      log_(log),
      clock_(clock),
      formats_(formats),
      presentRun_(std::move(presentRun)) {
  copyItem.OnClick = [this] { CopyTable(); };
  totalsBox.OnPaint = [this](HDC dc, const RECT& area) { PaintTotals(dc, area); };
  chart.OnPaint = [this](HDC dc, const RECT& area) { PaintChart(dc, area); };
  Form::SetStayOnTop(true);
}

TimePerDayWindow::~TimePerDayWindow() = default;

void TimePerDayWindow::Refresh() {
  LocalTime now = clock_.Now();
  const int today = DayNumber({now.year, now.month, now.day});
  LogRuns runs = RunsOfLog(log_, formats_, int64_t{today - layout::Days + 1} * kSecondsPerDay,
                           int64_t{today + 1} * kSecondsPerDay);
  if (presentRun_) runs.runs.push_back(presentRun_(now));
  totals_ = SumDays(runs.runs, today, layout::Days);
  firstDayOfWeek_ = formats_.FirstDayOfWeek();

  dayLabels_.clear();
  for (int i = 0; i < layout::Days; ++i) {
    dayLabels_.push_back(DateText(totals_.firstDay + i, layout::DayLabelPicture));
  }

  char weekday[80] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1 + static_cast<LCTYPE>(firstDayOfWeek_),
                 weekday, sizeof(weekday));
  std::string& text = totalsText_;
  text.assign("Today: ");
  AppendHoursAndMinutes(text, totals_.Today());
  text.append("\r\nThis week, since ").append(weekday).append(": ");
  AppendHoursAndMinutes(text, totals_.ThisWeek(firstDayOfWeek_));
  const int days = totals_.DaysWithUse();
  if (days == 0) {
    text.append("\r\nNo use in the last 31 days");
  } else {
    text.append("\r\nAverage of the ");
    AppendCount(text, days, " day", " days");
    text.append(" with use in the last 31: ");
    AppendHoursAndMinutes(text, totals_.AverageOfDaysWithUse());
  }
  if (runs.leftOut > 0) {
    text.append("\r\nLeft out: ");
    AppendCount(text, static_cast<int>(runs.leftOut), " entry", " entries");
    text.append(" of the log whose Date is not in the short date format set now");
  }
  // The window's text is what a screen reader says of the box.
  totalsBox.SetText(totalsText_);
  totalsBox.Repaint();
  chart.Repaint();
}

std::string TimePerDayWindow::TableText() const {
  std::string cells[2] = {layout::DateCaption, layout::TimeRunningCaption};
  std::string text;
  AppendTableLine(text, cells, 2);
  for (size_t i = 0; i < totals_.seconds.size(); ++i) {
    cells[0] = DateText(totals_.firstDay + static_cast<int>(i), nullptr);
    cells[1] = RunningTimeOfSeconds(totals_.seconds[i]);
    AppendTableLine(text, cells, 2);
  }
  return text;
}

void TimePerDayWindow::CopyTable() { SetClipboardText(Handle(), TableText()); }

bool TimePerDayWindow::HandleKey(WPARAM key) {
  bool ctrl = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
  if (ctrl && key == 'C') {
    CopyTable();
    return true;
  }
  if (key == VK_ESCAPE) {
    Close();
    return true;
  }
  return false;
}

LRESULT TimePerDayWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_CONTEXTMENU) {
    // A right click on the boxes or the window's face opens the menu; one on
    // the caption still opens the system menu.
    POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (lParam == -1) {
      // The menu key: at the corner of the box that has the focus.
      HWND focus = GetFocus();
      at = {0, 0};
      ClientToScreen(focus != nullptr && IsChild(Handle(), focus) ? focus : Handle(), &at);
    } else {
      POINT client = at;
      ScreenToClient(Handle(), &client);
      RECT area = ClientRect();
      if (!PtInRect(&area, client)) return Form::HandleMessage(msg, wParam, lParam);
    }
    menu.Popup(at.x, at.y, Handle());
    return 0;
  }
  return Form::HandleMessage(msg, wParam, lParam);
}

void TimePerDayWindow::PaintTotals(HDC dc, const RECT& area) {
  SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  RECT text = area;
  InflateRect(&text, -Scale(2, Dpi()), -Scale(2, Dpi()));
  DrawTextA(dc, totalsText_.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

// The bars' labels stand upright, read from below, in a face that turns (the
// layout's is a bitmap face, which does not).
HFONT TimePerDayWindow::LabelFont() {
  if (!labelFont_ || labelFontDpi_ != Dpi()) {
    labelFontDpi_ = Dpi();
    labelFont_.reset(CreateFontA(Scale(layout::Window.FontHeight, Dpi()), 0, 900, 900, FW_NORMAL,
                                 FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_SWISS, layout::LabelFace));
  }
  return labelFont_.get();
}

// A day's width each, today on the right: its bar rises from the base line
// as high as its share of the longest day (an hour at least), its time above
// it and its day below the line. A thin line before each first day of the
// week.
void TimePerDayWindow::PaintChart(HDC dc, const RECT& area) {
  const int dpi = Dpi();
  const int margin = Scale(layout::ChartMargin, dpi);
  const int gap = Scale(layout::LabelGap, dpi);
  SelectObject(dc, LabelFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  int dayRoom = 0;
  for (const std::string& label : dayLabels_) dayRoom = std::max(dayRoom, TextLength(dc, label));
  const int timeRoom = TextLength(dc, "24:00");

  const int left = area.left + margin;
  const int width = area.right - margin - left;
  const int base = area.bottom - margin - dayRoom - gap;
  const int top = area.top + margin + timeRoom + gap;
  const int height = std::max(base - top, 1);
  int longest = kSecondsPerDay / 24;
  for (int s : totals_.seconds) longest = std::max(longest, s);

  FillBar(dc, left, base, left + width, base + 1, COLOR_WINDOWTEXT);
  const int days = static_cast<int>(totals_.seconds.size());
  for (int i = 0; i < days; ++i) {
    const int slotLeft = left + MulDiv(i, width, days);
    const int slotRight = left + MulDiv(i + 1, width, days);
    if (i > 0 && Weekday(totals_.firstDay + i) == firstDayOfWeek_) {
      FillBar(dc, slotLeft, area.top + margin, slotLeft + 1, area.bottom - margin,
              COLOR_GRAYTEXT);
    }
    const int center = (slotLeft + slotRight) / 2;
    const int bar = std::max((slotRight - slotLeft) * layout::BarTenths / 10, 1);
    const int barLeft = center - bar / 2;
    const int barTop = base - MulDiv(totals_.seconds[static_cast<size_t>(i)], height, longest);
    FillBar(dc, barLeft, barTop, barLeft + bar, base, COLOR_HIGHLIGHT);

    // The labels' face is turned a quarter to the left: a text runs upwards
    // from the point it is drawn at, its letters to the right of that point.
    // A day without use has no bar and no time, which would crowd the days
    // that have one.
    const int textLeft = center - metrics.tmHeight / 2;
    if (totals_.seconds[static_cast<size_t>(i)] > 0) {
      std::string time = ClockText(totals_.seconds[static_cast<size_t>(i)]);
      SetTextAlign(dc, TA_LEFT | TA_TOP);
      TextOutA(dc, textLeft, barTop - gap, time.c_str(), static_cast<int>(time.size()));
    }
    if (static_cast<size_t>(i) < dayLabels_.size()) {
      const std::string& day = dayLabels_[static_cast<size_t>(i)];
      SetTextAlign(dc, TA_RIGHT | TA_TOP);
      TextOutA(dc, textLeft, base + gap, day.c_str(), static_cast<int>(day.size()));
    }
  }
}
