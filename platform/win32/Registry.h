// The registry key object under HKEY_CURRENT_USER, full access, through the
// wide-character functions: its texts are UTF-8, as the one value written is
// a path.
#pragma once

#include <windows.h>

#include <string>

#include "platform/RegistryKey.h"

class Win32RegistryKey : public RegistryKey {
 public:
  Win32RegistryKey() = default;
  ~Win32RegistryKey() override { CloseKey(); }
  Win32RegistryKey(const Win32RegistryKey&) = delete;
  Win32RegistryKey& operator=(const Win32RegistryKey&) = delete;

  bool OpenKey(const std::string& key, bool canCreate) override;
  void WriteString(const std::string& name, const std::string& value) override;
  bool DeleteValue(const std::string& name) override;
  void CloseKey() override;

  // Test seam: the next OpenKey fails as for a key without full access.
  static bool RefuseNextOpen;

 private:
  HKEY key_ = nullptr;
};
