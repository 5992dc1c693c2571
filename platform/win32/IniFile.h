// The settings file object over the system's profile-string functions.
#pragma once

#include <string>

#include "platform/ProfileStore.h"

class IniFile : public ProfileStore {
 public:
  // path: UTF-8, as the program keeps paths.
  explicit IniFile(std::string path);
  // Releasing asks the system to flush its cached copy of the file.
  ~IniFile() override;
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& FileName() const { return path_; }
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) override;
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override;

 private:
  std::string path_;
  std::wstring widePath_;
};
