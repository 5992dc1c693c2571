// A folder whose name the ANSI code page cannot spell (Cyrillic, on the
// Western code page): the log's files, the settings file and the Run value
// reach it through the wide-character functions, and the messages name it
// as the code page spells it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "core/StartWithWindows.h"
#include "log/LogFile.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/win32/IniFile.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SystemError.h"
#include "WineTestSupport.h"

namespace {

// "Programa" in Cyrillic: eight letters the Western code page lacks.
const wchar_t kFolderName[] = L"\u041f\u0440\u043e\u0433\u0440\u0430\u043c\u0430";

std::string Utf8(const std::wstring& wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n,
                      nullptr, nullptr);
  return text;
}

// The cases whose texts are written in the Western code page. The tests'
// prefixes run in the en-US locale (scripts/wine-run), whose code page it is;
// a run in another fails rather than skips.
constexpr UINT kWestern = 1252;
constexpr const char* kNotWestern = "needs the Western code page (1252), the tests' locale en-US";

// A fresh folder under the temporary folder, named in Cyrillic, removed with
// what it holds. The test reaches it by its wide name; the program by the
// UTF-8 path it keeps.
class CyrillicFolder {
 public:
  CyrillicFolder() {
    wchar_t base[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, base);
    base_.assign(base, n);
    for (unsigned number = GetTickCount(); wide_.empty(); ++number) {
      suffix_ = "-" + std::to_string(number);
      std::wstring candidate = base_ + kFolderName + std::wstring(suffix_.begin(), suffix_.end());
      if (CreateDirectoryW(candidate.c_str(), nullptr)) wide_ = candidate;
    }
  }
  ~CyrillicFolder() { Remove(wide_); }

  // The program's path of a name in the folder (UTF-8), or of the folder.
  std::string operator/(const std::string& name) const { return Utf8(Wide(name)); }
  std::string Path() const { return Utf8(wide_); }
  std::wstring Wide(const std::string& name) const {
    return wide_ + L"\\" + std::wstring(name.begin(), name.end());
  }
  // The path of a name in the folder as the Western code page spells it:
  // the temporary folder as the system gives it to the ANSI functions, and
  // a question mark for each Cyrillic letter.
  std::string Spelled(const std::string& name) const {
    char base[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, base);
    return std::string(base, n) + std::string(8, '?') + suffix_ + "\\" + name;
  }

 private:
  static void Remove(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          Remove(path);
        } else {
          DeleteFileW(path.c_str());
        }
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
  }

  std::wstring base_;  // the temporary folder, with its separator
  std::string suffix_;
  std::wstring wide_;
};

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  ASSERT_TRUE(testkit::WriteFileBytes(path, bytes));
}

TEST(CyrillicFolder, LogIsSavedReadReplacedStampedAndKeptAside) {
  CyrillicFolder dir;
  FileSystem& fs = DefaultFileSystem();
  const std::string log = dir / "timelg.tlf";
  EXPECT_FALSE(fs.FileExists(log));
  EXPECT_FALSE(fs.Stamp(log).exists);

  RunLog list;
  LogItem* item = list.Add();
  list.SetCaption(item, "17.12.2026");
  list.AddSubItem(item, "08:00:00");
  ASSERT_TRUE(SaveLogFile(list, log, true));  // a new log
  EXPECT_TRUE(Exists(dir.Wide("timelg.tlf")));
  WriteBytes(dir.Wide("timelg.tlf.tmp"), "stale file of a save that died");
  list.AddSubItem(item, "09:00:00");
  ASSERT_TRUE(SaveLogFile(list, log, true));  // the replacement
  EXPECT_FALSE(Exists(dir.Wide("timelg.tlf.tmp")));
  MemoryStream wanted;
  SaveLogStream(list, &wanted, true);
  const std::string saved = testkit::FileBytes(dir.Wide("timelg.tlf"));
  EXPECT_EQ(saved, std::string(wanted.Bytes().begin(), wanted.Bytes().end()));

  EXPECT_TRUE(fs.FileExists(log));
  RunLog back;
  ASSERT_TRUE(LoadLogFile(back, log));
  ASSERT_EQ(back.Count(), 1u);
  EXPECT_EQ(back.Item(0).SubItems, (std::vector<std::string>{"08:00:00", "09:00:00"}));

  FileStamp stamp = fs.Stamp(log);
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(dir.Wide("timelg.tlf").c_str(), GetFileExInfoStandard, &data));
  EXPECT_TRUE(stamp.exists);
  EXPECT_EQ(stamp.size, static_cast<int64_t>(saved.size()));
  EXPECT_EQ(stamp.lastWrite, static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
                                 data.ftLastWriteTime.dwLowDateTime);

  // A damaged log is copied aside as it is, never over an earlier copy.
  ASSERT_TRUE(fs.CopyToNew(log, log + ".damaged"));
  EXPECT_EQ(testkit::FileBytes(dir.Wide("timelg.tlf.damaged")), saved);
  EXPECT_FALSE(fs.CopyToNew(log, log + ".damaged"));
  ASSERT_TRUE(fs.MoveToNew(log + ".damaged", log + ".damaged.1"));
  EXPECT_FALSE(Exists(dir.Wide("timelg.tlf.damaged")));
  EXPECT_EQ(testkit::FileBytes(dir.Wide("timelg.tlf.damaged.1")), saved);
  EXPECT_FALSE(fs.MoveToNew(log + ".damaged.1", log));
  EXPECT_EQ(testkit::FileBytes(dir.Wide("timelg.tlf")), saved);
}

// Every message that names such a path names it as the code page spells it,
// as the system's own ANSI functions would.
TEST(CyrillicFolder, MessagesSpellThePathAsTheCodePageDoes) {
  ASSERT_EQ(GetACP(), kWestern) << kNotWestern;
  CyrillicFolder dir;
  EXPECT_EQ(PathForDisplay(dir / "timelg.tlf"), dir.Spelled("timelg.tlf"));
  EXPECT_EQ(PathForDisplay("C:\\caf\xc3\xa9\\timelg.tlf"), "C:\\caf\xe9\\timelg.tlf")
      << "a path the code page spells keeps its letters";

  WriteBytes(dir.Wide("timelg.tlf"), "old log");
  HANDLE writer = CreateFileW(dir.Wide("timelg.tlf").c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  RunLog list;
  list.SetCaption(list.Add(), "run");
  try {
    DefaultFileSystem().OpenRead(dir / "timelg.tlf");
    ADD_FAILURE() << "opened a file another program writes";
  } catch (const FileOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file \"" + dir.Spelled("timelg.tlf") + "\". " +
                               SystemErrorText(ERROR_SHARING_VIOLATION));
  }
  try {
    SaveLogFile(list, dir / "timelg.tlf", true);
    ADD_FAILURE() << "saved over a file another program writes";
  } catch (const FileCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + dir.Spelled("timelg.tlf") + "\". " +
                               SystemErrorText(ERROR_SHARING_VIOLATION));
  }
  CloseHandle(writer);
  EXPECT_EQ(testkit::FileBytes(dir.Wide("timelg.tlf")), "old log");

  // A folder where the settings file should be: the system cannot write it.
  ASSERT_TRUE(CreateDirectoryW(dir.Wide("settings.ini").c_str(), nullptr));
  IniFile ini(dir / "settings.ini");
  try {
    ini.WriteString("LogFile", "Limitto", "33");
    ADD_FAILURE() << "wrote into a folder";
  } catch (const IniFileError& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + dir.Spelled("settings.ini"));
  }
}

// The file stays 8-bit text in the code page: a new one has no byte-order
// mark and no UTF-16, and what the program does not write survives as it is.
TEST(CyrillicFolder, SettingsFileIsReadAndWrittenAsAnsiText) {
  ASSERT_EQ(GetACP(), kWestern) << kNotWestern;
  CyrillicFolder dir;
  {
    IniFile ini(dir / "settings.ini");
    EXPECT_EQ(ini.ReadString("LogFile", "Limitto", "none"), "none");
    ini.WriteString("LogFile", "Limitto", "33");
    ini.WriteString("Settings", "KeepOntop", "0");
  }
  const std::string created = testkit::FileBytes(dir.Wide("settings.ini"));
  EXPECT_EQ(created, "[LogFile]\r\nLimitto=33\r\n[Settings]\r\nKeepOntop=0\r\n");
  EXPECT_EQ(created.find('\0'), std::string::npos) << "no UTF-16";
  EXPECT_NE(created.compare(0, 3, "\xef\xbb\xbf"), 0) << "no byte-order mark";

  // "Caf\xe9" and "d\xe9j\xe0" are ANSI text of the Western code page.
  WriteBytes(dir.Wide("settings.ini"),
             "[Mine]\r\nname=Caf\xe9\r\n[LogFile]\r\nLimitto=20\r\n[Other]\r\nnote=d\xe9j\xe0\r\n");
  {
    IniFile ini(dir / "settings.ini");
    EXPECT_EQ(ini.ReadString("Mine", "name", ""), "Caf\xe9");
    EXPECT_EQ(ini.ReadString("LogFile", "Limitto", ""), "20");
    ini.WriteString("LogFile", "Limitto", "33");
  }
  EXPECT_EQ(testkit::FileBytes(dir.Wide("settings.ini")),
            "[Mine]\r\nname=Caf\xe9\r\n[LogFile]\r\nLimitto=33\r\n[Other]\r\nnote=d\xe9j\xe0\r\n");
}

// The Run value is the path in quotes as a wide string with its zero, so the
// log-on starts the exe where it is.
TEST(CyrillicFolder, RunValueIsTheQuotedWidePath) {
  CyrillicFolder dir;
  const std::wstring key(kRunKey, kRunKey + strlen(kRunKey));
  const std::wstring name(kRunValue, kRunValue + strlen(kRunValue));
  auto runValue = [&](DWORD* type, DWORD* size) {
    HKEY run;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &run) != ERROR_SUCCESS) {
      return std::wstring(L"(no key)");
    }
    wchar_t data[1024] = {};
    *size = sizeof(data) - sizeof(wchar_t);
    LONG r = RegQueryValueExW(run, name.c_str(), nullptr, type, reinterpret_cast<BYTE*>(data),
                              size);
    RegCloseKey(run);
    return r == ERROR_SUCCESS ? std::wstring(data) : std::wstring(L"(no value)");
  };

  Win32RegistryKey registry;
  UpdateStartWithWindows(true, registry, dir / "hourvane.exe");
  DWORD type = 0, size = 0;
  const std::wstring wanted = L"\"" + dir.Wide("hourvane.exe") + L"\"";
  EXPECT_EQ(runValue(&type, &size), wanted);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, (wanted.size() + 1) * sizeof(wchar_t)) << "the wide text and its zero";

  UpdateStartWithWindows(false, registry, dir / "hourvane.exe");
  EXPECT_EQ(runValue(&type, &size), L"(no value)");
}

// The whole program with its Windows folder there: a damaged log is shown,
// kept aside as it is, and the close writes the run's log beside it.
TEST(CyrillicFolder, ProgramKeepsItsLogThere) {
  CyrillicFolder dir;
  const std::string damaged("\x01\x02\x00\x00\x00garbage-not-zlib", 21);
  WriteBytes(dir.Wide("timelg.tlf"), damaged);
  ProgramFixture program;
  const std::string windows = dir.Path();
  program.environment.windowsFolder = [&windows] { return windows; };
  program.Start();
  EXPECT_EQ(program.errors, std::vector<std::string>{"Error."});
  SendMessageA(program.mainWindow->Handle(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(program.app->Terminated());
  EXPECT_EQ(program.errors.size(), 1u) << program.errors.back();
  EXPECT_EQ(testkit::FileBytes(dir.Wide("timelg.tlf.damaged")), damaged);
  RunLog log;
  ASSERT_TRUE(LoadLogFile(log, dir / "timelg.tlf"));
  const RunStart& run = program.instance->StartOfRun();
  EXPECT_EQ(run.logFolder, windows + "\\");
  bool found = false;
  for (size_t i = 0; i < log.Count(); ++i) {
    const LogItem& entry = log.Item(i);
    found = found || (entry.Caption == run.date && !entry.SubItems.empty() &&
                      entry.SubItems[0] == run.time);
  }
  EXPECT_TRUE(found) << "the run's entry";
  EXPECT_FALSE(Exists(dir.Wide("timelg.tlf.tmp")));
}

}  // namespace
