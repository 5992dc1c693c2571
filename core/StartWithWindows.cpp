#include "core/StartWithWindows.h"

std::string RunCommandFor(const std::string& exePath) { return "\"" + exePath + "\""; }

void UpdateStartWithWindows(bool checked, RegistryKey& key, const std::string& exePath) {
  struct Closer {
    RegistryKey& key;
    ~Closer() { key.CloseKey(); }
  } closer{key};
  if (checked) {
    // Whether the key opened is not examined: a write to an unopened key fails
    // and reports it.
    key.OpenKey(kRunKey, true);
    key.WriteString(kRunValue, RunCommandFor(exePath));
  } else {
    if (key.OpenKey(kRunKey, false)) key.DeleteValue(kRunValue);
  }
}
