// The options window: layout, keyboard order, its controls' rules and what
// closing it does to the main window.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "resources/Unit2Layout.h"
#include "tests/wine/WineTestSupport.h"

namespace {

bool TopMost(HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
bool Layered(HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

struct OptionsWindow : ::testing::Test {
  ProgramFixture program;
  TForm2* o = nullptr;
  TForm1* m = nullptr;
  void SetUp() override {
    program.Start();
    o = program.form2.get();
    m = program.form1.get();
    ASSERT_TRUE(PumpUntil([] { return Application->Active(); }));
  }
  void ShowOptions() {
    SendMessageA(m->Button1.Handle(), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == o->Handle(); }));
  }
  // The user types into the limit box.
  void Type(const std::string& text) {
    o->PageControl1.SetActivePageIndex(0);
    o->SpinEdit1.SetFocus();
    SendMessageA(o->SpinEdit1.Handle(), EM_SETSEL, 0, -1);
    SendMessageA(o->SpinEdit1.Handle(), WM_CHAR, VK_BACK, 0);
    for (char c : text) SendMessageA(o->SpinEdit1.Handle(), WM_CHAR, static_cast<BYTE>(c), 0);
  }
  void LeaveLimitBox() { o->CheckBox2.SetFocus(); }
  void PressSpin(bool up, DWORD holdMs) {
    HWND b = o->SpinEdit1.UpDown();
    RECT r;
    GetClientRect(b, &r);
    LPARAM at = MAKELPARAM(r.right / 2, up ? 2 : r.bottom - 2);
    SendMessageA(b, WM_LBUTTONDOWN, MK_LBUTTON, at);
    Pump(holdMs);
    SendMessageA(b, WM_LBUTTONUP, 0, at);
  }
};

TEST_F(OptionsWindow, LayoutAndDesignState) {
  using namespace Unit2Layout;
  ShowOptions();
  HWND w = o->Handle();
  EXPECT_EQ(o->Caption(), "Options and Logs");
  EXPECT_TRUE(GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  LONG style = GetWindowLongA(w, GWL_STYLE);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  RECT client = o->ClientRect();
  EXPECT_EQ(client.right, 458);
  EXPECT_EQ(client.bottom, 264);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_GE(r.left, 0);
  EXPECT_GE(r.top, 0);

  struct Row {
    const TControl* control;
    const ControlLayout& layout;
    const char* name;
  } rows[] = {
      {&o->PageControl1, PageControl1, "PageControl1"}, {&o->Label4, Label4, "Label4"},
      {&o->RadioButton1, RadioButton1, "RadioButton1"}, {&o->RadioButton3, RadioButton3, "RadioButton3"},
      {&o->RadioButton2, RadioButton2, "RadioButton2"}, {&o->Label5, Label5, "Label5"},
      {&o->TrackBar1, TrackBar1, "TrackBar1"},          {&o->Label6, Label6, "Label6"},
      {&o->Label7, Label7, "Label7"},                   {&o->Label8, Label8, "Label8"},
      {&o->Bevel1, Bevel1, "Bevel1"},                   {&o->Bevel2, Bevel2, "Bevel2"},
      {&o->CheckBox1, CheckBox1, "CheckBox1"},          {&o->CheckBox2, CheckBox2, "CheckBox2"},
      {&o->CheckBox3, CheckBox3, "CheckBox3"},          {&o->Label1, Label1, "Label1"},
      {&o->SpinEdit1, SpinEdit1, "SpinEdit1"},          {&o->Label2, Label2, "Label2"},
      {&o->Label3, Label3, "Label3"},                   {&o->ListView1, ListView1, "ListView1"},
      {&o->Button1, Button1, "Button1"},
  };
  for (const Row& row : rows) {
    RECT b = row.control->BoundsRect();
    EXPECT_EQ(b.left, row.layout.Left) << row.name;
    EXPECT_EQ(b.top, row.layout.Top) << row.name;
    if (row.layout.Width != 0) {
      EXPECT_EQ(b.right - b.left, row.layout.Width) << row.name;
      EXPECT_EQ(b.bottom - b.top, row.layout.Height) << row.name;
    }
    if (row.layout.Text != nullptr && row.control != &o->SpinEdit1) {
      EXPECT_EQ(row.control->Text(), row.layout.Text) << row.name;
    }
  }
  // Tabs 180 wide, "Program Log File" selected first.
  RECT tab;
  SendMessageA(o->PageControl1.Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
  EXPECT_EQ(tab.right - tab.left, 180);
  EXPECT_EQ(o->PageControl1.ActivePageIndex(), 1);
  Pump(150);
  SaveScreenshot(w, "options-log");
  // A tick every 15 from 0 to 255.
  EXPECT_EQ(SendMessageA(o->TrackBar1.Handle(), TBM_GETNUMTICS, 0, 0), 18);

  // The list: four columns, whole-row select, hot tracking, no sorting header.
  const int widths[] = {80, 80, 80, 140};
  const char* titles[] = {"Date", "Time Started", "Time Stopped", "Time Running"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(SendMessageA(o->ListView1.Handle(), LVM_GETCOLUMNWIDTH, i, 0), widths[i]);
    char text[64] = {};
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT;
    col.pszText = text;
    col.cchTextMax = sizeof(text);
    SendMessageA(o->ListView1.Handle(), LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
    EXPECT_STREQ(text, titles[i]);
  }
  DWORD ex = static_cast<DWORD>(SendMessageA(o->ListView1.Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  EXPECT_TRUE(ex & LVS_EX_FULLROWSELECT);
  EXPECT_TRUE(ex & LVS_EX_UNDERLINEHOT);
  EXPECT_TRUE(ex & LVS_EX_ONECLICKACTIVATE);
  EXPECT_TRUE(GetWindowLongA(o->ListView1.Handle(), GWL_STYLE) & LVS_NOSORTHEADER);

  o->PageControl1.SetActivePageIndex(0);
  Pump(100);
  SaveScreenshot(w, "options-options");

  // Defaults with no settings file.
  EXPECT_TRUE(o->RadioButton2.Checked());
  EXPECT_FALSE(o->RadioButton1.Checked() || o->RadioButton3.Checked());
  EXPECT_TRUE(o->CheckBox2.Checked());
  EXPECT_FALSE(o->CheckBox1.Checked() || o->CheckBox3.Checked());
  EXPECT_EQ(o->TrackBar1.Position(), 175);
  EXPECT_EQ(o->SpinEdit1.Text(), "20");
  EXPECT_FALSE(Layered(w)) << "the options window is never translucent";
}

TEST_F(OptionsWindow, KeyboardOrderReachesOnlyTheCheckedMode) {
  ShowOptions();
  o->PageControl1.SetActivePageIndex(0);
  HWND sheet = o->TabSheet1->Handle();
  auto order = [&] {
    std::vector<HWND> seen;
    HWND first = GetNextDlgTabItem(sheet, nullptr, FALSE);
    for (HWND h = first; h != nullptr && seen.size() < 20;) {
      seen.push_back(h);
      h = GetNextDlgTabItem(sheet, h, FALSE);
      if (h == first) break;
    }
    return seen;
  };
  EXPECT_EQ(order(), (std::vector<HWND>{o->CheckBox1.Handle(), o->SpinEdit1.Handle(),
                                        o->RadioButton2.Handle(), o->TrackBar1.Handle(),
                                        o->CheckBox2.Handle(), o->CheckBox3.Handle()}));
  o->SetNever(true);
  EXPECT_EQ(order()[2], o->RadioButton3.Handle());
  o->SetNever(false);
  EXPECT_EQ(order()[2], o->TrackBar1.Handle()) << "none checked: no radio button in the order";
}

TEST_F(OptionsWindow, LimitBoxTable) {
  struct Case {
    const char* typed;
    int readBefore;      // the value read before the focus leaves
    const char* after;   // the text once the focus left
    const char* up;      // then the up button
    const char* down;    // and from the same text the down button
  } cases[] = {
      {"150", 150, "99", "99", "98"}, {"5", 5, "20", "21", "20"},
      {"-", 20, "-", "21", "20"},     {"", 20, "", "21", "20"},
      {"99", 99, "99", "99", "98"},   {"20", 20, "20", "21", "20"},
  };
  for (const Case& c : cases) {
    Type(c.typed);
    EXPECT_EQ(o->SpinEdit1.Text(), c.typed);
    EXPECT_EQ(o->Limit(), c.readBefore) << c.typed;
    LeaveLimitBox();
    EXPECT_EQ(o->SpinEdit1.Text(), c.after) << c.typed;
    std::string left = o->SpinEdit1.Text();
    PressSpin(true, 0);
    EXPECT_EQ(o->SpinEdit1.Text(), c.up) << c.typed;
    o->SpinEdit1.SetText(left);
    PressSpin(false, 0);
    EXPECT_EQ(o->SpinEdit1.Text(), c.down) << c.typed;
  }
}

TEST_F(OptionsWindow, LimitBoxKeysFilterAndRepeat) {
  Type("3a0\r");
  EXPECT_EQ(o->SpinEdit1.Text(), "30") << "a letter and Enter are refused";
  SendMessageA(o->SpinEdit1.Handle(), WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(o->SpinEdit1.Text(), "31");
  SendMessageA(o->SpinEdit1.Handle(), WM_KEYDOWN, VK_DOWN, 0);
  SendMessageA(o->SpinEdit1.Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(o->SpinEdit1.Text(), "29");

  // Pasting inserts any text; it is read as typed.
  if (OpenClipboard(o->Handle())) {
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 4);
    memcpy(GlobalLock(mem), "4x2", 4);
    GlobalUnlock(mem);
    SetClipboardData(CF_TEXT, mem);
    CloseClipboard();
    SendMessageA(o->SpinEdit1.Handle(), EM_SETSEL, 0, -1);
    SendMessageA(o->SpinEdit1.Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(o->SpinEdit1.Text(), "4x2");
    EXPECT_EQ(o->Limit(), 20);
  }

  // Held down: one step at once, the next after 400 ms, then one per 100 ms.
  o->SpinEdit1.SetText("20");
  PressSpin(true, 250);
  EXPECT_EQ(o->SpinEdit1.Text(), "21") << "no repeat before 400 ms";
  o->SpinEdit1.SetText("20");
  PressSpin(true, 1020);
  int steps = LimitValue(o->SpinEdit1.Text()) - 20;
  EXPECT_GE(steps, 6);
  EXPECT_LE(steps, 8);
}

TEST_F(OptionsWindow, ClosingAppliesTheOptions) {
  struct Case {
    const char* mode;
    bool keepOnTop;
    bool closeBox;
    bool translucent;
  } cases[] = {{"Always", true, false, true},
               {"Never", true, true, false},
               {"Active", false, false, false},
               {"Always", false, true, true}};
  for (const Case& c : cases) {
    ShowOptions();
    std::string mode = c.mode;
    if (mode == "Always") SendMessageA(o->RadioButton1.Handle(), BM_CLICK, 0, 0);
    if (mode == "Never") SendMessageA(o->RadioButton3.Handle(), BM_CLICK, 0, 0);
    if (mode == "Active") SendMessageA(o->RadioButton2.Handle(), BM_CLICK, 0, 0);
    if (o->CheckBox2.Checked() != c.keepOnTop) SendMessageA(o->CheckBox2.Handle(), BM_CLICK, 0, 0);
    if (c.closeBox) {
      SendMessageA(o->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      SendMessageA(o->Button1.Handle(), BM_CLICK, 0, 0);
    }
    EXPECT_FALSE(o->Visible()) << c.mode;
    EXPECT_EQ(m->AlphaBlend(), c.translucent) << c.mode;
    EXPECT_EQ(TopMost(m->Handle()), c.keepOnTop) << c.mode;
    EXPECT_FALSE(program.app->Terminated());
  }
  ShowOptions();
  EXPECT_TRUE(TopMost(o->Handle())) << "the options window stays on top whatever the option says";
}

TEST_F(OptionsWindow, SliderActsAtOnceAndTheWindowKeepsItsPlaceAndTab) {
  SendMessageA(o->RadioButton1.Handle(), BM_CLICK, 0, 0);
  ApplyOptions(*o, *m);
  ShowOptions();
  o->PageControl1.SetActivePageIndex(0);
  o->TrackBar1.SetFocus();
  SendMessageA(o->TrackBar1.Handle(), WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(o->TrackBar1.Position(), 174);
  EXPECT_EQ(m->AlphaBlendValue(), 174);
  SendMessageA(o->TrackBar1.Handle(), WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(o->TrackBar1.Position(), 172) << "Page keys move by 2";
  EXPECT_EQ(m->AlphaBlendValue(), 172);
  EXPECT_FALSE(Layered(o->Handle()));

  SetWindowPos(o->Handle(), nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SendMessageA(o->Button1.Handle(), BM_CLICK, 0, 0);
  ShowOptions();
  RECT r;
  GetWindowRect(o->Handle(), &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(o->PageControl1.ActivePageIndex(), 0) << "the tab last selected";
}

TEST_F(OptionsWindow, StaysOnTopOnlyWhileTheApplicationIsActive) {
  ShowOptions();
  EXPECT_TRUE(TopMost(o->Handle()));
  ASSERT_TRUE(DeactivateApplication());
  EXPECT_FALSE(TopMost(o->Handle()));
  EXPECT_TRUE(TopMost(m->Handle())) << "the main window stays above the other application";
  ASSERT_TRUE(ActivateApplication(o->Handle()));
  EXPECT_TRUE(TopMost(o->Handle()));
}

TEST(OptionsWindowLog, ShowsTheLoadedEntriesInDateOrder) {
  ProgramFixture program;
  {
    LogList seed;
    const char* rows[][4] = {{"2026-12-03", "08:00:00", "17:00:00", "9 Hrs : 0 Mins : 0Sec"},
                             {"2026-12-01", "08:01:00", "12:00:00", "3 Hrs : 59 Mins : 0Sec"},
                             {"2026-12-02", "07:00:00", "07:00:05", "00 Hrs : 00 Mins : 5Sec"}};
    for (auto& row : rows) {
      LogItem* item = seed.Add();
      seed.SetCaption(item, row[0]);
      for (int i = 1; i < 4; ++i) seed.AddSubItem(item, row[i]);
    }
    ASSERT_TRUE(ListViewSaveToFile(seed, program.logPath, true));
  }
  program.Start();
  TListView& list = program.form2->ListView1;
  ASSERT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.Cell(0, 0), "2026-12-01");
  EXPECT_EQ(list.Cell(1, 0), "2026-12-02");
  EXPECT_EQ(list.Cell(2, 0), "2026-12-03");
  EXPECT_EQ(list.Cell(0, 3), "3 Hrs : 59 Mins : 0Sec");
  EXPECT_EQ(list.Cell(2, 1), "08:00:00");
}

}  // namespace
