// The settings file object, so that the settings rules build and are tested
// without Windows. platform/win32 implements it over the profile-string
// functions; tests over a map.
#pragma once

#include <string>

// Every read and every write is its own call; nothing stays open between
// calls.
class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // The value, read up to 2047 characters, or fallback when the key is missing.
  virtual std::string ReadString(const std::string& section, const std::string& key,
                                 const std::string& fallback) = 0;
  // Raises IniFileError "Unable to write to <path>".
  virtual void WriteString(const std::string& section, const std::string& key,
                           const std::string& value) = 0;
};
