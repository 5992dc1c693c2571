// "Load when Windows Starts": the value dedudez under the per-user Run key,
// written or deleted the moment the box changes.
#pragma once

#include <memory>
#include <string>

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunValue = "dedudez";

// The registry key object, under HKEY_CURRENT_USER with full access. It is
// opened for one change and closed on every path.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  virtual bool OpenKey(const std::string& key, bool canCreate) = 0;
  // Raises ERegistryException "Failed to set data for '<name>'" when the
  // value cannot be written (also when the key was not opened).
  virtual void WriteString(const std::string& name, const std::string& value) = 0;
  virtual bool DeleteValue(const std::string& name) = 0;
  virtual void CloseKey() = 0;
};

// The command line Windows runs at log-on: the path in double quotes, so a
// path with spaces cannot be taken for a shorter program path.
std::string RunCommandFor(const std::string& exePath);

// Registers (checked) or unregisters the program. Deleting a value that is
// not there, or with a key that cannot be opened, is silent.
void UpdateStartWithWindows(bool checked, RegistryKey& key, const std::string& exePath);
