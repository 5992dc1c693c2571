// The order of texts as the system sorts them for the user.
#pragma once

// Negative, zero or positive as a sorts before, with or after b: lstrcmpA
// (the user's locale) on Windows, byte order on the native build.
int CompareText(const char* a, const char* b);
