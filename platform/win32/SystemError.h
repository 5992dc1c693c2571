// The system's text for an error code, as the error messages quote it.
#pragma once

#include <windows.h>

#include <string>

// FormatMessageA's text for code (at most 256 characters of it), trimmed
// by TrimReasonText; empty when the system has none.
std::string SystemErrorText(DWORD code);
