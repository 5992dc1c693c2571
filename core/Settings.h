// The settings file: the eight options, read once at start-up into the
// options window's state and written at the end of every close.
#pragma once

#include <functional>
#include <string>

#include "core/OptionState.h"
#include "platform/Exception.h"
#include "platform/ProfileStore.h"

constexpr const char* kSettingsFileName = "settings.ini";

// Stores each value into its option the moment it is read, in the file's
// key order, so each control reacts as it does to any change. An error of a
// reaction (registering with Windows) is handed to report and the reading
// goes on: the rest of the user's settings still count.
void ReadSettings(OptionState& options, ProfileStore& store,
                  const std::function<void(const Exception&)>& report);

// All eight keys in order, from the options as they are now (the limit as
// its present value, not held). The first key that cannot be written stops
// the rest.
void WriteSettings(const OptionState& options, ProfileStore& store);
