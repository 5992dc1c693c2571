// The settings file: the eight options, read once at start-up and written
// at the end of every close.
#pragma once

#include <string>

#include "core/Options.h"
#include "platform/ProfileStore.h"

constexpr const char* kSettingsFileName = "settings.ini";

// The options the file holds, read in the file's key order onto the
// defaults and by the options' rules: a mode key of 1 checks its mode, one
// of 0 clears it; the level and the limit are held to their ranges; a key
// that is missing or no number keeps its default.
Options ReadSettings(ProfileStore& store);

// All eight keys in order (the limit as its present value, not held). The
// first key that cannot be written stops the rest.
void WriteSettings(const Options& options, ProfileStore& store);
