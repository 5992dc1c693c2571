// The main window: the clock line, the running time, "Options and Logs";
// it shrinks and turns translucent in the background. What its button and
// its close do, and the options its reactions follow, come from its owner.
#pragma once

#include <string>

#include "core/MainWindowControl.h"
#include "core/OptionState.h"
#include "core/RunTiming.h"
#include "platform/win32/Application.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Form.h"
#include "platform/win32/Timer.h"

class MainWindow : public TForm, public MainWindowControl, public CounterLabels {
 public:
  // What the main window asks of the program that owns it.
  class Owner {
   public:
    virtual ~Owner() = default;
    // The options as they stand now.
    virtual const OptionState& CurrentOptions() const = 0;
    virtual void ShowOptionsWindow() = 0;
    // The close sequence; an error in it keeps the window open.
    virtual void MainWindowClosing() = 0;
    // Every minute carry of the counter, once the labels show it.
    virtual void MinuteCarried() = 0;
  };

  // Created in its design state, translucent at the design level; its timer
  // starts with it.
  MainWindow(TApplication& app, Owner& owner);
  // Out of line, so its thunks for the interfaces are made in one place only.
  ~MainWindow() override;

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

  void Tick();
  // The window becoming the active one: the taskbar button per the option.
  void WindowActivated();
  void ApplicationActivated();
  void ApplicationDeactivated();

  // MainWindowControl
  void SetTransparent(bool on) override { SetAlphaBlend(on); }
  void SetTransparencyLevel(int level) override { SetAlphaBlendValue(level); }
  void SetStayOnTop(bool on) override { TForm::SetStayOnTop(on); }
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
  Owner& owner_;
  std::string clockText_;
};
