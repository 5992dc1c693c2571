// The steps several journeys take alike: the Windows log read and seeded,
// the end of a run waited for, the tray icon's menu, and the screen's DPI
// and pictures. The steps that check call the test framework's assertions;
// call them inside ASSERT_NO_FATAL_FAILURE where a failure must stop the
// test.
#pragma once

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "Driver.h"

class RunLog;

namespace e2e {

// An entry of the Windows log: its date, then its texts (started, stopped,
// running; for this program's runs also how the run ended and its exact
// record).
struct Entry {
  std::string date;
  std::vector<std::string> subItems;
  bool operator==(const Entry& other) const {
    return date == other.date && subItems == other.subItems;
  }
};
void PrintTo(const Entry& entry, std::ostream* os);

// A list's entries, oldest first.
std::vector<Entry> EntriesOf(const RunLog& list);
// The log as the program wrote it, oldest first; none when there is no log.
std::vector<Entry> ReadLog();
// What a reader gets out of a damaged log before the damage stops it.
std::vector<Entry> ReadUpToTheDamage(const std::string& path);
// The log written, compressed as the program writes it, before the program
// starts.
void SeedLog(const RunLog& list);
void SeedLog(const std::vector<Entry>& entries);
void AddEntry(RunLog& list, const Entry& entry);

// Waits up to 10 s for the program to end, and checks that no error box
// came up meanwhile and that it ended with exit code 0. exited, when given,
// gets the moment the end was seen.
void ExpectExitWithoutABox(Program& program, SYSTEMTIME* exited = nullptr);

// The tray icon's callback message (TrayIcon's).
constexpr UINT kTrayCallback = WM_APP + 0x54;
// Opens the tray icon's menu as a click on the icon does, and chooses its
// item-th item (from 1) with the keyboard.
void ChooseFromTrayMenu(const Program& program, int item, DWORD timeoutMs);

// The screen's DPI, which the driver shares with the program, printed for the
// run's output. A run that set HV_DPI fails when the screen is not at it.
void ReadScreenDpi(int& dpi);
RECT ClientOf(HWND window);
// A child's place in its window's client area.
RECT PlaceIn(HWND window, HWND child);
// The screen over the given windows (as far as it goes) once it has stopped
// changing, as a BMP file in the working folder's "screenshots", for a
// person to look at.
void SavePicture(const std::vector<HWND>& windows, const std::string& name);

}  // namespace e2e
