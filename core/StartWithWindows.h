// "Load when Windows Starts": the value dedudez under the per-user Run key,
// written or deleted the moment the box changes.
#pragma once

#include <string>

#include "platform/RegistryKey.h"

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunValue = "dedudez";

// The command line Windows runs at log-on: the path in double quotes, so a
// path with spaces cannot be taken for a shorter program path.
std::string RunCommandFor(const std::string& exePath);

// Registers (checked) or unregisters the program. Deleting a value that is
// not there, or with a key that cannot be opened, is silent.
void UpdateStartWithWindows(bool checked, RegistryKey& key, const std::string& exePath);
