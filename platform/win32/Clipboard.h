// The clipboard: text put on it for other programs to paste.
#pragma once

#include <windows.h>

#include <string>

// Replaces what the clipboard holds with the text (CF_TEXT, in the ANSI
// code page). Raises ClipboardError when another program holds the
// clipboard or it refuses the text; the clipboard is closed again on every
// path.
void SetClipboardText(HWND owner, const std::string& text);
