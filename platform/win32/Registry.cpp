#include "platform/win32/Registry.h"

#include "platform/Exception.h"

bool TRegistry::RefuseNextOpen = false;

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  CloseKey();
  if (RefuseNextOpen) {
    RefuseNextOpen = false;
    return false;
  }
  LONG result;
  if (canCreate) {
    result = RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key_, nullptr);
  } else {
    result = RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_ALL_ACCESS, &key_);
  }
  if (result != ERROR_SUCCESS) key_ = nullptr;
  return key_ != nullptr;
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  // The data is the text and its terminating zero.
  LONG result = key_ == nullptr
                    ? ERROR_INVALID_HANDLE
                    : RegSetValueExA(key_, name.c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1));
  if (result != ERROR_SUCCESS) {
    throw ERegistryException("Failed to set data for '" + name + "'");
  }
}

bool TRegistry::DeleteValue(const std::string& name) {
  return key_ != nullptr && RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS;
}

void TRegistry::CloseKey() {
  if (key_ != nullptr) {
    RegCloseKey(key_);
    key_ = nullptr;
  }
}
