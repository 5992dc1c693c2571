// The main window: the clock line, the running time, "Options and Logs";
// it shrinks and turns translucent in the background, as the options say.
// What its button and its close do, the program decides.
#pragma once

#include <string>

#include "core/MainWindowLook.h"
#include "core/Options.h"
#include "core/RunCounter.h"
#include "platform/Callback.h"
#include "platform/win32/Application.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Form.h"
#include "platform/win32/Timer.h"

class MainWindow : public Form, public MainWindowLook, public CounterLabels {
 public:
  // Made as its layout has it, layered for translucency but opaque until
  // the run start sets its level. Its timer starts with it, and the running
  // time is read from elapsed. Its reactions follow options. Options and
  // elapsed must outlive it.
  MainWindow(Application& app, const Options& options, ElapsedClock& elapsed);
  // Out of line, so its thunks for the interfaces are made in one place only.
  ~MainWindow() override;

  GroupBox timeGroup;
  Label clockLine;
  Label runningCaption;
  Label hoursText;
  Label hoursColon;
  Label minutesText;
  Label minutesColon;
  Label secondsText;
  Button optionsButton;
  RunningTime runningTime;
  Timer tickTimer;
  ActivationEvents applicationEvents;

  // The counter (Hours, Minutes, Seconds) as the labels show it.
  RunCounter counter;
  // Called at each minute the counter carries, once the labels show it.
  Callback<void()> OnMinuteCarried;

  void Tick();
  // The counter and its labels brought to the running time now, so that a
  // record shows what the window would show at this moment. A minute
  // crossed here is no minute save: the caller records it.
  void CatchUp();
  // The window became the active one: the taskbar button shows or hides as
  // the option says.
  void WindowActivated();
  void ApplicationActivated();
  void ApplicationDeactivated();

  // MainWindowLook
  void SetTransparent(bool on) override { SetAlphaBlend(on); }
  void SetTransparencyLevel(int level) override { SetAlphaBlendValue(level); }
  void SetStayOnTop(bool on) override { Form::SetStayOnTop(on); }
  void HideTaskbarButton() override { App().HideTaskbarButton(); }
  void ShowTaskbarButton() override { App().ShowTaskbarButton(); }

  // CounterLabels
  std::string HoursText() const override { return hoursText.Caption(); }
  std::string MinutesText() const override { return minutesText.Caption(); }
  std::string SecondsText() const override { return secondsText.Caption(); }
  void SetHoursText(const std::string& text) override { hoursText.SetCaption(text); }
  void SetMinutesText(const std::string& text) override { minutesText.SetCaption(text); }
  void SetSecondsText(const std::string& text) override { secondsText.SetCaption(text); }

 private:
  const Options& options_;
  std::string clockText_;
  bool ticked_ = false;
};
