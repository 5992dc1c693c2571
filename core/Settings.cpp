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

Options ReadSettings(ProfileStore& store) {
  Options options;
  options.SetMode(Transparency::Always, ReadFlag(store, kTransparent, "Always", false));
  options.SetMode(Transparency::WhenInactive, ReadFlag(store, kTransparent, "Active", true));
  options.SetMode(Transparency::Never, ReadFlag(store, kTransparent, "Never", false));
  options.SetLevel(ReadInt(store, kTransparent, "Value", kDefaultLevel));
  options.startWithWindows = ReadFlag(store, kSettings, "Startup", false);
  options.keepOnTop = ReadFlag(store, kSettings, "KeepOntop", true);
  options.hideTaskbar = ReadFlag(store, kSettings, "Taskbar", false);
  options.SetLimit(ReadInt(store, kLogFile, "Limitto", kMinLimit));
  return options;
}

void WriteSettings(const Options& options, ProfileStore& store) {
  WriteFlag(store, kTransparent, "Always", options.Always());
  WriteFlag(store, kTransparent, "Active", options.WhenInactive());
  WriteFlag(store, kTransparent, "Never", options.Never());
  store.WriteString(kTransparent, "Value", IntText(options.level));
  WriteFlag(store, kSettings, "Startup", options.startWithWindows);
  WriteFlag(store, kSettings, "KeepOntop", options.keepOnTop);
  WriteFlag(store, kSettings, "Taskbar", options.hideTaskbar);
  store.WriteString(kLogFile, "Limitto", IntText(options.Limit()));
}
