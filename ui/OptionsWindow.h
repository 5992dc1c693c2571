// The options window: the option controls and the run log. Its controls
// show the program's options and write every change back to them at once;
// what a change does beyond the window, the program decides. Closing it only
// hides it.
//
// The window is made at start-up, its controls only when it is first shown,
// since most runs never open it. They are made from the options and the log
// as they are then.
#pragma once

#include <memory>
#include <string>

#include "core/Options.h"
#include "log/RunLog.h"
#include "platform/Callback.h"
#include "platform/win32/Application.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Form.h"
#include "platform/win32/PopupMenu.h"
#include "platform/win32/StdCtrls.h"

class OptionsWindow : public Form {
 public:
  // The window's controls, in its layout.
  struct Controls {
    explicit Controls(OptionsWindow& window);

    TabControl pages;
    TabPage* optionsPage;
    TabPage* logPage;
    EtchedLine optionsFrame;
    Label modeCaption;
    RadioButton modeAlways;
    RadioButton modeNever;
    RadioButton modeWhenInactive;
    Label levelCaption;
    TrackBar levelSlider;
    Label invisibleCaption;
    Label visibleCaption;
    Label transparencyNote;
    EtchedLine optionsDivider;
    CheckBox startWithWindows;
    CheckBox keepOnTop;
    CheckBox hideTaskbar;
    Label limitCaption;
    NumberBox limitBox;
    Label limitUnit;
    Label limitMinimum;
    // The menu outlives the list that opens it.
    PopupMenu logMenu;
    MenuItem& copyItem;
    ListView logList;
    Button closeButton;
    Button timePerDayButton;
  };

  // Created hidden. It shows options and log, which must outlive it.
  OptionsWindow(Application& app, Options& options, RunLog& log);
  ~OptionsWindow() override;

  // The controls, made now if the window has not been shown yet.
  Controls& MakeControls();
  bool ControlsMade() const { return controls_ != nullptr; }

  // Called when the slider or "Load when Windows Starts" changes, by the
  // user or by the program. The second may raise the registry's error; the
  // box then keeps its new state.
  Callback<void(int level)> OnLevelChange;
  Callback<void(bool checked)> OnStartWithWindowsChange;
  // The window's "Time per Day..." button.
  Callback<void()> OnTimePerDay;

 protected:
  void BeforeShow() override { MakeControls(); }

 private:
  // The controls take the options as they are, then write back every change.
  void ShowOptions();
  void ShowLog();

  Options& options_;
  RunLog& log_;
  std::unique_ptr<Controls> controls_;
};
