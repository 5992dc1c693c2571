// The options window: the option controls, the run log, and the tray icon
// with its menu. It reads the option state for the rest of the program
// (OptionState); what a change of an option does beyond the window, its
// owner decides. Closing it only hides it.
//
// The window and its tray icon are made at start-up; its controls only when
// it is first shown, since most runs never open it. Until then the options
// are held in plain fields, with the same rules and reactions as the
// controls, and the log only in the run log; the controls take both over
// when they are made and are the state from then on.
#pragma once

#include <memory>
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

  // The window's controls, in its layout; they are the option state over
  // which they are made.
  struct Controls : OptionState {
    explicit Controls(OptionsWindow& window);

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
    void SetLimit(int32_t value) override {
      committedLimit = HoldLimit(value);
      limitBox.SetText(std::to_string(committedLimit));
    }
    int32_t CommittedLimit() const override { return committedLimit; }
    int32_t committedLimit = kMinLimit;
  };

  // Created hidden, its tray icon shown, its options in their design state;
  // log is the run log its list shows, and must outlive the window.
  OptionsWindow(TApplication& app, RunLog& log, Owner& owner);
  ~OptionsWindow() override;

  // The controls, made now if the window has not been shown yet, holding
  // the options and the log as they are.
  Controls& MakeControls();
  bool ControlsMade() const { return controls_ != nullptr; }

  // The menu outlives the icon that opens it.
  TPopupMenu trayMenu;
  TMenuItem& showProgramItem;
  TTrayIcon trayIcon;

  // OptionState: the controls once they are made, the held options before.
  bool Always() const override { return options_->Always(); }
  bool WhenNotActive() const override { return options_->WhenNotActive(); }
  bool Never() const override { return options_->Never(); }
  void SetAlways(bool checked) override { options_->SetAlways(checked); }
  void SetWhenNotActive(bool checked) override { options_->SetWhenNotActive(checked); }
  void SetNever(bool checked) override { options_->SetNever(checked); }
  int Level() const override { return options_->Level(); }
  void SetLevel(int level) override { options_->SetLevel(level); }
  bool StartWithWindows() const override { return options_->StartWithWindows(); }
  void SetStartWithWindows(bool checked) override { options_->SetStartWithWindows(checked); }
  bool KeepOnTop() const override { return options_->KeepOnTop(); }
  void SetKeepOnTop(bool checked) override { options_->SetKeepOnTop(checked); }
  bool HideTaskbar() const override { return options_->HideTaskbar(); }
  void SetHideTaskbar(bool checked) override { options_->SetHideTaskbar(checked); }
  std::string LimitText() const override { return options_->LimitText(); }
  void SetLimit(int32_t value) override { options_->SetLimit(value); }
  int32_t CommittedLimit() const override { return options_->CommittedLimit(); }

 protected:
  void BeforeShow() override { MakeControls(); }

 private:
  void ShowLog();

  RunLog& log_;
  Owner& owner_;
  // The options until the controls are made.
  PlainOptionState heldOptions_;
  std::unique_ptr<Controls> controls_;
  // heldOptions_, then the controls.
  OptionState* options_;
};
