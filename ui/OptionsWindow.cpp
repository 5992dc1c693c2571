#include "ui/OptionsWindow.h"

#include <algorithm>
#include <iterator>

#include "core/ExactRecord.h"
#include "resources/OptionsWindowLayout.h"

namespace {
// The slider: a tick mark every 15 levels; the arrow keys move it by 1,
// Page Up and Page Down by 2.
constexpr int kLevelTickEvery = 15;
constexpr int kLevelArrowStep = 1;
constexpr int kLevelPageStep = 2;
// The window opens on its second page, the log.
constexpr int kLogPageIndex = 1;

// The user's decimal separator (its first character), or '.' where the
// system gives none. GetLocaleInfoA's count includes the ending zero.
char DecimalSeparator() {
  char buffer[8] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof(buffer)) > 1) {
    return buffer[0];
  }
  return '.';
}
}  // namespace

namespace layout = OptionsWindowLayout;

OptionsWindow::OptionsWindow(Application& app, Options& options, RunLog& log)
    : Form(app, layout::Window, BorderStyle::ToolWindow), options_(options), log_(log) {
  Form::SetStayOnTop(true);
}

// The log outlives the window; its changes must not reach a list that is gone.
OptionsWindow::~OptionsWindow() { log_.OnChange = nullptr; }

OptionsWindow::Controls& OptionsWindow::MakeControls() {
  if (!controls_) {
    controls_ = std::make_unique<Controls>(*this);
    ShowOptions();
    ShowLog();
    // The list follows the log from now on.
    log_.OnChange = [this] { ShowLog(); };
  }
  return *controls_;
}

OptionsWindow::Controls::Controls(OptionsWindow& window)
    : pages(&window, window.Handle(), layout::Pages, layout::TabWidth),
      optionsPage(pages.AddSheet(layout::OptionsPage)),
      logPage(pages.AddSheet(layout::LogPage)),
      optionsFrame(&window, window.Handle(), optionsPage->Place(layout::OptionsFrame),
                   EtchedShape::Frame),
      modeCaption(&window, window.Handle(), optionsPage->Place(layout::ModeCaption)),
      modeAlways(&window, window.Handle(), optionsPage->Place(layout::ModeAlways)),
      modeNever(&window, window.Handle(), optionsPage->Place(layout::ModeNever)),
      modeWhenInactive(&window, window.Handle(), optionsPage->Place(layout::ModeWhenInactive)),
      levelCaption(&window, window.Handle(), optionsPage->Place(layout::LevelCaption)),
      levelSlider(&window, window.Handle(), optionsPage->Place(layout::LevelSlider), kMinLevel,
                  kMaxLevel, kLevelTickEvery, kLevelArrowStep, kLevelPageStep),
      invisibleCaption(&window, window.Handle(), optionsPage->Place(layout::InvisibleCaption)),
      visibleCaption(&window, window.Handle(), optionsPage->Place(layout::VisibleCaption)),
      transparencyNote(&window, window.Handle(), optionsPage->Place(layout::TransparencyNote)),
      optionsDivider(&window, window.Handle(), optionsPage->Place(layout::OptionsDivider),
                     EtchedShape::VerticalLine),
      startWithWindows(&window, window.Handle(), optionsPage->Place(layout::StartWithWindows)),
      keepOnTop(&window, window.Handle(), optionsPage->Place(layout::KeepOnTop)),
      hideTaskbar(&window, window.Handle(), optionsPage->Place(layout::HideTaskbar)),
      limitCaption(&window, window.Handle(), optionsPage->Place(layout::LimitCaption)),
      limitBox(&window, window.Handle(), optionsPage->Place(layout::LimitBox)),
      limitUnit(&window, window.Handle(), optionsPage->Place(layout::LimitUnit)),
      limitMinimum(&window, window.Handle(), optionsPage->Place(layout::LimitMinimum)),
      copyItem(logMenu.Add(layout::CopyItem)),
      logList(&window, window.Handle(), logPage->Place(layout::LogList), layout::LogColumns,
              std::size(layout::LogColumns)),
      closeButton(&window, window.Handle(), layout::CloseButton),
      timePerDayButton(&window, window.Handle(), layout::TimePerDayButton) {
  // The Tab order: the tab strip, the controls of the page shown in this
  // order, then "Close" and "Time per Day...", which come last because they
  // are made last.
  SetTabOrder({&pages, &startWithWindows, &limitBox, &modeAlways, &modeWhenInactive, &modeNever,
               &levelSlider, &keepOnTop, &hideTaskbar});
  optionsPage->Add({&optionsFrame, &modeCaption, &modeAlways, &modeNever, &modeWhenInactive,
                    &levelCaption, &levelSlider, &invisibleCaption, &visibleCaption,
                    &transparencyNote, &optionsDivider, &startWithWindows, &keepOnTop, &hideTaskbar,
                    &limitCaption, &limitBox, &limitUnit, &limitMinimum});
  logPage->Add({&logList});
  pages.SetActivePageIndex(kLogPageIndex);
  closeButton.OnClick = [&window] { window.Close(); };
  timePerDayButton.OnClick = [&window] {
    if (window.OnTimePerDay) window.OnTimePerDay();
  };
  char separator = DecimalSeparator();
  limitBox.AcceptChar = [separator](char c) { return LimitAcceptsChar(c, separator); };
  // The log copies as a table; Copy is greyed while no row is selected.
  logList.ContextMenu = &logMenu;
  logMenu.OnPopup = [this] { copyItem.Enabled = logList.SelectedCount() > 0; };
  copyItem.OnClick = [this] { logList.CopySelection(); };
}

// The controls are set from the options before their reactions are
// attached: the start has already registered a stored "Load when Windows
// Starts", and setting the box must not do it again. From then on each
// change of a control, by the user or by the program, is written back at
// once, so the options always say what the controls show.
void OptionsWindow::ShowOptions() {
  Controls& c = *controls_;
  Options& o = options_;
  c.modeAlways.SetChecked(o.Always());
  c.modeWhenInactive.SetChecked(o.WhenInactive());
  c.modeNever.SetChecked(o.Never());
  c.levelSlider.SetPosition(o.level);
  c.startWithWindows.SetChecked(o.startWithWindows);
  c.keepOnTop.SetChecked(o.keepOnTop);
  c.hideTaskbar.SetChecked(o.hideTaskbar);
  c.limitBox.SetText(o.limitText);

  // Each reaction captures the window alone, as a Callback holds.
  // A radio button reports its own change only: the mode is read from all three.
  auto readMode = [this] {
    const Controls& shown = *controls_;
    options_.mode = shown.modeAlways.Checked()         ? Transparency::Always
                    : shown.modeWhenInactive.Checked() ? Transparency::WhenInactive
                    : shown.modeNever.Checked()        ? Transparency::Never
                                                       : Transparency::None;
  };
  c.modeAlways.OnClick = readMode;
  c.modeWhenInactive.OnClick = readMode;
  c.modeNever.OnClick = readMode;
  c.levelSlider.OnChange = [this] {
    options_.level = controls_->levelSlider.Position();
    if (OnLevelChange) OnLevelChange(options_.level);
  };
  c.startWithWindows.OnClick = [this] {
    options_.startWithWindows = controls_->startWithWindows.Checked();
    if (OnStartWithWindowsChange) OnStartWithWindowsChange(options_.startWithWindows);
  };
  auto readLook = [this] {
    options_.keepOnTop = controls_->keepOnTop.Checked();
    options_.hideTaskbar = controls_->hideTaskbar.Checked();
  };
  c.keepOnTop.OnClick = readLook;
  c.hideTaskbar.OnClick = readLook;
  c.limitBox.OnChange = [this] { options_.limitText = controls_->limitBox.Text(); };
  c.limitBox.OnStep = [this](int delta) {
    options_.StepLimit(delta);
    controls_->limitBox.SetText(options_.limitText);
  };
  c.limitBox.OnExit = [this] {
    options_.CommitLimit();
    if (controls_->limitBox.Text() != options_.limitText) {
      controls_->limitBox.SetText(options_.limitText);
    }
  };
}

void OptionsWindow::ShowLog() {
  ListView& list = controls_->logList;
  list.BeginRows();
  for (size_t i = 0; i < log_.Count(); ++i) {
    const LogItem& item = log_.Item(i);
    // The columns end with how the run ended (empty for an older entry);
    // the exact record after it is for other programs, not shown.
    list.AddRow(item.Caption, item.SubItems.data(),
                std::min(item.SubItems.size(), kEndedSubItem + 1));
  }
  list.EndRows();
}
