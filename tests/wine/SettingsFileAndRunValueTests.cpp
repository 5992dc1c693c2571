// The settings file on a real INI file and the Run value in the real
// registry, through the program's own windows.
#include <gtest/gtest.h>

#include <cwchar>

#include "core/StartWithWindows.h"
#include "log/LogFile.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Registry.h"
#include "platform/win32/WindowsFolder.h"
#include "WineTestSupport.h"

namespace {

// The Run value as UTF-8, as the program keeps paths; read as the wide
// string the program writes.
std::string RunValue() {
  // Both a missing Run key and a missing value come back as the empty string, which the tests read
  // as "not registered".
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  wchar_t data[1024] = {};
  // Asking for one wide character less than the buffer holds keeps its last one zero, so wcslen
  // below always finds an end, even for data stored without its terminating zero.
  DWORD size = sizeof(data) - sizeof(wchar_t), type = 0;
  LONG r = RegQueryValueExW(key, L"dedudez", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return "";
  // Only a value that is there reaches this check; its type must be REG_SZ.
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // For example, a 10-character path must be stored as 22 bytes, so data written without its zero,
  // or as narrow text, fails here.
  EXPECT_EQ(size, (wcslen(data) + 1) * sizeof(wchar_t))
      << "the data is the wide text and its terminating zero";
  char text[4096] = {};
  // A length of -1 converts the terminating zero too. At most 1023 wide units reach here and none
  // takes more than three UTF-8 bytes, so 4096 bytes hold every result.
  WideCharToMultiByte(CP_UTF8, 0, data, -1, text, sizeof(text), nullptr, nullptr);
  return text;
}

// Writes the value as narrow text with its zero, creating the key when it is missing, so a test
// can place a value the program did not write. A failed create ends the helper through ASSERT_EQ
// before anything is written.
void SetRunValue(const char* text) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                 static_cast<DWORD>(strlen(text) + 1));
  RegCloseKey(key);
}

// The inner block ends the first IniFile before a second one reads the file, so the checks see
// what the writes left on disk.
TEST(IniFile, WritingKeepsOtherSectionsAndKeys) {
  ProgramFixture program;
  program.WriteSettingsFile(
      "[Mine]\r\nkeep=this\r\n[Transperant]\r\nAlways=1\r\nColour=blue\r\n");
  {
    IniFile ini(program.settingsPath);
    EXPECT_EQ(ini.ReadString("Transperant", "Always", "x"), "1");
    // A key the section lacks yields the default passed in.
    EXPECT_EQ(ini.ReadString("Transperant", "Missing", "fallback"), "fallback");
    ini.WriteString("Transperant", "Always", "0");
    // The file has no LogFile section, so this write must add one.
    ini.WriteString("LogFile", "Limitto", "20");
  }
  IniFile ini(program.settingsPath);
  EXPECT_EQ(ini.ReadString("Mine", "keep", ""), "this");
  EXPECT_EQ(ini.ReadString("Transperant", "Colour", ""), "blue");
  EXPECT_EQ(ini.ReadString("Transperant", "Always", ""), "0");
  EXPECT_EQ(ini.ReadString("LogFile", "Limitto", ""), "20");
}

TEST(IniFile, ValuesAreReadUpTo2047Characters) {
  ProgramFixture program;
  // 3000 characters are stored, and reading stops at the 2047 the test name gives.
  program.WriteSettingsFile("[LogFile]\r\nLimitto=" + std::string(3000, '7') + "\r\n");
  IniFile ini(program.settingsPath);
  EXPECT_EQ(ini.ReadString("LogFile", "Limitto", "").size(), 2047u);
}

TEST(Settings, StartWithTheStoredOptions) {
  ProgramFixture program;
  program.WriteSettingsFile(
      "[Transperant]\r\nAlways=1\r\nActive=0\r\nNever=0\r\nValue=0x64\r\n"
      "[Settings]\r\nStartup=0\r\nKeepOntop=0\r\nTaskbar=1\r\n[LogFile]\r\nLimitto=150\r\n");
  SetRunValue("\"C:\\elsewhere\\hourvane.exe\"");
  program.Start();
  EXPECT_FALSE(IsWindowVisible(program.app->Handle())) << "no button, not even before activation";
  OptionsWindow& f = *program.optionsWindow;
  const Options& options = *program.options;
  // The stored figures as the options hold them: Value=0x64 is read as 100, and Limitto=150 is
  // held to 99.
  const std::string stored =
      "Always=1 Active=0 Never=0 Value=100 Startup=0 KeepOntop=0 Taskbar=1 Limitto=99";
  EXPECT_FALSE(f.ControlsMade()) << "the controls wait for the window to be shown";
  EXPECT_EQ(OptionsText(options), stored);
  EXPECT_EQ(options.committedLimit, 99) << "a stored limit is committed";
  EXPECT_EQ(program.mainWindow->AlphaBlendValue(), 100) << "the level reaches the main window";
  // ApplyOptions ran: translucent, a normal window, no taskbar button.
  EXPECT_TRUE(program.mainWindow->AlphaBlend());
  EXPECT_FALSE(GetWindowLongA(program.mainWindow->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(IsWindowVisible(program.app->Handle()));
  EXPECT_EQ(RunValue(), "\"C:\\elsewhere\\hourvane.exe\"") << "a stored 0 leaves the registry alone";

  // Shown for the first time, the controls hold what was read.
  OptionsWindow::Controls* c = program.OpenOptionsWindow();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(ShownOptionsText(*c), stored);
  EXPECT_EQ(OptionsText(options), stored);
  // Of the mode buttons, only the checked one is a tab stop, so the keyboard enters the group at
  // the current choice.
  EXPECT_TRUE(GetWindowLongA(c->modeAlways.Handle(), GWL_STYLE) & WS_TABSTOP)
      << "the checked mode is the group's keyboard stop";
  EXPECT_FALSE(GetWindowLongA(c->modeWhenInactive.Handle(), GWL_STYLE) & WS_TABSTOP);
  EXPECT_EQ(c->pages.ActivePageIndex(), 1) << "the log's page, as designed";
  // From now on every change of a control is in the options at once.
  SendMessageA(c->hideTaskbar.Handle(), BM_CLICK, 0, 0);
  SendMessageA(c->modeNever.Handle(), BM_CLICK, 0, 0);
  SendMessageA(c->keepOnTop.Handle(), BM_CLICK, 0, 0);
  c->levelSlider.SetPosition(120);
  EXPECT_EQ(OptionsText(options),
            "Always=0 Active=0 Never=1 Value=120 Startup=0 KeepOntop=1 Taskbar=0 Limitto=99");
  EXPECT_EQ(ShownOptionsText(*c), OptionsText(options));
}

// Whether or not the options window was ever opened, the close writes the
// options as the settings file gave them, held to their ranges (the keys the
// file has keep their places).
TEST(Settings, StoredOptionsReachTheCloseShownOrNot) {
  // Each stored file and the file the close must write. Values are held to ranges (150→99,
  // 300→255, -4→0, 5→20). A key a section lacks is added after that section's own keys, and a
  // missing Settings section is added last with Startup=0, KeepOntop=1, Taskbar=0.
  struct Case {
    const char* stored;
    const char* written;
  } cases[] = {
      {"[Transperant]\r\nAlways=1\r\nActive=0\r\nNever=0\r\nValue=0x64\r\n"
       "[Settings]\r\nStartup=1\r\nKeepOntop=0\r\nTaskbar=1\r\n[LogFile]\r\nLimitto=150\r\n",
       "[Transperant]\r\nAlways=1\r\nActive=0\r\nNever=0\r\nValue=100\r\n"
       "[Settings]\r\nStartup=1\r\nKeepOntop=0\r\nTaskbar=1\r\n[LogFile]\r\nLimitto=99\r\n"},
      {"[Transperant]\r\nNever=1\r\nValue=300\r\n[LogFile]\r\nLimitto=37\r\n",
       "[Transperant]\r\nNever=1\r\nValue=255\r\nAlways=0\r\nActive=0\r\n"
       "[LogFile]\r\nLimitto=37\r\n[Settings]\r\nStartup=0\r\nKeepOntop=1\r\nTaskbar=0\r\n"},
      {"[Transperant]\r\nActive=0\r\nValue=-4\r\n[LogFile]\r\nLimitto=5\r\n",
       "[Transperant]\r\nActive=0\r\nValue=0\r\nAlways=0\r\nNever=0\r\n"
       "[LogFile]\r\nLimitto=20\r\n[Settings]\r\nStartup=0\r\nKeepOntop=1\r\nTaskbar=0\r\n"},
  };
  for (const Case& c : cases) {
    // Each case runs in a fresh program twice: once with the options window never opened, and once
    // opened and then closed before the main window closes.
    for (bool opened : {false, true}) {
      ProgramFixture program;
      program.WriteSettingsFile(c.stored);
      program.Start();
      if (opened) {
        ASSERT_NE(program.OpenOptionsWindow(), nullptr);
        program.optionsWindow->Close();
      }
      SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
      ASSERT_TRUE(program.app->Terminated());
      EXPECT_TRUE(program.errors.empty()) << program.errors.front();
      // The controls exist only in the run that opened the window, so the written file cannot come
      // from them in the other run.
      EXPECT_EQ(program.optionsWindow->ControlsMade(), opened);
      EXPECT_EQ(program.ReadSettingsFile(), c.written) << c.stored << " opened: " << opened;
    }
  }
}

// The minute saves and the close trim the log to the stored limit while the
// options window has never been opened.
TEST(Settings, StoredLimitTrimsTheLogWithoutTheOptionsWindow) {
  ProgramFixture program;
  {
    // Thirty entries, each with three subitems, are saved as the log the program finds at start.
    RunLog seed;
    for (int i = 0; i < 30; ++i) {
      LogItem* item = seed.Add();
      seed.SetCaption(item, "2026-11-" + std::to_string(10 + i));
      for (const char* text : {"08:00:00", "09:00:00", "1 Hrs : 0 Mins : 0Sec"}) {
        seed.AddSubItem(item, text);
      }
    }
    ASSERT_TRUE(SaveLogFile(seed, program.logPath, true));
  }
  program.WriteSettingsFile("[LogFile]\r\nLimitto=25\r\n");
  program.Start();
  // Sixty seconds bring the minute's save, which must already trim to the stored 25.
  program.TickSeconds(60);
  RunLog saved;
  ASSERT_TRUE(LoadLogFile(saved, program.logPath));
  EXPECT_EQ(saved.Count(), 25u) << "the minute's save";
  SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.app->Terminated());
  ASSERT_TRUE(LoadLogFile(saved, program.logPath));
  EXPECT_EQ(saved.Count(), 25u) << "the close";
  // The close trims the log in memory as well as the one on disk.
  EXPECT_EQ(program.instance->Log().Count(), 25u);
  EXPECT_FALSE(program.optionsWindow->ControlsMade());
}

// With no settings file, the main window keeps 175 and stays topmost. The close then writes every
// default, Limitto=20 included.
TEST(Settings, NoFileKeepsTheDesignStateAndTheFirstCloseWritesTheDefaults) {
  ProgramFixture program;
  SetRunValue("\"C:\\elsewhere\\hourvane.exe\"");
  program.Start();
  EXPECT_EQ(program.mainWindow->AlphaBlendValue(), 175);
  EXPECT_TRUE(GetWindowLongA(program.mainWindow->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.errors.empty()) << program.errors[0];
  EXPECT_FALSE(program.optionsWindow->ControlsMade());
  EXPECT_EQ(program.ReadSettingsFile(),
            "[Transperant]\r\nAlways=0\r\nActive=1\r\nNever=0\r\nValue=175\r\n"
            "[Settings]\r\nStartup=0\r\nKeepOntop=1\r\nTaskbar=0\r\n"
            "[LogFile]\r\nLimitto=20\r\n");
  EXPECT_EQ(RunValue(), "\"C:\\elsewhere\\hourvane.exe\"") << "no settings file: registry untouched";
}

TEST(Settings, UnwritableSettingsStopTheCloseAndTheProgramStays) {
  ProgramFixture program;
  program.Start();
  // A folder where the file should be: the system cannot write it.
  ASSERT_TRUE(CreateDirectoryA(program.settingsPath.c_str(), nullptr));
  SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
  // Exactly one message, naming the path, and the program keeps running.
  ASSERT_EQ(program.errors.size(), 1u);
  EXPECT_EQ(program.errors[0], "Unable to write to " + program.settingsPath + ".");
  EXPECT_FALSE(program.app->Terminated());
  // The log, holding the run's one entry, is saved before the settings write fails.
  EXPECT_EQ(program.instance->Log().Count(), 1u) << "the log was saved before";
  // Once the directory is gone, the second close can write the file and end the program.
  RemoveDirectoryA(program.settingsPath.c_str());
  SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(program.app->Terminated());
  RunLog log;
  ASSERT_TRUE(LoadLogFile(log, program.logPath));
  // The failed close and the second one together leave a single entry, not two.
  EXPECT_EQ(log.Count(), 1u) << "one entry for the run";
}

TEST(StartWithWindows, StoredStartupRegistersThisCopyQuoted) {
  ProgramFixture program;
  // An older, unquoted path stands where the start must put this executable's path in quotes.
  SetRunValue("C:\\old\\hourvane.exe");
  program.WriteSettingsFile("[Settings]\r\nStartup=1\r\n");
  program.Start();
  EXPECT_TRUE(program.options->startWithWindows);
  EXPECT_EQ(RunValue(), "\"" + GetExecutablePath() + "\"");
  // Opening the options window registers nothing again: the box takes the
  // state over without its reaction.
  SetRunValue("C:\\meanwhile\\hourvane.exe");
  OptionsWindow::Controls* c = program.OpenOptionsWindow();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->startWithWindows.Checked());
  EXPECT_EQ(RunValue(), "C:\\meanwhile\\hourvane.exe");
  // Clearing the box removes it; clearing again is silent.
  c->startWithWindows.SetChecked(false);
  EXPECT_EQ(RunValue(), "");
  SendMessageA(c->startWithWindows.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(RunValue(), "\"" + GetExecutablePath() + "\"") << "a click by the user";
  SendMessageA(c->startWithWindows.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(RunValue(), "");
  EXPECT_TRUE(program.errors.empty());
  // Refused by the registry: the error is shown, and the box stays checked,
  // as the options say, so the close keeps it for the next start.
  Win32RegistryKey::RefuseNextOpen = true;
  SendMessageA(c->startWithWindows.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(program.errors, std::vector<std::string>{"Failed to set data for 'dedudez'"});
  EXPECT_TRUE(c->startWithWindows.Checked());
  EXPECT_TRUE(program.options->startWithWindows);
  // The refused write leaves the value absent even though the box and the options stay on.
  EXPECT_EQ(RunValue(), "");
}

TEST(StartWithWindows, RefusedKeyAtStartIsShownAndTheRestOfTheSettingsCount) {
  ProgramFixture program;
  program.WriteSettingsFile(
      "[Settings]\r\nStartup=1\r\nKeepOntop=0\r\nTaskbar=1\r\n[LogFile]\r\nLimitto=30\r\n");
  // Set before Start, so the registration the stored Startup=1 asks for at start is refused.
  Win32RegistryKey::RefuseNextOpen = true;
  program.Start();
  EXPECT_EQ(program.errors, std::vector<std::string>{"Failed to set data for 'dedudez'"});
  EXPECT_TRUE(program.options->startWithWindows) << "the box stays checked";
  // The limit keeps its text form, "30", as read.
  EXPECT_EQ(program.options->limitText, "30");
  EXPECT_TRUE(program.options->hideTaskbar);
  EXPECT_FALSE(GetWindowLongA(program.mainWindow->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST)
      << "ApplyOptions still ran";
  EXPECT_FALSE(IsWindowVisible(program.app->Handle())) << "no taskbar button, as read";
  EXPECT_EQ(RunValue(), "");
}

TEST(Settings, DamagedLogIsShownAndTheSettingsAreStillRead) {
  ProgramFixture program;
  // A compressed header followed by bytes that are no zlib stream.
  const char damaged[] = "\x01\x02\x00\x00\x00garbage-not-zlib";
  HANDLE f = CreateFileA(program.logPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                         nullptr);
  DWORD written;
  // The count leaves out the string literal's terminating zero, so the file holds only the bytes
  // written between the quotes.
  WriteFile(f, damaged, sizeof(damaged) - 1, &written, nullptr);
  CloseHandle(f);
  program.WriteSettingsFile("[Settings]\r\nKeepOntop=0\r\n[LogFile]\r\nLimitto=40\r\n");
  program.Start();
  // Exactly one error, for the log, while the settings file is still read in full below.
  EXPECT_EQ(program.errors, std::vector<std::string>{"Error."});
  EXPECT_EQ(program.options->limitText, "40");
  EXPECT_FALSE(program.options->keepOnTop);
}

}  // namespace
