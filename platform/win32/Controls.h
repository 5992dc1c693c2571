// The controls the windows use: thin wrappers over the system's controls
// with Callback events. Each control's window carries a comctl32
// subclass of ours from its creation on, whose reference data is the control,
// as a window of ours carries its object (Window.h): the subclass gives the
// control the window's messages ahead of the class, and says which control
// a window is (FromHandle).
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "platform/Callback.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Layout.h"

class Form;
class RadioButton;

// A layout's place in its parent at dpi: each figure scaled, from the
// layout's origin.
RECT PlaceAt(const ControlLayout& layout, int dpi);

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // The control's own window: its text, its focus, its messages.
  HWND Handle() const { return window_.get(); }
  // The window placed in the parent: the control's own, or the frame it
  // sits in together with its parts.
  HWND Frame() const { return frame_ != nullptr ? frame_ : Handle(); }
  Form* OwnerForm() const { return form_; }

  std::string Text() const;
  void SetText(const std::string& text);
  // Place and size (of the frame) in the parent's client area.
  RECT BoundsRect() const;
  void SetBounds(int left, int top, int width, int height);
  void SetBounds(const RECT& place);
  void SetFocus();
  bool Focused() const;
  bool Visible() const;

  // Notifications routed by the form.
  virtual void HandleCommand(WORD code) { (void)code; }
  virtual bool HandleNotify(NMHDR* header, LRESULT& result) {
    (void)header;
    (void)result;
    return false;
  }
  virtual void HandleScroll(WPARAM wParam) { (void)wParam; }
  virtual HBRUSH HandleColor(HDC dc) {
    (void)dc;
    return nullptr;
  }
  // A key pressed anywhere in the control's window, before the system's
  // dialog keys see it; true when taken.
  virtual bool HandleDialogKey(WPARAM key) {
    (void)key;
    return false;
  }

  // Lays the control out again, its form's DPI or font having changed: its
  // place from its layout, in the form's font, and what of it follows the two.
  virtual void ApplyDpi();

  // The control as a radio button, or null: what a group's buttons find
  // their neighbours by (the shipped build has no run-time type information).
  virtual RadioButton* AsRadioButton() { return nullptr; }

  // The control whose window hwnd is; null for any other window.
  static Control* FromHandle(HWND hwnd);

 protected:
  Control(Form* form);
  // A message to the control's own window, before its class sees it. Like
  // every window procedure of ours it lets no exception through: it shows it
  // in the standard error box.
  virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // The class's own handling; only from inside HandleMessage.
  LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // Creates the control's window at its layout's place at the form's DPI, in
  // the form's font. The layout is kept, to lay the control out again.
  void CreateHandle(const char* className, DWORD style, DWORD exStyle, HWND parent,
                    const ControlLayout& layout);
  // For a control that places its window itself, inside a frame: the layout
  // is the frame's, the window is made at place (in pixels) with text.
  void SetLayout(const ControlLayout& layout) { layout_ = layout; }
  void CreateHandle(const char* className, DWORD style, DWORD exStyle, HWND parent,
                    const RECT& place, const char* text);
  // The layout's place at the form's DPI.
  RECT Place() const;
  void SetFrame(HWND frame) { frame_ = frame; }
  // For a control whose window must go before the frame that holds it.
  void DestroyHandle();

  Form* form_;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR self);
  UniqueWindow window_;
  HWND frame_ = nullptr;
  ControlLayout layout_ = {};
};

// Puts the controls of one parent first among its children, in this order:
// the system's dialog keys take the children's order as the Tab order.
void SetTabOrder(std::initializer_list<const Control*> controls);

class Label : public Control {
 public:
  Label(Form* form, HWND parent, const ControlLayout& layout);
  // Labels without a width in their layout size themselves to their text and
  // grow to the right; a label with a width keeps it and wraps its text.
  void SetCaption(const std::string& text);
  // The text as last set, kept here so reading it asks nothing of the window.
  const std::string& Caption() const { return caption_; }
  COLORREF Color() const { return color_; }
  HBRUSH HandleColor(HDC dc) override;
  void ApplyDpi() override;

 private:
  // The window's text goes through SetCaption only, or the kept one is stale.
  using Control::SetText;
  void AutoSize();
  SIZE TextSize();
  std::string caption_;
  HFONT font_;
  COLORREF color_;
  // The place as last laid out.
  int left_ = 0;
  int top_ = 0;
  // The label's size as it last set it: only AutoSize sizes an auto-size label.
  int width_;
  int height_;
  bool autoSize_;
};

class Button : public Control {
 public:
  Button(Form* form, HWND parent, const ControlLayout& layout);
  Callback<void()> OnClick;
  void Click();
  void HandleCommand(WORD code) override;
};

// The frame and caption around a group of controls; what it frames lies
// on it as its siblings, placed in the same parent.
class GroupBox : public Control {
 public:
  GroupBox(Form* form, HWND parent, const ControlLayout& layout);
};
