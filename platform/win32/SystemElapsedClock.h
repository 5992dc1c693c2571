// The system's elapsed clock and what it needs to hear of the system's power.
#pragma once

#include <windows.h>

#include "platform/ElapsedClock.h"

// WM_POWERBROADCAST's event: the tick count's clock leaves out the span from
// a suspend to its resume (the unbiased interrupt time does so itself).
void SystemElapsedClockPowerBroadcast(WPARAM event);
