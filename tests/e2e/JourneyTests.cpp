// Journeys of a user across days and log-ons, driving the real program.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/StartWithWindows.h"
#include "log/RunLog.h"
#include "Driver.h"

namespace e2e {
namespace {

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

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
  ASSERT_TRUE(ListViewLoadFromFile(log, WindowsLogPath()));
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

HWND FindChildByText(HWND parent, const char* text) {
  struct Search {
    const char* text;
    HWND found;
  } search{text, nullptr};
  EnumChildWindows(
      parent,
      [](HWND h, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (TextOf(h) == s->text) {
          s->found = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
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
  HWND box = FindChildByText(options, "Load when Windows Starts");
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

  // The next start with the option off leaves the registry alone.
  ASSERT_TRUE(program.Start());
  EXPECT_EQ(RegQuery().find("REG_SZ"), std::string::npos);
  program.Close();
  ASSERT_TRUE(program.WaitForExit(10000));
}

}  // namespace
}  // namespace e2e
