#include "ui/TimePerDayWindow.h"

#include <algorithm>
#include <cstdint>

#include "platform/Exception.h"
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

// The digits of n (never negative here) before end, as IntText writes them;
// put straight where they go, without a string of their own each.
char* PutNumber(char* end, int n) {
  unsigned value = n < 0 ? 0u : static_cast<unsigned>(n);
  do {
    *--end = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return end;
}

void AppendCount(std::string& text, int n, const char* one, const char* many) {
  char digits[12];
  char* end = digits + sizeof(digits);
  const char* begin = PutNumber(end, n);
  text.append(begin, static_cast<size_t>(end - begin)).append(n == 1 ? one : many);
}

// "2 hours 5 minutes", "1 hour 0 minutes", "45 minutes".
void AppendHoursAndMinutes(std::string& text, int seconds) {
  if (seconds >= 3600) AppendCount(text, seconds / 3600, " hour ", " hours ");
  AppendCount(text, seconds / 60 % 60, " minute", " minutes");
}

// "7:05", the label of a bar, before end; gives its start.
char* PutClockText(char* end, int seconds) {
  const int minutes = seconds / 60 % 60;
  end = PutNumber(end, minutes);
  if (minutes < 10) *--end = '0';
  *--end = ':';
  return PutNumber(end, seconds / 3600);
}

void FillBar(HDC dc, int left, int top, int right, int bottom, int color) {
  RECT r = {left, top, right, bottom};
  FillRect(dc, &r, GetSysColorBrush(color));
}

int TextLength(HDC dc, const char* text, size_t length) {
  SIZE size = {};
  GetTextExtentPoint32A(dc, text, static_cast<int>(length), &size);
  return size.cx;
}
}  // namespace

TimePerDayWindow::TimePerDayWindow(Application& app, Clock& clock,
                                   const RegionalFormats& formats, std::string historyPath,
                                   HistoryNow historyNow)
    : Form(app, layout::Window, BorderStyle::ToolWindow),
      copyItem(menu.Add(layout::CopyItem)),
      totalsBox(this, Handle(), layout::Totals, false),
      chart(this, Handle(), layout::Chart, true),
      daysView(this, Handle(), layout::DaysView),
      weeksView(this, Handle(), layout::WeeksView),
      monthsView(this, Handle(), layout::MonthsView),
      earlierButton(this, Handle(), layout::Earlier),
      laterButton(this, Handle(), layout::Later),
      showFileButton(this, Handle(), layout::ShowFile),
      clock_(clock),
      formats_(formats),
      historyPath_(std::move(historyPath)),
      historyNow_(std::move(historyNow)) {
  copyItem.OnClick = [this] { CopyTable(); };
  totalsBox.OnPaint = [this](HDC dc, const RECT& area) { PaintTotals(dc, area); };
  chart.OnPaint = [this](HDC dc, const RECT& area) { PaintChart(dc, area); };
  daysView.SetChecked(true);
  daysView.OnClick = [this] {
    if (daysView.Checked()) ShowPeriod(Period::Day);
  };
  weeksView.OnClick = [this] {
    if (weeksView.Checked()) ShowPeriod(Period::Week);
  };
  monthsView.OnClick = [this] {
    if (monthsView.Checked()) ShowPeriod(Period::Month);
  };
  earlierButton.OnClick = [this] { Page(back_ / BarCount() + 1); };
  laterButton.OnClick = [this] { Page(back_ / BarCount() - 1); };
  showFileButton.OnClick = [this] {
    if (OnShowFile) OnShowFile(historyPath_);
  };
  Form::SetStayOnTop(true);
}

TimePerDayWindow::~TimePerDayWindow() = default;

int TimePerDayWindow::BarCount() const {
  return period_ == Period::Day    ? layout::Days
         : period_ == Period::Week ? layout::Weeks
                                   : layout::Months;
}

void TimePerDayWindow::ShowPeriod(Period period) {
  period_ = period;
  back_ = 0;
  RadioButton& view = period == Period::Day    ? daysView
                      : period == Period::Week ? weeksView
                                               : monthsView;
  view.SetChecked(true);
  MakeBars();
}

void TimePerDayWindow::Page(int pagesBack) {
  // From the page with the first use on it to the latest.
  const int count = BarCount();
  const int first = PeriodsBack(totals_, period_, firstDayOfWeek_);
  const int lastPage = first >= count ? (first - count) / count + 1 : 0;
  back_ = std::min(std::max(pagesBack, 0), lastPage) * count;
  MakeBars();
}

void TimePerDayWindow::Refresh() {
  const LocalTime now = clock_.Now();
  const int today = DayNumber({now.year, now.month, now.day});
  HistoryView view;
  std::string readError;
  try {
    view = historyNow_(now);
  } catch (const Exception& e) {
    // Held by another program for long: said, and read again next minute.
    readError = e.Message();
  }
  totals_ = SumDays(std::move(view.pieces), today);
  firstDayOfWeek_ = formats_.FirstDayOfWeek();

  char weekday[80] = {};
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDAYNAME1 + static_cast<LCTYPE>(firstDayOfWeek_),
                 weekday, sizeof(weekday));
  std::string& text = totalsText_;
  text.assign("Today: ");
  AppendHoursAndMinutes(text, totals_.Today());
  text.append("\r\nThis week, since ").append(weekday).append(": ");
  AppendHoursAndMinutes(text, totals_.ThisWeek(firstDayOfWeek_));
  text.append("\r\nThis month: ");
  AppendHoursAndMinutes(text, totals_.ThisMonth());
  const int days = totals_.DaysWithUse(layout::Days);
  if (days == 0) {
    text.append("\r\nNo use in the last 31 days");
  } else {
    text.append("\r\nAverage of the ");
    AppendCount(text, days, " day", " days");
    text.append(" with use in the last 31: ");
    AppendHoursAndMinutes(text, totals_.AverageOfDaysWithUse(layout::Days));
  }
  if (view.leftOut > 0) {
    text.append("\r\nLeft out: ");
    AppendCount(text, static_cast<int>(view.leftOut), " entry", " entries");
    text.append(" of the log whose Date is not in the short date format set now");
  }
  if (view.skippedRows > 0) {
    text.append("\r\nLeft out: ");
    AppendCount(text, static_cast<int>(view.skippedRows), " line", " lines");
    text.append(" of the history that are no row of it");
  }
  if (!view.writeError.empty()) {
    text.append("\r\nThe history could not be written: ").append(view.writeError);
  }
  if (!readError.empty()) text.append("\r\nThe history could not be read: ").append(readError);
  // The window's text is what a screen reader says of the box.
  totalsBox.SetText(totalsText_);
  totalsBox.Repaint();
  MakeBars();
}

void TimePerDayWindow::MakeBars() {
  bars_ = Bars(totals_, period_, BarCount(), back_, firstDayOfWeek_);
  const char* picture = period_ == Period::Day    ? layout::DayLabelPicture
                        : period_ == Period::Week ? layout::WeekLabelPicture
                                                  : layout::MonthLabelPicture;
  barLabels_.clear();
  for (const Bar& bar : bars_) barLabels_.push_back(DateText(bar.firstDay, picture));
  chart.Repaint();
}

std::string TimePerDayWindow::TableText() const {
  std::string cells[2] = {period_ == Period::Day    ? layout::DateCaption
                          : period_ == Period::Week ? layout::WeekCaption
                                                    : layout::MonthCaption,
                          layout::TimeRunningCaption};
  std::string text;
  AppendTableLine(text, cells, 2);
  for (const Bar& bar : bars_) {
    cells[0] = period_ == Period::Month ? DateText(bar.firstDay, layout::MonthLabelPicture)
                                        : DateText(bar.firstDay, nullptr);
    cells[1] = RunningTimeOfSeconds(bar.seconds);
    AppendTableLine(text, cells, 2);
  }
  return text;
}

// Added up again first, so that the present run counts to the second.
void TimePerDayWindow::CopyTable() {
  Refresh();
  SetClipboardText(Handle(), TableText());
}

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
  // A page of bars at a time, or the first and the latest.
  const int page = back_ / BarCount();
  if (key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END) {
    Page(key == VK_PRIOR ? page + 1 : key == VK_NEXT ? page - 1 : key == VK_HOME ? INT32_MAX : 0);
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

// A bar's width each, the latest on the right: its bar rises from the base
// line as high as its share of the longest shown (an hour at least), its time
// above it and its period below the line.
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
  for (const std::string& label : barLabels_) {
    dayRoom = std::max(dayRoom, TextLength(dc, label.data(), label.size()));
  }
  const int timeRoom =
      period_ == Period::Day ? TextLength(dc, "24:00", 5) : TextLength(dc, "744:00", 6);

  const int left = area.left + margin;
  const int width = area.right - margin - left;
  const int base = area.bottom - margin - dayRoom - gap;
  const int top = area.top + margin + timeRoom + gap;
  const int height = std::max(base - top, 1);
  int longest = 3600;
  for (const Bar& bar : bars_) longest = std::max(longest, bar.seconds);

  FillBar(dc, left, base, left + width, base + 1, COLOR_WINDOWTEXT);
  const int count = static_cast<int>(bars_.size());
  // Where the bars stand closer than a line of the labels' face (a year of
  // weeks), only every so many bars are labelled, the latest always, so
  // that no two labels run into each other.
  const int lineHeight = static_cast<int>(metrics.tmHeight);
  const int every = std::max(1, (lineHeight * count + width - 1) / std::max(width, 1));
  for (int i = 0; i < count; ++i) {
    const Bar& shown = bars_[static_cast<size_t>(i)];
    const int slotLeft = left + MulDiv(i, width, count);
    const int slotRight = left + MulDiv(i + 1, width, count);
    // A thin line before each first day of a week, and before each year.
    const CivilDate date = DateOfDay(shown.firstDay);
    const bool divides = period_ == Period::Day ? Weekday(shown.firstDay) == firstDayOfWeek_
                                                : date.month == 1 && date.day <= 7;
    if (i > 0 && divides) {
      FillBar(dc, slotLeft, area.top + margin, slotLeft + 1, area.bottom - margin,
              COLOR_GRAYTEXT);
    }
    const int center = (slotLeft + slotRight) / 2;
    const int bar = std::max((slotRight - slotLeft) * layout::BarTenths / 10, 1);
    const int barLeft = center - bar / 2;
    const int barTop = base - MulDiv(shown.seconds, height, longest);
    FillBar(dc, barLeft, barTop, barLeft + bar, base, COLOR_HIGHLIGHT);

    // The labels' face is turned a quarter to the left: a text runs upwards
    // from the point it is drawn at, its letters to the right of that point.
    // A day without use has no bar and no time, which would crowd the days
    // that have one.
    const int textLeft = center - metrics.tmHeight / 2;
    if (shown.seconds > 0 && (count - 1 - i) % every == 0) {
      char time[24];
      char* const end = time + sizeof(time);
      const char* begin = PutClockText(end, shown.seconds);
      SetTextAlign(dc, TA_LEFT | TA_TOP);
      TextOutA(dc, textLeft, barTop - gap, begin, static_cast<int>(end - begin));
    }
    if (static_cast<size_t>(i) < barLabels_.size() && (count - 1 - i) % every == 0) {
      const std::string& day = barLabels_[static_cast<size_t>(i)];
      SetTextAlign(dc, TA_RIGHT | TA_TOP);
      TextOutA(dc, textLeft, base + gap, day.c_str(), static_cast<int>(day.size()));
    }
  }
}
