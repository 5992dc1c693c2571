// The settings file and the Run value of "Load when Windows Starts", as the
// real program reads and writes them: the option turned on and off, and a
// folder whose name the code page cannot spell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "core/StartWithWindows.h"
#include "Driver.h"
#include "JourneySteps.h"
#include "../support/WindowsTestKit.h"

namespace e2e {
namespace {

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

// No Run value while the object lives, none left behind after it.
struct RunValueRemoved {
  RunValueRemoved() { RemoveRunValue(); }
  ~RunValueRemoved() { RemoveRunValue(); }
  RunValueRemoved(const RunValueRemoved&) = delete;
  RunValueRemoved& operator=(const RunValueRemoved&) = delete;
};

// "Load when Windows Starts" on, as the settings file says, then turned off
// by the user; what "wine reg query" shows at each step.
TEST(Journey, StartWithWindowsOnThenOff) {
  LogFileGuard guard;
  RunValueRemoved runValue;

  Program program;
  program.WriteSetting("Settings", "Startup", "1");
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
  ASSERT_TRUE(program.CloseAndWaitForExit(10000));
  EXPECT_EQ(program.Setting("Settings", "Startup"), "0");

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
  ASSERT_TRUE(program.CloseAndWaitForExit(10000));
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
        if (lstrcmpiA(ClassOf(h).c_str(), "Edit") == 0) {
          reinterpret_cast<std::vector<std::string>*>(p)->push_back(EditText(h));
        }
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
  RunValueRemoved runValue;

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
  ASSERT_NO_FATAL_FAILURE(ExpectExitWithoutABox(program));

  // The close wrote every option, the user's among them, into the same file.
  EXPECT_EQ(ProfileValue(program, L"LogFile", L"Limitto"), L"33");
  EXPECT_EQ(ProfileValue(program, L"Settings", L"KeepOntop"), L"0");
  EXPECT_EQ(ProfileValue(program, L"Settings", L"Startup"), L"1");
  EXPECT_EQ(ProfileValue(program, L"Transperant", L"Value"), L"175") << "written by the close";
  const std::string written = testkit::FileBytes(program.SettingsPathW());
  EXPECT_EQ(written.compare(0, 10, "[Settings]"), 0) << "8-bit text, no byte-order mark";
  EXPECT_EQ(written.find('\0'), std::string::npos) << "no UTF-16";
  std::vector<Entry> log = ReadLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].date, ShortDateAt(start));
}

}  // namespace
}  // namespace e2e
