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

class MainWindow : public TForm, public MainWindowControl, public CounterLabels {
 public:
  MainWindow();

  TGroupBox timeGroup;
  TLabel clockLine;
  TLabel runningCaption;
  TLabel hoursText;
  TLabel hoursColon;
  TLabel minutesText;
  TLabel minutesColon;
  TLabel secondsText;
  TButton optionsButton;
  TTimer tickTimer;
  TApplicationEvents applicationEvents;

  // The counter (Hours, Minutes, Seconds), one tick a second.
  RunCounter counter;

  void WindowCreate();
  void Tick();
  void WindowClose(TCloseAction& action);
  void WindowActivated();
  void ApplicationActivated();
  void ApplicationDeactivated();
  void OptionsButtonClick();

  // Log-off or shut-down: the run is recorded once, with no message box.
  void RecordAtSessionEnd();

  // MainWindowControl
  void SetTransparent(bool on) override { SetAlphaBlend(on); }
  void SetTransparencyLevel(int level) override { SetAlphaBlendValue(level); }
  void SetStayOnTop(bool on) override { TForm::SetStayOnTop(on); }
  void HideTaskbarButton() override;
  void ShowTaskbarButton() override;

  // CounterLabels
  std::string HoursText() const override { return hoursText.Caption(); }
  std::string MinutesText() const override { return minutesText.Caption(); }
  std::string SecondsText() const override { return secondsText.Caption(); }
  void SetHoursText(const std::string& text) override { hoursText.SetCaption(text); }
  void SetMinutesText(const std::string& text) override { minutesText.SetCaption(text); }
  void SetSecondsText(const std::string& text) override { secondsText.SetCaption(text); }

 private:
  void RecordRun();
  RunRecorder recorder_;
};

extern MainWindow* Form1;
// The run's start, captured by WindowCreate.
extern RunStartData RunStart;
