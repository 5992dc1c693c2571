#pragma once

#include <string>

// The paths are UTF-8, from the system's wide-character functions.

// The Windows directory, without a trailing separator. Raises SystemError with
// the system's reason when it cannot be had.
std::string GetWindowsFolder();

// The folder of the running executable, with its trailing separator.
std::string GetExecutableFolder();
// The full path of the running executable.
std::string GetExecutablePath();
