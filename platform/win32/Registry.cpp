/*
 * Opens, writes and deletes values of one key under HKEY_CURRENT_USER, turning each UTF-8 key
 * path, name and value into wide text for the wide registry calls. key_ is null whenever no key is
 * open, and WriteString and DeleteValue fail on a null key_.
 */
#include "platform/win32/Registry.h"

#include "platform/Exception.h"
#include "platform/win32/WideText.h"

bool Win32RegistryKey::RefuseNextOpen = false;

bool Win32RegistryKey::OpenKey(const std::string& key, bool canCreate) {
  // Any key opened before is closed first, so a refused or failed open leaves no key open.
  CloseKey();
  // The seam works once: it is cleared before failing, so the open after it goes ahead.
  if (RefuseNextOpen) {
    RefuseNextOpen = false;
    return false;
  }
  const std::wstring wideKey = WideFromUtf8(key);
  LONG result;
  if (canCreate) {
    result = RegCreateKeyExW(HKEY_CURRENT_USER, wideKey.c_str(), 0, nullptr,
                             REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
  } else {
    result = RegOpenKeyExW(HKEY_CURRENT_USER, wideKey.c_str(), 0, KEY_ALL_ACCESS, &key_);
  }
  if (result != ERROR_SUCCESS) key_ = nullptr;
  return key_ != nullptr;
}

void Win32RegistryKey::WriteString(const std::string& name, const std::string& value) {
  // The data is the wide text and its terminating zero, so that a path the
  // code page cannot spell is written as it is.
  const std::wstring wide = WideFromUtf8(value);
  LONG result = key_ == nullptr
                    ? ERROR_INVALID_HANDLE
                    : RegSetValueExW(key_, WideFromUtf8(name).c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(wide.c_str()),
                                     static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  // With no open key the result is ERROR_INVALID_HANDLE, so writing then raises the same error as
  // a failed write.
  if (result != ERROR_SUCCESS) {
    throw RegistryError("Failed to set data for '" + name + "'");
  }
}

bool Win32RegistryKey::DeleteValue(const std::string& name) {
  return key_ != nullptr && RegDeleteValueW(key_, WideFromUtf8(name).c_str()) == ERROR_SUCCESS;
}

void Win32RegistryKey::CloseKey() {
  if (key_ != nullptr) {
    RegCloseKey(key_);
    key_ = nullptr;
  }
}
