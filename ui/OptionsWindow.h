// The options window: the option controls, the run log, and the tray icon
// with its menu. It holds the option state in its controls and reads it
// for the rest of the program (OptionState); what a change of an option
// does beyond the window, its owner decides. Closing it only hides it.
#pragma once

#include <string>

#include "core/OptionState.h"
#include "log/RunLog.h"
#include "platform/win32/Application.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Form.h"
#include "platform/win32/PopupMenu.h"
#include "platform/win32/StdCtrls.h"
#include "platform/win32/TrayIcon.h"

class OptionsWindow : public TForm, public OptionState {
 public:
  // What the options window asks of the program that owns it.
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual void LevelChanged(int level) = 0;
    // May raise the registry's error; the box keeps its new state.
    virtual void StartWithWindowsChanged(bool checked) = 0;
    virtual void OptionsWindowClosed() = 0;
  };

  // Created hidden, in its design state, its tray icon shown; log is the run
  // log its list shows, and must outlive the window.
  OptionsWindow(TApplication& app, RunLog& log, Owner& owner);
  ~OptionsWindow() override;

  TPageControl pages;
  TTabSheet* optionsPage;
  TTabSheet* logPage;
  TBevel optionsFrame;
  TLabel modeCaption;
  TRadioButton modeAlways;
  TRadioButton modeNever;
  TRadioButton modeWhenInactive;
  TLabel levelCaption;
  TTrackBar levelSlider;
  TLabel invisibleCaption;
  TLabel visibleCaption;
  TLabel transparencyNote;
  TBevel optionsDivider;
  TCheckBox startWithWindows;
  TCheckBox keepOnTop;
  TCheckBox hideTaskbar;
  TLabel limitCaption;
  TSpinEdit limitBox;
  TLabel limitUnit;
  TLabel limitMinimum;
  // The menu outlives the list that opens it.
  TPopupMenu logMenu;
  TMenuItem& copyItem;
  TListView logList;
  TButton closeButton;
  // The menu outlives the icon that opens it.
  TPopupMenu trayMenu;
  TMenuItem& showProgramItem;
  TTrayIcon trayIcon;

  // OptionState over the controls.
  bool Always() const override { return modeAlways.Checked(); }
  bool WhenNotActive() const override { return modeWhenInactive.Checked(); }
  bool Never() const override { return modeNever.Checked(); }
  void SetAlways(bool checked) override { modeAlways.SetChecked(checked); }
  void SetWhenNotActive(bool checked) override { modeWhenInactive.SetChecked(checked); }
  void SetNever(bool checked) override { modeNever.SetChecked(checked); }
  int Level() const override { return levelSlider.Position(); }
  void SetLevel(int level) override { levelSlider.SetPosition(level); }
  bool StartWithWindows() const override { return startWithWindows.Checked(); }
  void SetStartWithWindows(bool checked) override { startWithWindows.SetChecked(checked); }
  bool KeepOnTop() const override { return keepOnTop.Checked(); }
  void SetKeepOnTop(bool checked) override { keepOnTop.SetChecked(checked); }
  bool HideTaskbar() const override { return hideTaskbar.Checked(); }
  void SetHideTaskbar(bool checked) override { hideTaskbar.SetChecked(checked); }
  std::string LimitText() const override { return limitBox.Text(); }
  void SetLimit(int32_t value) override { limitBox.SetText(std::to_string(HoldLimit(value))); }

 private:
  void ShowLog();

  RunLog& log_;
  Owner& owner_;
};
