#include "Driver.h"

#include <algorithm>
#include <functional>
#include <string>

#include "../support/WindowsTestKit.h"

namespace e2e {

namespace {
constexpr DWORD kPollMs = 25;
// No window of a healthy program takes longer to answer.
constexpr UINT kAnswerMs = 5000;

struct EnumState {
  DWORD pid;
  std::vector<HWND>* windows;
};

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lParam) {
  auto* state = reinterpret_cast<EnumState*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == state->pid) state->windows->push_back(hwnd);
  return TRUE;
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FileExists(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void RemoveFolder(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = folder + L"\\" + name;
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveFolder(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}
}  // namespace

bool WaitFor(const std::function<bool()>& cond, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    if (cond()) return true;
    if (GetTickCount() - start >= timeoutMs) return cond();
    Sleep(kPollMs);
  }
}

std::string WindowsLogPath() {
  char buffer[MAX_PATH];
  UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
  return std::string(buffer, n < MAX_PATH ? n : 0) + "\\timelg.tlf";
}

std::string WindowsHistoryPath() {
  const std::string log = WindowsLogPath();
  return log.substr(0, log.size() - 3) + "csv";
}

std::string ShortDateAt(const SYSTEMTIME& at) {
  char buffer[128];
  int n = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &at, nullptr, buffer,
                         sizeof(buffer));
  return n > 0 ? std::string(buffer, static_cast<size_t>(n - 1)) : std::string();
}

std::vector<std::string> LongTimesBetween(const SYSTEMTIME& from, const SYSTEMTIME& to) {
  auto ticks = [](SYSTEMTIME st) {
    st.wMilliseconds = 0;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  };
  constexpr ULONGLONG kSecond = 10000000;
  std::vector<std::string> texts;
  for (ULONGLONG t = ticks(from), end = ticks(to); t <= end; t += kSecond) {
    FILETIME ft = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    char buffer[128];
    int n = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, buffer, sizeof(buffer));
    if (n > 0) texts.emplace_back(buffer, static_cast<size_t>(n - 1));
  }
  return texts;
}

std::string DrivenExe() {
  char buffer[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("HV_EXE", buffer, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::string(buffer, n) : std::string("hourvane.exe");
}

std::string BesideDrivenExe(const std::string& name) {
  std::string exe = DrivenExe();
  size_t slash = exe.find_last_of("\\/:");
  return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + name;
}

std::string DrivenExeDescription() {
  std::string exe = DrivenExe();
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(exe.c_str(), MAX_PATH, full, nullptr);
  if (n > 0 && n < MAX_PATH) exe.assign(full, n);
  DWORD type = 0;
  if (!GetBinaryTypeA(exe.c_str(), &type)) return exe + " (not found)";
  return exe + (type == SCS_32BIT_BINARY   ? " (32-bit, i686)"
                : type == SCS_64BIT_BINARY ? " (64-bit, x86_64)"
                                           : " (not a Windows program)");
}

SYSTEMTIME Now() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return st;
}

std::string ClassOf(HWND hwnd) {
  char buffer[256] = {};
  GetClassNameA(hwnd, buffer, sizeof(buffer));
  return buffer;
}

std::string TextOf(HWND hwnd) {
  // Another process's window: the text comes from the system's copy, which
  // the standard controls keep current.
  char buffer[1024] = {};
  GetWindowTextA(hwnd, buffer, sizeof(buffer));
  return buffer;
}

std::string EditText(HWND edit) {
  char buffer[256] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutA(edit, WM_GETTEXT, sizeof(buffer), reinterpret_cast<LPARAM>(buffer),
                      SMTO_ABORTIFHUNG, 5000, &got);
  return buffer;
}

namespace {
HWND FindChild(HWND parent, const std::function<bool(HWND)>& matches) {
  struct Search {
    const std::function<bool(HWND)>& matches;
    HWND found;
  } search{matches, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        if (!s->matches(child)) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}
}  // namespace

HWND ChildOfClass(HWND parent, const char* className) {
  return FindChild(parent, [&](HWND child) { return lstrcmpiA(ClassOf(child).c_str(), className) == 0; });
}

HWND ChildWithText(HWND parent, const char* text) {
  return FindChild(parent, [&](HWND child) { return TextOf(child) == text; });
}

HWND FocusIn(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

LogFileGuard::LogFileGuard() : path_(WindowsLogPath()), backup_(path_ + ".e2e-backup") {
  // A backup left behind by a killed test run is the real log.
  if (FileExists(backup_)) MoveFileExA(backup_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
  // So is an empty folder in the log's place: a journey put it there and was
  // ended before it could take it away.
  RemoveDirectoryA(path_.c_str());
  hadLog_ = FileExists(path_);
  if (hadLog_) MoveFileExA(path_.c_str(), backup_.c_str(), MOVEFILE_REPLACE_EXISTING);
  DeleteFileA((path_ + ".tmp").c_str());
  for (int n = 0; n < kDamagedCopiesCleaned; ++n) hadDamagedCopy_[n] = FileExists(DamagedCopyPath(n));
  // The history too: a journey starts with none, and leaves none behind.
  const std::string history = WindowsHistoryPath();
  if (FileExists(history + ".e2e-backup")) {
    MoveFileExA((history + ".e2e-backup").c_str(), history.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  hadHistory_ = FileExists(history);
  if (hadHistory_) {
    MoveFileExA(history.c_str(), (history + ".e2e-backup").c_str(), MOVEFILE_REPLACE_EXISTING);
  }
}

LogFileGuard::~LogFileGuard() {
  DeleteFileA(path_.c_str());
  DeleteFileA((path_ + ".tmp").c_str());
  for (int n = 0; n < kDamagedCopiesCleaned; ++n) {
    if (!hadDamagedCopy_[n]) DeleteFileA(DamagedCopyPath(n).c_str());
  }
  if (hadLog_) MoveFileExA(backup_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
  const std::string history = WindowsHistoryPath();
  DeleteFileA(history.c_str());
  if (hadHistory_) {
    MoveFileExA((history + ".e2e-backup").c_str(), history.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
}

std::string LogFileGuard::DamagedCopyPath(int number) {
  std::string path = WindowsLogPath() + ".damaged";
  return number == 0 ? path : path + "." + std::to_string(number);
}

HeldFile::HeldFile(const std::string& path)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr)) {}

void HeldFile::Release() {
  if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

OtherWindowInFront::OtherWindowInFront()
    : window_(CreateWindowExA(0, "STATIC", "another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                              10, 200, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {
  SetForegroundWindow(window_);
}

std::string AnsiPath(const std::wstring& path) {
  int n = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string ansi(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, &ansi[0], n, nullptr, nullptr);
  ansi.pop_back();
  return ansi;
}

Program::Program(const std::string& exe, const std::wstring& folderName) {
  static int serial = 0;
  wchar_t temp[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, temp);
  std::wstring base(temp, n < MAX_PATH ? n : 0);
  if (!base.empty() && base.back() == L'\\') base.pop_back();
  folder_ = base + L"\\" + folderName + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++serial) + L"-" + std::to_wstring(GetTickCount());
  CreateDirectoryW(folder_.c_str(), nullptr);
  CopyFileW(testkit::Wide(exe).c_str(), ExePathW().c_str(), FALSE);
}

Program::~Program() {
  Kill();
  if (info_.hProcess != nullptr) CloseHandle(info_.hProcess);
  RemoveFolder(folder_);
}

bool Program::Start(DWORD timeoutMs) { return Launch() && WaitForMainWindow(timeoutMs); }

bool Program::Launch() {
  if (!FileExists(ExePathW())) return false;
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  std::wstring commandLine = L"\"" + ExePathW() + L"\"";
  if (!CreateProcessW(ExePathW().c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      folder_.c_str(), &si, &info_)) {
    return false;
  }
  CloseHandle(info_.hThread);
  info_.hThread = nullptr;
  return true;
}

bool Program::WaitForMainWindow(DWORD timeoutMs) const {
  return WaitFor(
      [this] {
        HWND main = MainWindow();
        return main != nullptr && IsWindowVisible(main);
      },
      timeoutMs);
}

bool Program::Running() const {
  return info_.hProcess != nullptr && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT;
}

std::vector<HWND> Program::TopLevelWindows() const {
  std::vector<HWND> windows;
  if (info_.dwProcessId == 0) return windows;
  EnumState state{info_.dwProcessId, &windows};
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&state));
  return windows;
}

HWND Program::FindTopLevel(const char* className, const char* title) const {
  for (HWND hwnd : TopLevelWindows()) {
    if (lstrcmpiA(ClassOf(hwnd).c_str(), className) != 0) continue;
    if (title != nullptr && TextOf(hwnd) != title) continue;
    return hwnd;
  }
  return nullptr;
}

HWND Program::Label(int number) const {
  HWND main = MainWindow();
  if (main == nullptr || number < 1) return nullptr;
  // The window's static texts, in their order, which is the order made.
  HWND label = FindWindowExA(main, nullptr, "Static", nullptr);
  for (int i = 1; i < number && label != nullptr; ++i) {
    label = FindWindowExA(main, label, "Static", nullptr);
  }
  return label;
}

std::string Program::LabelText(int number) const {
  HWND label = Label(number);
  return label != nullptr ? TextOf(label) : std::string();
}

bool Program::WaitForLabel(int number, const std::string& text, DWORD timeoutMs) {
  return WaitFor([&] { return LabelText(number) == text; }, timeoutMs);
}

HWND Program::OpenOptionsWindow(DWORD timeoutMs) const {
  HWND button = FindWindowExA(MainWindow(), nullptr, "Button", "Options and Logs");
  if (button == nullptr) return nullptr;
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &ignored);
  HWND options = nullptr;
  WaitFor(
      [&] {
        options = OptionsWindow();
        return options != nullptr && IsWindowVisible(options);
      },
      timeoutMs);
  return options != nullptr && IsWindowVisible(options) ? options : nullptr;
}

void Program::Close() const { PostMessageA(MainWindow(), WM_CLOSE, 0, 0); }

bool Program::CloseAndWaitForExit(DWORD timeoutMs) {
  Close();
  return WaitForExit(timeoutMs);
}

void Program::WriteSetting(const char* section, const char* key, const char* value) const {
  WritePrivateProfileStringA(section, key, value, SettingsPath().c_str());
  // The system may keep the file cached; a write of nulls flushes it.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, SettingsPath().c_str());
}

std::string Program::Setting(const char* section, const char* key) const {
  char value[256] = {};
  GetPrivateProfileStringA(section, key, "", value, sizeof(value), SettingsPath().c_str());
  return value;
}

void Program::LogOff(bool sessionEnds, std::vector<LRESULT>* answers, LPARAM reason) const {
  for (int round = 0; round < 2; ++round) {
    std::vector<HWND> windows = TopLevelWindows();
    for (HWND hwnd : windows) {
      DWORD_PTR answer = 0;
      LRESULT sent = SendMessageTimeoutA(hwnd, WM_QUERYENDSESSION, 0, reason,
                                         SMTO_ABORTIFHUNG, kAnswerMs, &answer);
      if (round == 0 && answers != nullptr) answers->push_back(sent != 0 ? answer : -1);
    }
    for (HWND hwnd : windows) {
      DWORD_PTR answer = 0;
      SendMessageTimeoutA(hwnd, WM_ENDSESSION, sessionEnds ? TRUE : FALSE, reason,
                          SMTO_ABORTIFHUNG, kAnswerMs, &answer);
    }
  }
}

// Wine starts a Unix script as a host process; the script finds the host
// process whose command line names this run's folder. Wine cannot wait for
// a host process, so the script says in a file when it is done.
bool Program::Hold(int seconds, std::string& error) const {
  std::string script = std::string("Z:") + HV_HOLD_PROCESS;
  std::replace(script.begin(), script.end(), '/', '\\');
  const std::string folder = AnsiPath(folder_.substr(folder_.find_last_of(L'\\') + 1));
  const std::string done = "/tmp/" + folder + ".held";
  const std::string doneW = "Z:\\tmp\\" + folder + ".held";
  DeleteFileA(doneW.c_str());
  std::string command =
      "\"" + script + "\" " + folder + " " + std::to_string(seconds) + " " + done;
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  if (!CreateProcessA(script.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &si, &pi)) {
    error = "cannot start " + script + ": error " + std::to_string(GetLastError());
    return false;
  }
  if (pi.hThread != nullptr) CloseHandle(pi.hThread);
  if (pi.hProcess != nullptr) CloseHandle(pi.hProcess);
  std::string said;
  if (!WaitFor([&] {
        said = testkit::FileBytes(doneW);
        return !said.empty() && said.back() == '\n';
      }, static_cast<DWORD>(seconds + 30) * 1000)) {
    error = script + " did not say it was done";
    return false;
  }
  DeleteFileA(doneW.c_str());
  if (said != "held\n") error = said;
  return error.empty();
}

bool Program::WaitForExit(DWORD timeoutMs) {
  if (info_.hProcess == nullptr) return false;
  if (WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0) return true;
  Kill();
  return false;
}

DWORD Program::ExitCode() const {
  DWORD code = STILL_ACTIVE;
  if (info_.hProcess != nullptr) GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

void Program::Kill() {
  if (!Running()) return;
  TerminateProcess(info_.hProcess, 1);
  WaitForSingleObject(info_.hProcess, 5000);
}

HWND Program::ErrorBox() const {
  for (HWND hwnd : TopLevelWindows()) {
    if (ClassOf(hwnd) == "#32770" && TextOf(hwnd) == "Hourvane" && IsWindowVisible(hwnd)) {
      return hwnd;
    }
  }
  return nullptr;
}

HWND Program::WaitForErrorBox(DWORD timeoutMs) const {
  HWND box = nullptr;
  WaitFor([&] { return (box = ErrorBox()) != nullptr; }, timeoutMs);
  return box;
}

std::string Program::ErrorBoxText(HWND box) {
  // The message box's text control has the id 0xFFFF.
  HWND text = GetDlgItem(box, 0xFFFF);
  if (text != nullptr) return TextOf(text);
  std::string all;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (lstrcmpiA(ClassOf(child).c_str(), "Static") == 0) all += TextOf(child);
  }
  return all;
}

bool Program::PressOk(HWND box, DWORD timeoutMs) {
  HWND ok = GetDlgItem(box, IDOK);
  if (ok == nullptr) return false;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
  return WaitFor([box] { return !IsWindow(box) || !IsWindowVisible(box); }, timeoutMs);
}

}  // namespace e2e
