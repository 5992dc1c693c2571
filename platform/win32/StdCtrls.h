// Check boxes, radio buttons, the track bar, the number box with its up and
// down buttons, etched lines, the tab control with its pages, and the report
// list view.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Callback.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Timer.h"
#include "platform/win32/Window.h"

class CheckBox : public Control {
 public:
  CheckBox(Form* form, HWND parent, const ControlLayout& layout);
  bool Checked() const { return checked_; }
  // OnClick runs on every change of state, by the user or by program.
  void SetChecked(bool checked);
  Callback<void()> OnClick;
  void HandleCommand(WORD code) override;

 private:
  bool checked_ = false;
};

// Radio buttons of one parent are one group, the system's auto radio
// buttons: a click checks one and clears the others, the arrow keys go round
// the group checking the button they reach, and only the checked button is a
// Tab stop (none while none is checked). The first of a parent starts the
// group and the next control that is a stop of its own ends it, so the group
// must stand together in the Tab order.
class RadioButton : public Control {
 public:
  RadioButton(Form* form, HWND parent, const ControlLayout& layout);
  bool Checked() const { return checked_; }
  // Checking clears the others of the group; clearing leaves them.
  void SetChecked(bool checked);
  // Runs when the user checks the button or SetChecked changes it (not when
  // checking another clears it).
  Callback<void()> OnClick;
  void HandleCommand(WORD code) override;
  RadioButton* AsRadioButton() override { return this; }

 private:
  template <typename Fn>
  void ForEachInGroup(Fn&& fn);
  // The button's check has become checked, by the system or by SetChecked:
  // the group and the listener are told.
  void CheckChanged(bool checked);
  bool checked_ = false;
};

class TrackBar : public Control {
 public:
  TrackBar(Form* form, HWND parent, const ControlLayout& layout, int min, int max, int frequency,
            int lineSize, int pageSize);
  int Position() const { return position_; }
  // Held to the range; a change fires OnChange.
  void SetPosition(int position);
  Callback<void()> OnChange;
  void HandleScroll(WPARAM wParam) override;

 private:
  int min_;
  int max_;
  int position_;
};

// The sunken frame around a number box's edit and buttons, a window of ours
// that holds them and hands their notifications to the form. Its border is
// drawn as the system draws an edit box's: in the visual style's colours
// while one is in use, otherwise the classic sunken edge. With
// WS_EX_CONTROLPARENT the dialog keys walk into it.
class NumberBoxFrame : public Window {
 public:
  NumberBoxFrame(Form& form, HWND parent, const RECT& place);
  ~NumberBoxFrame() override;
  // Draws the border now, for the state of the edit box inside.
  void PaintBorder();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  bool PaintThemedBorder();
  Form& form_;
};

class NumberBox;

// The up and down buttons of a number box: a window of ours that paints the
// two arrows and steps while one is held down and the pointer is on it.
class SpinButtons : public Window {
 public:
  explicit SpinButtons(NumberBox& edit);
  ~SpinButtons() override;
  void Create(HWND parent, int x, int y, int width, int height);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  RECT ButtonRect(int which) const;
  void Paint();
  void Repeat();
  void Release();
  NumberBox& edit_;
  int pressed_ = 0;     // +1 up, -1 down while a button is held
  bool over_ = false;   // the pointer is on the button held
  // The repeat of the button held; made at the press, gone at the release.
  std::optional<Timer> repeat_;
};

// An edit box with up and down buttons. The text is what the user typed;
// the rules of its value live with the options. The edit and the buttons
// sit side by side in a sunken frame at the layout's place: inside the edit
// the buttons would be painted over, since the system's edit class draws
// with its parent's clipping (CS_PARENTDC).
class NumberBox : public Control {
 public:
  NumberBox(Form* form, HWND parent, const ControlLayout& layout);
  ~NumberBox() override;
  // Called on every change of the text, typed or set.
  Callback<void()> OnChange;
  // Called for a step of the buttons or the arrow keys (+1 / -1).
  Callback<void(int delta)> OnStep;
  // Called when the focus leaves the edit box.
  Callback<void()> OnExit;
  // Whether a typed character is taken; refused ones beep.
  Callback<bool(char c)> AcceptChar;
  HWND UpDown() const { return buttons_.Handle(); }
  void HandleCommand(WORD code) override;
  void ApplyDpi() override;

  // A held button steps at once, again after the delay, then at each
  // interval (milliseconds).
  static constexpr UINT kRepeatDelay = 400;
  static constexpr UINT kRepeatInterval = 100;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class SpinButtons;
  void Step(int delta);
  // The box, or the buttons, side by side in the frame as it is now.
  RECT PartPlace(bool buttons) const;
  void SetMargins();
  NumberBoxFrame frame_;
  SpinButtons buttons_;
};

enum class EtchedShape { Frame, VerticalLine };
class EtchedLine : public Control {
 public:
  EtchedLine(Form* form, HWND parent, const ControlLayout& layout, EtchedShape shape);
};

class TabControl;

// A page of a tab control: the controls shown while its tab is selected.
// They are the window's own children, at the page's place, so the system's
// dialog keys walk them with the window's other controls.
class TabPage {
 public:
  explicit TabPage(const TabControl& pages) : pages_(pages) {}
  // A layout given in the page: its figures start from the page's place.
  ControlLayout Place(const ControlLayout& layout) const;
  // Where the page starts in the window's client area.
  POINT Origin() const;
  // Puts the controls on the page: they show while it is selected.
  void Add(std::initializer_list<Control*> controls);
  const std::vector<Control*>& Controls() const { return controls_; }
  // Whether the window is one of the page's controls or a part of one.
  bool Holds(HWND window) const;

 private:
  friend class TabControl;
  void Show(bool shown) const;
  const TabControl& pages_;
  std::vector<Control*> controls_;
};

// The tab strip with its pages. The pages' controls lie on it as its
// siblings, and it leaves the page area to them and to the window: its
// window's region leaves that area out, so there the window shows its own
// face as a page did, and the tab control never paints over the controls.
// Ctrl+Tab and Ctrl+Page Down go to the next page, Ctrl+Shift+Tab and
// Ctrl+Page Up to the one before, round and round, wherever the focus is in
// the window, as in a tabbed dialog.
class TabControl : public Control {
 public:
  TabControl(Form* form, HWND parent, const ControlLayout& layout, int tabWidth);
  // Adds a page. Add them all before placing controls on them: a new tab
  // may wrap the row of tabs and move the page's place.
  TabPage* AddSheet(const std::string& caption);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);
  TabPage* Sheet(int index) const { return sheets_[static_cast<size_t>(index)].get(); }
  // Where the pages show, in the parent's client area.
  RECT PageArea() const;
  bool HandleNotify(NMHDR* header, LRESULT& result) override;
  bool HandleDialogKey(WPARAM key) override;
  // The page area moves with the tabs' size: the pages' controls, made
  // after the strip, are laid out after it.
  void ApplyDpi() override;

 private:
  // The tabs tabWidth wide (a figure of the layout) and as high as the
  // system makes them in the font.
  void SizeTabs();
  void LeavePageArea();
  void ShowActive();
  HWND FirstStop(const TabPage& sheet) const;
  int tabWidth_;
  std::vector<std::unique_ptr<TabPage>> sheets_;
};

class PopupMenu;

// A read-only report list: whole-row selection, hot tracking with underline
// and the hand pointer, header clicks doing nothing. Its rows copy as text:
// Ctrl+A selects them all, Ctrl+C copies the selected ones; a right click
// (or the menu key) opens ContextMenu, when there is one.
class ListView : public Control {
 public:
  // The columns (a layout's) are kept, to size them again at another DPI.
  ListView(Form* form, HWND parent, const ControlLayout& layout, const ListColumn* columns,
            size_t columnCount);
  // Replaces the rows: BeginRows empties the list, AddRow appends a row (a
  // caption and its sub-items), EndRows shows them; the list is not redrawn
  // in between.
  void BeginRows();
  void AddRow(const std::string& caption, const std::string* subItems, size_t subItemCount);
  void EndRows();
  int RowCount() const;
  std::string Cell(int row, int column) const;
  int SelectedCount() const;
  void SelectAll();
  // The column captions and then each selected row, in the list's order:
  // the columns separated by tabs, every line ending in CR LF, so that it
  // pastes into a spreadsheet as a table.
  std::string SelectedRowsText() const;
  // Puts SelectedRowsText on the clipboard; with nothing selected the
  // clipboard is left as it is.
  void CopySelection();
  bool HandleNotify(NMHDR* header, LRESULT& result) override;
  void ApplyDpi() override;

  // Borrowed; it must outlive the list.
  PopupMenu* ContextMenu = nullptr;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  // The columns' widths, figures of the layout.
  void SizeColumns();
  const ListColumn* columns_;
  size_t columnCount_;
  void OpenPopupMenu(LPARAM at);
  int ColumnCount() const;
};
