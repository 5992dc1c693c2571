// The settings file object over the system's profile-string functions.
#pragma once

#include <string>

#include "platform/ProfileStore.h"

class TIniFile : public ProfileStore {
 public:
  // path: UTF-8, as the program keeps paths.
  explicit TIniFile(std::string path);
  // Releasing asks the system to flush its cached copy of the file.
  ~TIniFile() override;
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const { return path_; }
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) override;
  void WriteString(const std::string& section, const std::string& key,
                   const std::string& value) override;

 private:
  std::string path_;
  std::wstring widePath_;
};
