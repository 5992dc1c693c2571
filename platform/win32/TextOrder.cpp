#include "platform/TextOrder.h"

#include <windows.h>

int CompareText(const char* a, const char* b) { return lstrcmpA(a, b); }
