// The "Time per Day" window in the program: where it is opened from, and,
// on a clock of the test's, what it says and copies, its keys and its menu.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ExactRecord.h"
#include "core/RunHistory.h"
#include "platform/win32/Dpi.h"
#include "resources/OptionsWindowLayout.h"
#include "resources/TimePerDayWindowLayout.h"
#include "ui/TimePerDayWindow.h"
#include "MenuWatch.h"
#include "WineTestSupport.h"

namespace {

using testkit::PressKey;

struct FixedClock : Clock {
  LocalTime now = {2026, 12, 17, 10, 0, 0, 60};
  std::string ShortDateText() override { return "17.12.2026"; }
  std::string LongTimeText() override { return "10:00:00"; }
  LocalTime Now() override { return now; }
};

struct Formats : RegionalFormats {
  std::string ShortDatePicture() const override { return "dd.MM.yyyy"; }
  std::string AmDesignator() const override { return ""; }
  std::string PmDesignator() const override { return ""; }
  int FirstDayOfWeek() const override { return 0; }  // Monday
};

using testkit::ClipboardText;

void EmptyTheClipboard(HWND owner) {
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  CloseClipboard();
}

std::string ShortDate(int year, int month, int day) {
  SYSTEMTIME at = {};
  at.wYear = static_cast<WORD>(year);
  at.wMonth = static_cast<WORD>(month);
  at.wDay = static_cast<WORD>(day);
  char text[64];
  int n = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &at, nullptr, text, sizeof(text));
  return std::string(text, static_cast<size_t>(n > 0 ? n - 1 : 0));
}

struct TimePerDayInUse : ::testing::Test {
  ProgramFixture program;
  RunLog log;
  FixedClock clock;
  Formats formats;
  std::unique_ptr<TimePerDayWindow> window;

  void SetUp() override {
    program.Start();
    ASSERT_TRUE(PumpUntil([&] { return program.app->Active(); }));
    // Across midnight into today; an older entry by its texts; one whose
    // Date is not in the format.
    Add("16.12.2026", {"23:00:00", "01:00:00", "2 Hrs : 0 Mins : 0Sec", kEndedClosed,
                       "2026-12-16T23:00:00+01:00 2026-12-17T01:00:00+01:00 7200"});
    Add("14.12.2026", {"08:00:00", "08:30:00", "0 Hrs : 30 Mins : 0Sec"});
    Add("12/15/2026", {"08:00:00", "08:30:00", "0 Hrs : 30 Mins : 0Sec"});
    // The log's runs as the start takes them into the history, and the
    // present run since 9:00, all of it running.
    window = std::make_unique<TimePerDayWindow>(
        *program.app, clock, formats, "C:\\timelg.csv", [this](const LocalTime& now) {
          const LocalTime start = {2026, 12, 17, 9, 0, 0, 60};
          LogRowsLacking lacking = RowsTheHistoryLacks(log, formats, clock, nullptr, start);
          std::vector<HistoryRow> rows = lacking.rows;
          PlaceRows(start, now, (now.hour - 9) * 3600 + now.minute * 60 + now.second, "",
                    rows);
          HistoryView view;
          for (const HistoryRow& row : rows) view.pieces.push_back(PieceOfRow(row));
          view.leftOut = lacking.leftOut;
          return view;
        });
  }
  void TearDown() override {
    window.reset();
    program.Stop();
  }
  void Add(const std::string& date, const std::vector<std::string>& subItems) {
    LogItem* item = log.Add();
    log.SetCaption(item, date);
    for (const std::string& s : subItems) log.AddSubItem(item, s);
  }
  bool Until(const std::function<bool()>& pred, DWORD ms = 3000) {
    return PumpProgramUntil(*program.app, pred, ms);
  }
  void Show() {
    window->Show();
    ASSERT_TRUE(Until([&] { return GetForegroundWindow() == window->Handle(); }));
  }
};

// Today holds the hour after midnight and the present run's hour; the week
// from Monday holds Monday's half hour too; the average is of the three
// days with use. The table is of the 31 days, oldest first.
TEST_F(TimePerDayInUse, TotalsAndTableOfTheDays) {
  Show();
  EXPECT_EQ(window->TotalsText(),
            "Today: 2 hours 0 minutes\r\n"
            "This week, since Monday: 3 hours 30 minutes\r\n"
            "This month: 3 hours 30 minutes\r\n"
            "Average of the 3 days with use in the last 31: 1 hour 10 minutes\r\n"
            "Left out: 1 entry of the log whose Date is not in the short date format set now");
  EXPECT_EQ(window->totalsBox.Text(), window->TotalsText()) << "what a screen reader reads";
  std::string table = "Date\tTime Running\r\n";
  for (int day = 17; day <= 30; ++day) table += ShortDate(2026, 11, day) + "\t0 Hrs : 0 Mins : 0Sec\r\n";
  for (int day = 1; day <= 17; ++day) {
    const char* running = day == 14   ? "0 Hrs : 30 Mins : 0Sec"
                          : day == 16 ? "1 Hrs : 0 Mins : 0Sec"
                          : day == 17 ? "2 Hrs : 0 Mins : 0Sec"
                                      : "0 Hrs : 0 Mins : 0Sec";
    table += ShortDate(2026, 12, day) + "\t" + running + "\r\n";
  }
  EXPECT_EQ(window->TableText(), table);

  // A minute on, today's total follows the present run.
  clock.now.minute = 1;
  window->Refresh();
  EXPECT_EQ(window->TotalsText().substr(0, 25), "Today: 2 hours 1 minute\r\n");
}

// Tab goes round the totals, the chart, the view and the buttons; Ctrl+C
// copies the table from the boxes, and so does the menu of a right click;
// the weeks' view copies its weeks; Esc closes the window, which opens again
// where it was.
TEST_F(TimePerDayInUse, KeysAndMenu) {
  Show();
  window->totalsBox.SetFocus();
  for (HWND want : {window->chart.Handle(), window->daysView.Handle(),
                    window->earlierButton.Handle(), window->laterButton.Handle(),
                    window->showFileButton.Handle(), window->totalsBox.Handle()}) {
    PressKey(VK_TAB);
    EXPECT_TRUE(Until([&] { return GetFocus() == want; })) << "Tab";
  }
  SettledCapture(*program.app, window->Handle()).Save("time-per-day-chart-focused");
  const std::string table = window->TableText();
  for (const PaintBox* box : {&window->totalsBox, &window->chart}) {
    EmptyTheClipboard(window->Handle());
    SetFocus(box->Handle());
    PressKey('C', {VK_CONTROL});
    EXPECT_TRUE(Until([&] { return ClipboardText(window->Handle()) == table; }))
        << "Ctrl+C: " << ClipboardText(window->Handle());
  }

  EmptyTheClipboard(window->Handle());
  {
    MenuWatch watch(ChooseByKeyboard(0));
    RECT chart;
    GetWindowRect(window->chart.Handle(), &chart);
    POINT at = {chart.left + 40, chart.top + 40};
    PostMessageA(window->chart.Handle(), WM_CONTEXTMENU,
                 reinterpret_cast<WPARAM>(window->chart.Handle()), MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(Until([&] { return ClipboardText(window->Handle()) == table; }))
        << "the menu's Copy: " << ClipboardText(window->Handle());
    EXPECT_EQ(watch.lastCaptions, std::vector<std::string>{"Copy"});
  }
  testkit::ScreenCapture::Of(window->Handle()).Save("time-per-day");

  // The weeks: a year of them, this one (from Monday 14 December) last.
  window->daysView.SetFocus();
  PressKey(VK_DOWN);
  EXPECT_TRUE(Until([&] { return window->ShownPeriod() == Period::Week; })) << "the arrow key";
  const std::string weeks = window->TableText();
  EXPECT_EQ(weeks.substr(0, 19), "Week\tTime Running\r\n");
  const std::string thisWeek = ShortDate(2026, 12, 14) + "\t3 Hrs : 30 Mins : 0Sec\r\n";
  ASSERT_GE(weeks.size(), thisWeek.size());
  EXPECT_EQ(weeks.substr(weeks.size() - thisWeek.size()), thisWeek);
  EXPECT_EQ(window->ShownBars().size(), 52u);
  testkit::ScreenCapture::Of(window->Handle()).Save("time-per-day-weeks");
  window->ShowPeriod(Period::Day);

  SetWindowPos(window->Handle(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(Until([&] { return !window->Visible(); })) << "Esc";
  Show();
  RECT place;
  GetWindowRect(window->Handle(), &place);
  EXPECT_EQ(place.left, 30);
  EXPECT_EQ(place.top, 40);
  SendMessageA(window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(window->Visible()) << "the close box";
}

// The tray menu's second item and the options window's button open the
// program's window; the button stands beside "Close", which keeps its place.
TEST(ProgramTimePerDay, OpensFromTheTrayMenuAndTheOptionsWindow) {
  ProgramFixture program;
  program.Start();
  ASSERT_TRUE(PumpUntil([&] { return program.app->Active(); }));
  EXPECT_EQ(program.instance->TimePerDayForm(), nullptr) << "made when first opened";
  {
    MenuWatch watch(ChooseByKeyboard(1));
    SendMessageA(program.instance->Tray().icon.Handle(), TrayIcon::kCallbackMessage,
                 TrayIcon::kIconId, WM_RBUTTONDOWN);
  }
  TimePerDayWindow* window = program.instance->TimePerDayForm();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return window->Visible(); }));
  EXPECT_EQ(window->Caption(), "Time per Day");
  EXPECT_TRUE(window->StayOnTop());
  window->Close();
  ASSERT_FALSE(window->Visible());

  OptionsWindow::Controls* c = program.OpenOptionsWindow();
  ASSERT_NE(c, nullptr);
  const int dpi = program.optionsWindow->Dpi();
  RECT button = c->timePerDayButton.BoundsRect();
  RECT close = c->closeButton.BoundsRect();
  const ControlLayout& layout = OptionsWindowLayout::TimePerDayButton;
  EXPECT_EQ(button.left, Scale(layout.Left, dpi));
  EXPECT_EQ(button.top, Scale(layout.Top, dpi));
  EXPECT_EQ(close.left, Scale(OptionsWindowLayout::CloseButton.Left, dpi));
  EXPECT_EQ(close.top, Scale(OptionsWindowLayout::CloseButton.Top, dpi));
  EXPECT_LT(button.right, close.left);
  EXPECT_EQ(c->timePerDayButton.Text(), "Time per Day...");
  SendMessageA(c->timePerDayButton.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(program.instance->TimePerDayForm(), window) << "the same window";
  EXPECT_TRUE(PumpUntil([&] { return window->Visible(); }));
}

}  // namespace
