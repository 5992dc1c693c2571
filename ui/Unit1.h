// The main window: the clock line, the running time, "Options and Logs";
// it shrinks and turns translucent in the background, and closing it ends
// the run.
#pragma once

#include "core/MainWindowControl.h"
#include "core/RunTiming.h"
#include "platform/win32/Application.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Form.h"
#include "platform/win32/Timer.h"

class TForm1 : public TForm, public MainWindowControl, public CounterLabels {
 public:
  TForm1();

  TGroupBox GroupBox1;
  TLabel Label1;
  TLabel Label2;
  TLabel Label3;
  TLabel Label4;
  TLabel Label5;
  TLabel Label6;
  TLabel Label7;
  TButton Button1;
  TTimer Timer1;
  TApplicationEvents ApplicationEvents1;

  // The counter (Hours, Minutes, Seconds), one tick a second.
  RunCounter Counter;

  void FormCreate();
  void Timer1Timer();
  void FormClose(TCloseAction& action);
  void FormActivate();
  void ApplicationEvents1Activate();
  void ApplicationEvents1Deactivate();
  void Button1Click();

  // Log-off or shut-down: the run is recorded once, with no message box.
  void RecordAtSessionEnd();

  // MainWindowControl
  void SetTransparent(bool on) override { SetAlphaBlend(on); }
  void SetTransparencyLevel(int level) override { SetAlphaBlendValue(level); }
  void SetStayOnTop(bool on) override { TForm::SetStayOnTop(on); }
  void HideTaskbarButton() override;
  void ShowTaskbarButton() override;

  // CounterLabels
  std::string HoursText() const override { return Label3.Caption(); }
  std::string MinutesText() const override { return Label5.Caption(); }
  std::string SecondsText() const override { return Label7.Caption(); }
  void SetHoursText(const std::string& text) override { Label3.SetCaption(text); }
  void SetMinutesText(const std::string& text) override { Label5.SetCaption(text); }
  void SetSecondsText(const std::string& text) override { Label7.SetCaption(text); }

 private:
  void RecordRun();
  RunRecorder recorder_;
};

extern TForm1* Form1;
// The run's start, captured by FormCreate.
extern RunStartData RunStart;
