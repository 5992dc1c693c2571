// Both windows laid out at the DPI they are shown at (the prefix's
// LogPixels; these tests hold at every DPI): each control where its layout
// puts it, every figure scaled as MulDiv rounds, the font's height, the
// list's columns and the main window's two heights; every text whole; and a
// move to a monitor of another DPI laying a window out again.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/Dpi.h"
#include "resources/MainWindowLayout.h"
#include "resources/OptionsWindowLayout.h"
#include "WineTestSupport.h"

namespace {

HFONT FontOf(HWND window) {
  return reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
}

LOGFONTA LogFontOf(HFONT font) {
  LOGFONTA lf = {};
  GetObjectA(font, sizeof(lf), &lf);
  return lf;
}

// What a text takes in font: one line, or wrapped in width when given.
SIZE TextSize(HFONT font, const std::string& text, int width = 0) {
  MemoryDC dc;
  SelectedObject selected(dc.Get(), font);
  RECT r = {0, 0, width, 0};
  DrawTextA(dc.Get(), text.c_str(), -1, &r,
            DT_CALCRECT | DT_NOPREFIX | DT_LEFT | (width > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  return {r.right, r.bottom};
}

// The height of the font's characters on the screen (its cell less the
// room above them).
int CharacterHeight(HFONT font) {
  MemoryDC dc;
  SelectedObject selected(dc.Get(), font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc.Get(), &tm);
  return tm.tmHeight - tm.tmInternalLeading;
}

std::string FaceOf(HFONT font) {
  MemoryDC dc;
  SelectedObject selected(dc.Get(), font);
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc.Get(), sizeof(face), face);
  return face;
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT both;
  return IntersectRect(&both, &a, &b) != FALSE;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

std::string Text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// A control and its layout; on a page its figures start from the page's place.
struct Row {
  const Control* control;
  const ControlLayout& layout;
  const char* name;
  bool onPage;
};

// Each control at its layout's place at dpi, in the form's font; a control
// that sizes itself to its text as big as its text in that font.
void ExpectLaidOut(const std::vector<Row>& rows, const Form& form, POINT page, int dpi) {
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(dpi) + " DPI");
    POINT origin = row.onPage ? page : POINT{0, 0};
    RECT b = row.control->BoundsRect();
    EXPECT_EQ(b.left, origin.x + Scale(row.layout.Left, dpi));
    EXPECT_EQ(b.top, origin.y + Scale(row.layout.Top, dpi));
    if (row.layout.Width != 0) {
      EXPECT_EQ(b.right - b.left, Scale(row.layout.Width, dpi));
      EXPECT_EQ(b.bottom - b.top, Scale(row.layout.Height, dpi));
    } else {
      auto* label = dynamic_cast<const Label*>(row.control);
      ASSERT_NE(label, nullptr);
      SIZE text = TextSize(form.Font(), label->Caption());
      EXPECT_EQ(b.right - b.left, text.cx);
      EXPECT_EQ(b.bottom - b.top, text.cy);
    }
    // The slider and the etched lines show no text.
    if (dynamic_cast<const TrackBar*>(row.control) == nullptr &&
        dynamic_cast<const EtchedLine*>(row.control) == nullptr) {
      EXPECT_EQ(FontOf(row.control->Handle()), form.Font()) << "the form's font";
    }
  }
}

// The form's font: the layout's height scaled, its characters as high as
// that asks to a pixel; at 96 DPI the layout's face.
void ExpectFont(const Form& form, const FormLayout& layout, int dpi) {
  SCOPED_TRACE(std::string(layout.Caption) + " at " + std::to_string(dpi) + " DPI");
  ASSERT_NE(form.Font(), nullptr);
  EXPECT_EQ(LogFontOf(form.Font()).lfHeight, Scale(layout.FontHeight, dpi));
  EXPECT_LE(std::abs(CharacterHeight(form.Font()) - std::abs(Scale(layout.FontHeight, dpi))), 1)
      << FaceOf(form.Font());
  if (dpi == kLayoutDpi) {
    EXPECT_EQ(FaceOf(form.Font()), layout.FontName);
  }
}

std::vector<Row> MainRows(const MainWindow& m) {
  using namespace MainWindowLayout;
  return {{&m.timeGroup, TimeGroup, "timeGroup", false},
          {&m.clockLine, ClockLine, "clockLine", false},
          {&m.runningCaption, RunningCaption, "runningCaption", false},
          {&m.hoursText, HoursText, "hoursText", false},
          {&m.hoursColon, HoursColon, "hoursColon", false},
          {&m.minutesText, MinutesText, "minutesText", false},
          {&m.minutesColon, MinutesColon, "minutesColon", false},
          {&m.secondsText, SecondsText, "secondsText", false},
          {&m.optionsButton, OptionsButton, "optionsButton", false}};
}

std::vector<Row> OptionsRows(const OptionsWindow::Controls& c) {
  using namespace OptionsWindowLayout;
  return {{&c.pages, Pages, "pages", false},
          {&c.optionsFrame, OptionsFrame, "optionsFrame", true},
          {&c.modeCaption, ModeCaption, "modeCaption", true},
          {&c.modeAlways, ModeAlways, "modeAlways", true},
          {&c.modeNever, ModeNever, "modeNever", true},
          {&c.modeWhenInactive, ModeWhenInactive, "modeWhenInactive", true},
          {&c.levelCaption, LevelCaption, "levelCaption", true},
          {&c.levelSlider, LevelSlider, "levelSlider", true},
          {&c.invisibleCaption, InvisibleCaption, "invisibleCaption", true},
          {&c.visibleCaption, VisibleCaption, "visibleCaption", true},
          {&c.transparencyNote, TransparencyNote, "transparencyNote", true},
          {&c.optionsDivider, OptionsDivider, "optionsDivider", true},
          {&c.startWithWindows, StartWithWindows, "startWithWindows", true},
          {&c.keepOnTop, KeepOnTop, "keepOnTop", true},
          {&c.hideTaskbar, HideTaskbar, "hideTaskbar", true},
          {&c.limitCaption, LimitCaption, "limitCaption", true},
          {&c.limitBox, LimitBox, "limitBox", true},
          {&c.limitUnit, LimitUnit, "limitUnit", true},
          {&c.limitMinimum, LimitMinimum, "limitMinimum", true},
          {&c.logList, LogList, "logList", true},
          {&c.closeButton, CloseButton, "closeButton", false},
          {&c.timePerDayButton, TimePerDayButton, "timePerDayButton", false}};
}

// The page's place as the tab control gives it now, in the window.
POINT PageOrigin(const OptionsWindow::Controls& c) {
  HWND pages = c.pages.Handle();
  RECT page;
  GetClientRect(pages, &page);
  SendMessageA(pages, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  MapWindowPoints(pages, GetParent(pages), reinterpret_cast<POINT*>(&page), 2);
  return {page.left, page.top};
}

// The options window's controls, font, tabs and columns at dpi.
void ExpectOptionsAt(const OptionsWindow& o, const OptionsWindow::Controls& c, int dpi) {
  using namespace OptionsWindowLayout;
  EXPECT_EQ(o.Dpi(), dpi);
  ExpectFont(o, OptionsWindowLayout::Window, dpi);
  ExpectLaidOut(OptionsRows(c), o, PageOrigin(c), dpi);
  RECT tab;
  SendMessageA(c.pages.Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  EXPECT_EQ(tab.right - tab.left, Scale(TabWidth, dpi)) << dpi;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SendMessageA(c.logList.Handle(), LVM_GETCOLUMNWIDTH, i, 0),
              Scale(LogColumns[i].Width, dpi))
        << "column " << i << " at " << dpi;
  }
}

void ExpectMainAt(const MainWindow& m, int dpi) {
  EXPECT_EQ(m.Dpi(), dpi);
  ExpectFont(m, MainWindowLayout::Window, dpi);
  ExpectLaidOut(MainRows(m), m, {0, 0}, dpi);
}

// The frame the system gives a form of this style at dpi.
int FrameHeight(HWND window, int dpi) {
  RECT r = {0, 0, 0, 0};
  AdjustWindowRectForDpi(r, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)),
                         static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), dpi);
  return r.bottom - r.top;
}

// The whole window's size for a client area at dpi.
SIZE WindowSize(HWND window, int width, int height, int dpi) {
  RECT r = {0, 0, width, height};
  AdjustWindowRectForDpi(r, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)),
                         static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)), dpi);
  return {r.right - r.left, r.bottom - r.top};
}

HICON WindowIcon(HWND window, WPARAM which) {
  return reinterpret_cast<HICON>(SendMessageA(window, WM_GETICON, which, 0));
}

int IconWidth(HICON icon) {
  ICONINFO info = {};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap = {};
  GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

struct ScaledLayout : ::testing::Test {
  ProgramFixture program;
  MainWindow* m = nullptr;
  OptionsWindow* o = nullptr;
  OptionsWindow::Controls* c = nullptr;
  int dpi = 0;
  void SetUp() override {
    program.Start();
    m = program.mainWindow;
    o = program.optionsWindow;
    ASSERT_TRUE(PumpUntil([&] { return program.app->Active(); }));
    dpi = WindowDpi(m->Handle());
    // A run at another DPI (HV_DPI) that came up at 96 would check the
    // 96-DPI layout again.
    if (const char* asked = std::getenv("HV_DPI")) {
      ASSERT_EQ(dpi, std::atoi(asked)) << "the window is not at the DPI the run set";
    }
  }
  // Opened by its button, after what the activation of the main window
  // shows: X11 tells Wine of each activation later than Wine makes it, and
  // a quick run of them within the program can hand the activation back
  // after another application took it.
  void ShowOptions() {
    c = program.OpenOptionsWindow();
    ASSERT_NE(c, nullptr);
  }
  std::string Name(const char* what) const { return std::string(what) + "-dpi" + std::to_string(dpi); }
};

TEST_F(ScaledLayout, BothWindowsStandAtTheLayoutsFiguresScaled) {
  EXPECT_EQ(dpi, SystemDpi());
  ExpectMainAt(*m, dpi);

  // The main window's heights: the frame at the DPI and the client part scaled.
  using namespace MainWindowLayout;
  const int frame = FrameHeight(m->Handle(), dpi);
  RECT client = m->ClientRect();
  EXPECT_EQ(client.right, Scale(MainWindowLayout::Window.ClientWidth, dpi));
  EXPECT_EQ(client.bottom, Scale(ActiveClientHeight, dpi));
  EXPECT_EQ(m->Height(), frame + Scale(ActiveClientHeight, dpi));
  ASSERT_TRUE(DeactivateApplication(*program.app));
  EXPECT_EQ(m->ClientRect().bottom, Scale(InactiveClientHeight, dpi));
  EXPECT_EQ(m->Height(), frame + Scale(InactiveClientHeight, dpi));
  // The layout's own figures where the system's frame is the layout's (the
  // i686 route's Wine draws a taller caption at 96 too).
  const bool layoutFrame = dpi == kLayoutDpi && frame == DesignFrameHeight;
  if (layoutFrame) {
    EXPECT_EQ(m->Height(), InactiveHeight);
  }
  ASSERT_TRUE(ActivateApplication(*program.app, m->Handle()));
  EXPECT_EQ(m->Height(), frame + Scale(ActiveClientHeight, dpi));
  if (layoutFrame) {
    EXPECT_EQ(m->Height(), ActiveHeight);
  }

  ShowOptions();
  EXPECT_EQ(WindowDpi(o->Handle()), dpi);
  ExpectOptionsAt(*o, *c, dpi);
  client = o->ClientRect();
  EXPECT_EQ(client.right, Scale(OptionsWindowLayout::Window.ClientWidth, dpi));
  EXPECT_EQ(client.bottom, Scale(OptionsWindowLayout::Window.ClientHeight, dpi));
}

// No text runs into another or out of its group, and the main window shows
// its button while active and only the time group while not.
TEST_F(ScaledLayout, TextsAreWhole) {
  // The widest texts the main window's labels show.
  m->clockLine.SetCaption("Current time: 23:59:59");
  m->SetHoursText("88");
  m->SetMinutesText("59");
  m->SetSecondsText("59");
  RECT group = m->timeGroup.BoundsRect();
  const Label* row[] = {&m->runningCaption, &m->hoursText,    &m->hoursColon,
                         &m->minutesText,    &m->minutesColon, &m->secondsText};
  for (const Label* label : row) {
    EXPECT_TRUE(Inside(label->BoundsRect(), group)) << label->Caption() << " in the group";
  }
  EXPECT_TRUE(Inside(m->clockLine.BoundsRect(), group)) << m->clockLine.Caption();
  EXPECT_LE(m->clockLine.BoundsRect().bottom, m->runningCaption.BoundsRect().top);
  for (size_t i = 0; i + 1 < sizeof(row) / sizeof(row[0]); ++i) {
    EXPECT_LE(row[i]->BoundsRect().right, row[i + 1]->BoundsRect().left)
        << "\"" << row[i]->Caption() << "\" runs into \"" << row[i + 1]->Caption() << "\"";
  }
  RECT button = m->optionsButton.BoundsRect();
  EXPECT_TRUE(Inside(button, m->ClientRect())) << "the button in the active window: "
                                               << Text(button) << " in " << Text(m->ClientRect());
  SettledCapture(*program.app, m->Handle()).Save(Name("main-active"));

  ASSERT_TRUE(DeactivateApplication(*program.app));
  RECT client = m->ClientRect();
  EXPECT_GE(client.bottom, group.bottom) << "the inactive window shows the time group";
  EXPECT_LE(client.bottom, button.top) << "and no part of the button row";
  SettledCapture(*program.app, m->Handle()).Save(Name("main-inactive"));
  ASSERT_TRUE(ActivateApplication(*program.app, m->Handle()));
  SettledCapture(*program.app, m->Handle()).Save(Name("main-active-again"));
  ShowOptions();

  // The options page: each label in the frame, on none of the controls
  // beside it (the slider's captions stand under its ticks, on its last
  // row, as the layout has them); the note in its one line; every box's
  // text beside its box in the control's width.
  c->pages.SetActivePageIndex(0);
  RECT frame = c->optionsFrame.BoundsRect();
  const Label* labels[] = {&c->modeCaption,      &c->levelCaption, &c->invisibleCaption,
                            &c->visibleCaption,   &c->transparencyNote, &c->limitCaption,
                            &c->limitUnit,        &c->limitMinimum};
  const Control* others[] = {&c->modeAlways,     &c->modeNever, &c->modeWhenInactive,
                              &c->optionsDivider, &c->startWithWindows, &c->keepOnTop,
                              &c->hideTaskbar,    &c->limitBox};
  for (const Label* label : labels) {
    SCOPED_TRACE(label->Caption());
    RECT r = label->BoundsRect();
    EXPECT_TRUE(Inside(r, frame)) << Text(r) << " in the frame " << Text(frame);
    for (const Label* other : labels) {
      if (other != label) {
        EXPECT_FALSE(Overlap(r, other->BoundsRect())) << other->Caption();
      }
    }
    for (const Control* other : others) {
      EXPECT_FALSE(Overlap(r, other->BoundsRect())) << other->Text();
    }
  }
  RECT note = c->transparencyNote.BoundsRect();
  SIZE wrapped = TextSize(o->Font(), c->transparencyNote.Caption(), note.right - note.left);
  EXPECT_LE(wrapped.cy, note.bottom - note.top) << "the note wraps";
  const Control* boxes[] = {&c->modeAlways,       &c->modeNever, &c->modeWhenInactive,
                             &c->startWithWindows, &c->keepOnTop, &c->hideTaskbar};
  for (const Control* box : boxes) {
    SIZE ideal = {};
    ASSERT_TRUE(SendMessageA(box->Handle(), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
    RECT r = box->BoundsRect();
    EXPECT_LE(ideal.cx, r.right - r.left) << box->Text() << " is cut";
    EXPECT_LE(ideal.cy, r.bottom - r.top) << box->Text() << " is cut";
  }
  for (const Row& row : OptionsRows(*c)) {
    EXPECT_TRUE(Inside(row.control->BoundsRect(), o->ClientRect())) << row.name;
  }
  SettledCapture(*program.app, o->Handle()).Save(Name("options-options"));
  c->pages.SetActivePageIndex(1);
  SettledCapture(*program.app, o->Handle()).Save(Name("options-log"));
}

// The log list with the longest texts of each column in the user's formats,
// more rows than it shows: every caption and text whole, no horizontal
// scroll bar.
TEST_F(ScaledLayout, LogListStandsWholeWithItsLongestTexts) {
  SYSTEMTIME late = {2026, 12, 0, 28, 22, 58, 58, 0};
  char date[80], time[80];
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &late, nullptr, date, sizeof(date));
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &late, nullptr, time, sizeof(time));
  const char* ended[] = {"Closed", "Logged off", "Shut down", "Cut short"};
  for (int i = 0; i < 30; ++i) {
    LogItem* item = program.instance->Log().Add();
    program.instance->Log().SetCaption(item, date);
    for (const char* text : std::initializer_list<const char*>{time, time, "10 Hrs : 59 Mins : 59Sec", ended[i % 4],
                             "2026-12-28T12:00:00+01:00 2026-12-28T22:58:58+01:00 39599"}) {
      program.instance->Log().AddSubItem(item, text);
    }
  }
  ShowOptions();
  c->pages.SetActivePageIndex(1);
  HWND list = c->logList.Handle();
  ASSERT_EQ(c->logList.RowCount(), 30);
  HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
  ASSERT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 5);
  int total = 0;
  for (int column = 0; column < 5; ++column) {
    const int width = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
    total += width;
    // What the list itself needs for the column's texts, and its caption's
    // width with the header's margins.
    SendMessageA(list, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE);
    const int texts = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
    SendMessageA(list, LVM_SETCOLUMNWIDTH, column, width);
    char caption[64] = {};
    HDITEMA item = {};
    item.mask = HDI_TEXT;
    item.pszText = caption;
    item.cchTextMax = sizeof(caption);
    SendMessageA(header, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&item));
    const int captionWidth = static_cast<int>(
        SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(caption)));
    const int margin = 2 * GetSystemMetrics(SM_CXEDGE) * 3;
    EXPECT_GE(width, texts) << caption << ": its longest text is cut";
    EXPECT_GE(width, captionWidth + margin) << caption << ": the caption is cut";
  }
  RECT client;
  GetClientRect(list, &client);
  EXPECT_LE(total, client.right) << "the columns are wider than the list";
  EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL, 0) << "a horizontal scroll bar";
  SettledCapture(*program.app, o->Handle()).Save(Name("options-log-longest"));
}

// The system moves a window to a monitor of another DPI: asked first for
// its size there, then told, it takes the rectangle suggested and lays
// itself out at the new DPI, font, icons and heights included; back at the
// first DPI it is as it was.
TEST_F(ScaledLayout, AMoveToAnotherDpiLaysTheWindowOutAgain) {
  ShowOptions();
  const int other = dpi == 144 ? 192 : 144;
  struct Window {
    Form* form;
    const FormLayout& layout;
    int clientHeight;
  } windows[] = {{m, MainWindowLayout::Window, MainWindowLayout::ActiveClientHeight},
                 {o, OptionsWindowLayout::Window, OptionsWindowLayout::Window.ClientHeight}};
  for (int to : {other, dpi}) {
    for (const Window& w : windows) {
      SCOPED_TRACE(std::string(w.layout.Caption) + " to " + std::to_string(to) + " DPI");
      HWND h = w.form->Handle();
      SIZE wanted = WindowSize(h, Scale(w.layout.ClientWidth, to), Scale(w.clientHeight, to), to);
      SIZE asked = {};
      EXPECT_TRUE(SendMessageA(h, WM_GETDPISCALEDSIZE, static_cast<WPARAM>(to),
                               reinterpret_cast<LPARAM>(&asked)));
      EXPECT_EQ(asked.cx, wanted.cx);
      EXPECT_EQ(asked.cy, wanted.cy);
      // A little aside, on the screen all of it, to be seen whole.
      RECT was;
      GetWindowRect(h, &was);
      int left = std::max(0, std::min<int>(was.left + 40, GetSystemMetrics(SM_CXSCREEN) - wanted.cx));
      int top = std::max(0, std::min<int>(was.top + 30, GetSystemMetrics(SM_CYSCREEN) - wanted.cy));
      RECT suggested = {left, top, left + wanted.cx, top + wanted.cy};
      SendMessageA(h, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
      RECT now;
      GetWindowRect(h, &now);
      EXPECT_TRUE(EqualRect(&now, &suggested)) << Text(now) << " for " << Text(suggested);
      EXPECT_EQ(IconWidth(WindowIcon(h, ICON_BIG)), SystemMetricForDpi(SM_CXICON, to));
      EXPECT_EQ(IconWidth(WindowIcon(h, ICON_SMALL)), SystemMetricForDpi(SM_CXSMICON, to));
    }
    ExpectMainAt(*m, to);
    ExpectOptionsAt(*o, *c, to);
    const std::string moved = "-moved-to-" + std::to_string(to);
    // The main window's picture without the options window over it.
    o->Hide();
    SettledCapture(*program.app, m->Handle()).Save(Name(("main" + moved).c_str()));
    o->Show();
    SettledCapture(*program.app, o->Handle()).Save(Name(("options-log" + moved).c_str()));
    c->pages.SetActivePageIndex(0);
    SettledCapture(*program.app, o->Handle()).Save(Name(("options-options" + moved).c_str()));
    c->pages.SetActivePageIndex(1);
    // The heights the activation changes follow the DPI the window now
    // has, under the frame it has (the reactions as the application's
    // events run them).
    m->ApplicationDeactivated();
    EXPECT_EQ(m->ClientRect().bottom, Scale(MainWindowLayout::InactiveClientHeight, to));
    m->ApplicationActivated();
    EXPECT_EQ(m->ClientRect().bottom, Scale(MainWindowLayout::ActiveClientHeight, to));
  }
}

}  // namespace
