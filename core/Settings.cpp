#include "core/Settings.h"

#include "platform/IntText.h"

namespace {
const char kTransparent[] = "Transperant";
const char kSettings[] = "Settings";
const char kLogFile[] = "LogFile";

int32_t ReadInt(ProfileStore& store, const char* section, const char* key, int32_t fallback) {
  return IntTextOr(store.ReadString(section, key, ""), fallback);
}

bool ReadFlag(ProfileStore& store, const char* section, const char* key, bool fallback) {
  return ReadInt(store, section, key, fallback ? 1 : 0) != 0;
}

void WriteFlag(ProfileStore& store, const char* section, const char* key, bool value) {
  store.WriteString(section, key, value ? "1" : "0");
}
}  // namespace

void ReadSettings(OptionState& options, ProfileStore& store,
                  const std::function<void(const Exception&)>& report) {
  options.SetAlways(ReadFlag(store, kTransparent, "Always", false));
  options.SetWhenNotActive(ReadFlag(store, kTransparent, "Active", true));
  options.SetNever(ReadFlag(store, kTransparent, "Never", false));
  options.SetLevel(ReadInt(store, kTransparent, "Value", kDefaultLevel));
  bool startup = ReadFlag(store, kSettings, "Startup", false);
  try {
    options.SetStartWithWindows(startup);
  } catch (const Exception& e) {
    // The box stays checked, so the next start tries again.
    report(e);
  }
  options.SetKeepOnTop(ReadFlag(store, kSettings, "KeepOntop", true));
  options.SetHideTaskbar(ReadFlag(store, kSettings, "Taskbar", false));
  options.SetLimit(ReadInt(store, kLogFile, "Limitto", kMinLimit));
}

void WriteSettings(const OptionState& options, ProfileStore& store) {
  WriteFlag(store, kTransparent, "Always", options.Always());
  WriteFlag(store, kTransparent, "Active", options.WhenNotActive());
  WriteFlag(store, kTransparent, "Never", options.Never());
  store.WriteString(kTransparent, "Value", std::to_string(options.Level()));
  WriteFlag(store, kSettings, "Startup", options.StartWithWindows());
  WriteFlag(store, kSettings, "KeepOntop", options.KeepOnTop());
  WriteFlag(store, kSettings, "Taskbar", options.HideTaskbar());
  store.WriteString(kLogFile, "Limitto", std::to_string(options.Limit()));
}
