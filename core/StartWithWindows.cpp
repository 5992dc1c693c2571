#include "core/StartWithWindows.h"

std::string RunCommandFor(const std::string& exePath) { return "\"" + exePath + "\""; }

void UpdateStartWithWindows(bool checked, RegistryKey& key, const std::string& exePath) {
  struct Closer {
    RegistryKey& key;
    ~Closer() { key.CloseKey(); }
  } closer{key};
  if (checked) {
    // Written whether the key opened or not: a write to a key that did not
    // open fails and reports it.
    key.OpenKey(kRunKey, true);
    key.WriteString(kRunValue, RunCommandFor(exePath));
  } else {
    if (key.OpenKey(kRunKey, false)) key.DeleteValue(kRunValue);
  }
}
