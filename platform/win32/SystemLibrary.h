// Optional DLLs of the system, loaded from the system folder only.
#pragma once

#include <windows.h>

#include "platform/win32/Handles.h"

// Loads the DLL name (e.g. L"uxtheme.dll") by its full path in the system
// folder, its own imports searched from there first. Never by bare name: the
// loader would look in the program's folder first, and anything may have
// been left beside the program (a downloads folder). Empty when it is not
// there.
UniqueLibrary LoadSystemLibrary(const wchar_t* name);
