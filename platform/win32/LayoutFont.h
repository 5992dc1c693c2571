// A layout's font at a DPI other than the one it was drawn for, where its
// face may have no size that fits.
#pragma once

#include <windows.h>

#include "platform/win32/Handles.h"

// The font of face at height96 (a figure of a 96-DPI layout, negative as
// CreateFont counts character heights) scaled to dpi. It is face itself
// where face comes at that height, to a pixel. A bitmap face such as
// "MS Sans Serif" has a few sizes only: where it has none near, the system's
// scalable dialog face stands in, narrowed until it is no wider than face at
// the size face came in, so that the texts keep the room the layout gives
// them. At 96 DPI it is face as it is.
UniqueFont CreateLayoutFont(const char* face, int height96, int dpi);
