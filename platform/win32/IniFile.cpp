#include "platform/win32/IniFile.h"

#include <windows.h>

#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/win32/WideText.h"

// The path reaches the system as UTF-16 and the texts as the ANSI code page
// gives them; the file itself stays 8-bit, as the system writes a file it
// did not find in UTF-16.
IniFile::IniFile(std::string path) : path_(std::move(path)), widePath_(WideFromUtf8(path_)) {}

IniFile::~IniFile() { WritePrivateProfileStringW(nullptr, nullptr, nullptr, widePath_.c_str()); }

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) {
  wchar_t buffer[2048];
  DWORD n = GetPrivateProfileStringW(WideFromAnsi(section).c_str(), WideFromAnsi(key).c_str(),
                                     WideFromAnsi(fallback).c_str(), buffer, 2048,
                                     widePath_.c_str());
  return AnsiFromWide(buffer, n);
}

void IniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (!WritePrivateProfileStringW(WideFromAnsi(section).c_str(), WideFromAnsi(key).c_str(),
                                  WideFromAnsi(value).c_str(), widePath_.c_str())) {
    throw IniFileError("Unable to write to " + PathForDisplay(path_));
  }
}
