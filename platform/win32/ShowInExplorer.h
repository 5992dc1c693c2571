// A file shown to the user in Explorer, selected in its folder.
#pragma once

#include <string>

// Starts the Windows folder's explorer.exe (by its full path, never found
// by name) on path (UTF-8), or on its folder when there is no such file yet.
// Raises the system's error when it cannot start.
void ShowInExplorer(const std::string& path);
