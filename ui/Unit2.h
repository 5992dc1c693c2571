// The options window: the option controls, the run log, and the tray icon
// with its menu. It holds the option state; closing it only hides it.
#pragma once

#include "core/OptionState.h"
#include "log/TListViewExUnit.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Form.h"
#include "platform/win32/PopupMenu.h"
#include "platform/win32/StdCtrls.h"
#include "platform/win32/TrayIcon.h"

class TForm2 : public TForm, public OptionState {
 public:
  TForm2();

  TPageControl PageControl1;
  TTabSheet* TabSheet1;
  TTabSheet* TabSheet2;
  TBevel Bevel1;
  TLabel Label4;
  TRadioButton RadioButton1;
  TRadioButton RadioButton3;
  TRadioButton RadioButton2;
  TLabel Label5;
  TTrackBar TrackBar1;
  TLabel Label6;
  TLabel Label7;
  TLabel Label8;
  TBevel Bevel2;
  TCheckBox CheckBox1;
  TCheckBox CheckBox2;
  TCheckBox CheckBox3;
  TLabel Label1;
  TSpinEdit SpinEdit1;
  TLabel Label2;
  TLabel Label3;
  TListView ListView1;
  TButton Button1;
  // The menu outlives the icon that opens it.
  TPopupMenu PopupMenu1;
  TMenuItem& ShowProgram1;
  TTrayIcon CoolTrayIcon1;

  // The run log, shown by ListView1 in its display order.
  LogList Log;

  void FormCreate();
  void FormClose(TCloseAction& action);
  void TrackBar1Change();
  void CheckBox1Click();
  void Button1Click();
  void ShowProgram1Click();

  // The settings file, written at the end of every close of the main window.
  void WriteSettings();
  static std::string SettingsPath();

  // OptionState over the controls.
  bool Always() const override { return RadioButton1.Checked(); }
  bool WhenNotActive() const override { return RadioButton2.Checked(); }
  bool Never() const override { return RadioButton3.Checked(); }
  void SetAlways(bool checked) override { RadioButton1.SetChecked(checked); }
  void SetWhenNotActive(bool checked) override { RadioButton2.SetChecked(checked); }
  void SetNever(bool checked) override { RadioButton3.SetChecked(checked); }
  int Level() const override { return TrackBar1.Position(); }
  void SetLevel(int level) override { TrackBar1.SetPosition(level); }
  bool StartWithWindows() const override { return CheckBox1.Checked(); }
  void SetStartWithWindows(bool checked) override { CheckBox1.SetChecked(checked); }
  bool KeepOnTop() const override { return CheckBox2.Checked(); }
  void SetKeepOnTop(bool checked) override { CheckBox2.SetChecked(checked); }
  bool HideTaskbar() const override { return CheckBox3.Checked(); }
  void SetHideTaskbar(bool checked) override { CheckBox3.SetChecked(checked); }
  std::string LimitText() const override { return SpinEdit1.Text(); }
  void SetLimit(int32_t value) override { SpinEdit1.SetText(std::to_string(HoldLimit(value))); }

 private:
  void ShowLog();
};

extern TForm2* Form2;
