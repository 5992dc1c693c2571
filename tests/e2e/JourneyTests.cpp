// Journeys of a user across days and log-ons, driving the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "core/StartWithWindows.h"
#include "log/LogFile.h"
#include "Driver.h"
#include "../support/WindowsTestKit.h"

namespace e2e {
namespace {

// A run that starts just before midnight and ends after it: the entry is
// under the start date, and Time Stopped is earlier in the day than Time
// Started. Run through scripts/near-midnight, which sets the clock.
TEST(Midnight, RunAcrossMidnight) {
  if (GetEnvironmentVariableA("HV_NEAR_MIDNIGHT", nullptr, 0) == 0) {
    GTEST_SKIP() << "needs the clock of scripts/near-midnight";
  }
  LogFileGuard guard;
  SYSTEMTIME start;
  ASSERT_TRUE(WaitFor(
      [&] {
        start = Now();
        return start.wSecond >= 52;
      },
      20000));
  ASSERT_EQ(start.wHour, 23);
  ASSERT_EQ(start.wMinute, 59);
  Program program;
  ASSERT_TRUE(program.Start());
  SYSTEMTIME started = Now();
  ASSERT_TRUE(WaitFor([] { return Now().wHour == 0 && Now().wSecond >= 1; }, 15000));
  SYSTEMTIME after = Now();
  program.Close();
  ASSERT_TRUE(program.WaitForExit(10000));
  SYSTEMTIME stopped = Now();

  RunLog log;
  ASSERT_TRUE(LoadLogFile(log, WindowsLogPath()));
  ASSERT_EQ(log.Count(), 1u);
  const LogItem& entry = log.Item(0);
  EXPECT_EQ(entry.Caption, ShortDateAt(start)) << "recorded under its start date";
  EXPECT_NE(entry.Caption, ShortDateAt(stopped));
  EXPECT_TRUE(Contains(LongTimesBetween(start, started), entry.SubItems[0])) << entry.SubItems[0];
  EXPECT_TRUE(Contains(LongTimesBetween(after, stopped), entry.SubItems[1])) << entry.SubItems[1];
}

std::string RegQuery() {
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  CreatePipe(&read, &write, &sa, 0);
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = write;
  si.hStdError = write;
  PROCESS_INFORMATION pi = {};
  std::string command = std::string("reg.exe query \"HKCU\\") + kRunKey + "\" /v " + kRunValue;
  std::string output;
  if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                     nullptr, &si, &pi)) {
    CloseHandle(write);
    write = nullptr;
    char buffer[512];
    DWORD got;
    while (ReadFile(read, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
      output.append(buffer, got);
    }
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  if (write != nullptr) CloseHandle(write);
  CloseHandle(read);
  return output;
}

void RemoveRunValue() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, kRunValue);
    RegCloseKey(key);
  }
}

// "Load when Windows Starts" on, as the settings file says, then turned off
// by the user; what "wine reg query" shows at each step.
TEST(Journey, StartWithWindowsOnThenOff) {
  LogFileGuard guard;
  RemoveRunValue();
  struct Cleanup {
    ~Cleanup() { RemoveRunValue(); }
  } cleanup;

  Program program;
  WritePrivateProfileStringA("Settings", "Startup", "1", program.SettingsPath().c_str());
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, program.SettingsPath().c_str());
  ASSERT_TRUE(program.Start());
  std::string shown = RegQuery();
  EXPECT_NE(shown.find("REG_SZ"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\"" + program.ExePath() + "\""), std::string::npos)
      << "the quoted path of this copy: " << shown;

  // The options window's controls are made when it is first shown.
  ASSERT_NE(program.OptionsWindow(), nullptr);
  EXPECT_EQ(GetWindow(program.OptionsWindow(), GW_CHILD), nullptr);
  HWND options = program.OpenOptionsWindow();
  ASSERT_NE(options, nullptr);
  HWND box = ChildWithText(options, "Load when Windows Starts");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_CHECKED) << "as the settings file says";
  SendMessageA(box, BM_CLICK, 0, 0);
  EXPECT_EQ(RegQuery().find("REG_SZ"), std::string::npos) << "removed at once";
  program.Close();
  ASSERT_TRUE(program.WaitForExit(10000));
  char startup[8] = {};
  GetPrivateProfileStringA("Settings", "Startup", "", startup, sizeof(startup),
                           program.SettingsPath().c_str());
  EXPECT_STREQ(startup, "0");

  // The next start with the option off leaves the registry alone, also a
  // value another copy registered meanwhile.
  const char elsewhere[] = "\"C:\\Elsewhere\\hourvane.exe\"";
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(elsewhere),
                           sizeof(elsewhere)),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_TRUE(program.Start());
  program.Close();
  ASSERT_TRUE(program.WaitForExit(10000));
  shown = RegQuery();
  EXPECT_NE(shown.find(elsewhere), std::string::npos) << shown;
}

std::wstring RunValueData() {
  HKEY key;
  std::wstring keyName(kRunKey, kRunKey + strlen(kRunKey));
  std::wstring valueName(kRunValue, kRunValue + strlen(kRunValue));
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return L"";
  }
  wchar_t data[1024] = {};
  DWORD size = sizeof(data) - sizeof(wchar_t), type = 0;
  LONG r = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data),
                            &size);
  RegCloseKey(key);
  if (r != ERROR_SUCCESS) return L"";
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, (wcslen(data) + 1) * sizeof(wchar_t)) << "the wide text and its zero";
  return data;
}

// The texts of a window's edit boxes, asked of the boxes themselves.
std::vector<std::string> EditTexts(HWND parent) {
  std::vector<std::string> texts;
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) -> BOOL {
        if (lstrcmpiA(ClassOf(h).c_str(), "Edit") != 0) return TRUE;
        char text[256] = {};
        DWORD_PTR got = 0;
        SendMessageTimeoutA(h, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text),
                            SMTO_ABORTIFHUNG, 5000, &got);
        reinterpret_cast<std::vector<std::string>*>(p)->push_back(text);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

std::wstring ProfileValue(const Program& program, const wchar_t* section, const wchar_t* key) {
  wchar_t value[64] = {};
  GetPrivateProfileStringW(section, key, L"(none)", value, 64, program.SettingsPathW().c_str());
  return value;
}

// The exe in a folder whose name the Western code page cannot spell: the
// settings there are read at the start and written at the close, the Run
// value names the folder as it is, and the close ends the program.
TEST(Journey, FolderTheCodePageCannotSpell) {
  // The tests' prefixes run in the en-US locale (scripts/wine-run): a run in
  // another fails rather than skips.
  ASSERT_EQ(GetACP(), 1252u) << "needs the Western code page (1252), which has no Cyrillic";
  LogFileGuard guard;
  RemoveRunValue();
  struct Cleanup {
    ~Cleanup() { RemoveRunValue(); }
  } cleanup;

  Program program(DrivenExe(), L"\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u0430");  // "Programa"
  ASSERT_NE(program.Folder().find("????????"), std::string::npos)
      << "the code page spells the folder: " << program.Folder();
  const char settings[] = "[Settings]\r\nStartup=1\r\nKeepOntop=0\r\n[LogFile]\r\nLimitto=33\r\n";
  ASSERT_TRUE(testkit::WriteFileBytes(program.SettingsPathW(), settings));
  SYSTEMTIME start = Now();
  ASSERT_TRUE(program.Start());
  HWND main = program.MainWindow();
  EXPECT_FALSE(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_TOPMOST) << "KeepOntop=0 was read";
  EXPECT_EQ(RunValueData(), L"\"" + program.ExePathW() + L"\"");
  HWND options = program.OpenOptionsWindow();
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(EditTexts(options), std::vector<std::string>{"33"}) << "the limit box";

  program.Close();
  bool sawBox = false;
  WaitFor(
      [&] {
        if (program.ErrorBox() != nullptr) sawBox = true;
        return !program.Running();
      },
      10000);
  EXPECT_FALSE(sawBox) << "error box: "
                       << (sawBox ? Program::ErrorBoxText(program.ErrorBox()) : std::string());
  ASSERT_TRUE(program.WaitForExit(1000)) << "still running";
  EXPECT_EQ(program.ExitCode(), 0u);

  // The close wrote every option, the user's among them, into the same file.
  EXPECT_EQ(ProfileValue(program, L"LogFile", L"Limitto"), L"33");
  EXPECT_EQ(ProfileValue(program, L"Settings", L"KeepOntop"), L"0");
  EXPECT_EQ(ProfileValue(program, L"Settings", L"Startup"), L"1");
  EXPECT_EQ(ProfileValue(program, L"Transperant", L"Value"), L"175") << "written by the close";
  const std::string written = testkit::FileBytes(program.SettingsPathW());
  EXPECT_EQ(written.compare(0, 10, "[Settings]"), 0) << "8-bit text, no byte-order mark";
  EXPECT_EQ(written.find('\0'), std::string::npos) << "no UTF-16";
  RunLog log;
  ASSERT_TRUE(LoadLogFile(log, WindowsLogPath()));
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_EQ(log.Item(0).Caption, ShortDateAt(start));
}

}  // namespace
}  // namespace e2e
