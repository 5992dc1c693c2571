#include "platform/win32/IniFile.h"

#include <windows.h>

#include "platform/Exception.h"

TIniFile::~TIniFile() { WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str()); }

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) {
  char buffer[2048];
  DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer,
                                     sizeof(buffer), path_.c_str());
  return std::string(buffer, n);
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path_.c_str())) {
    throw EIniFileException("Unable to write to " + path_);
  }
}
