/*
 * The native build orders texts by strcmp's plain byte comparison, with no locale.
 */
#include "platform/TextOrder.h"

#include <cstring>

int CompareText(const char* a, const char* b) { return std::strcmp(a, b); }
