#include "ui/Unit1.h"

#include "platform/win32/WindowsFolder.h"
#include "resources/Unit1Layout.h"
#include "ui/Unit2.h"

TForm1* Form1 = nullptr;
RunStartData RunStart;

namespace {
// The options as the options window holds them. Before it exists (only
// while an error box of the main window's creation is open) the reactions
// act on the design defaults, which is what the options window will hold.
const OptionState& Options() {
  static const PlainOptionState defaults;
  if (Form2 != nullptr) return *Form2;
  return defaults;
}
}  // namespace

TForm1::TForm1()
    : TForm(Unit1Layout::Form1, TBorderStyle::Single),
      GroupBox1(this, Handle(), Unit1Layout::GroupBox1),
      Label1(this, GroupBox1.Handle(), Unit1Layout::Label1),
      Label2(this, GroupBox1.Handle(), Unit1Layout::Label2),
      Label3(this, GroupBox1.Handle(), Unit1Layout::Label3),
      Label4(this, GroupBox1.Handle(), Unit1Layout::Label4),
      Label5(this, GroupBox1.Handle(), Unit1Layout::Label5),
      Label6(this, GroupBox1.Handle(), Unit1Layout::Label6),
      Label7(this, GroupBox1.Handle(), Unit1Layout::Label7),
      Button1(this, Handle(), Unit1Layout::Button1),
      Timer1(kInitialTimerInterval) {
  Form1 = this;
  Timer1.OnTimer = [this] { Timer1Timer(); };
  Button1.OnClick = [this] { Button1Click(); };
  ApplicationEvents1.OnActivate = [this] { ApplicationEvents1Activate(); };
  ApplicationEvents1.OnDeactivate = [this] { ApplicationEvents1Deactivate(); };
  OnActivate = [this] { FormActivate(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
  OnCreate = [this] { FormCreate(); };
  Application->OnEndSession = [this] { RecordAtSessionEnd(); };
  TForm::SetStayOnTop(true);
  SetAlphaBlend(true);
  DoCreate();
}

void TForm1::FormCreate() {
  PerformRunStart(*this, SystemClock(), &GetWindowsFolder, RunStart);
}

void TForm1::Timer1Timer() {
  Label1.SetCaption("Current time: " + SystemClock().LongTimeText());
  Timer1.SetInterval(kTickInterval);
  CountTick(Counter, *this);
}

void TForm1::RecordRun() {
  if (Form2 == nullptr) return;
  recorder_.Record(Form2->Log, *Form2, RunStart, RunningTimeText(*this), SystemClock(),
                   [] { Form2->WriteSettings(); });
}

void TForm1::FormClose(TCloseAction&) { RecordRun(); }

void TForm1::RecordAtSessionEnd() {
  if (recorder_.Recorded()) return;
  RecordRun();
}

void TForm1::FormActivate() {
  if (Options().HideTaskbar()) {
    HideTaskbarButton();
  } else {
    ShowTaskbarButton();
  }
}

void TForm1::ApplicationEvents1Activate() {
  if (Options().WhenNotActive()) SetAlphaBlend(false);
  SetHeight(Unit1Layout::ActiveHeight);
}

void TForm1::ApplicationEvents1Deactivate() {
  if (Options().WhenNotActive()) SetAlphaBlend(true);
  SetHeight(Unit1Layout::InactiveHeight);
}

void TForm1::Button1Click() {
  if (Form2 != nullptr) Form2->Show();
}

void TForm1::HideTaskbarButton() { Application->HideTaskbarButton(); }

void TForm1::ShowTaskbarButton() { Application->ShowTaskbarButton(); }
