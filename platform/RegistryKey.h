// The registry key object, so that the registration rules build and are
// tested without Windows. platform/win32 implements it over the registry
// under HKEY_CURRENT_USER with full access; tests record the calls.
#pragma once

#include <string>

// Opened for one change and closed on every path.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  virtual bool OpenKey(const std::string& key, bool canCreate) = 0;
  // Raises RegistryError "Failed to set data for '<name>'" when the
  // value cannot be written (also when the key was not opened).
  virtual void WriteString(const std::string& name, const std::string& value) = 0;
  virtual bool DeleteValue(const std::string& name) = 0;
  virtual void CloseKey() = 0;
};
