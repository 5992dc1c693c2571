// Measures a window program from outside, inside the same Wine prefix:
//
//   bench_probe run RUNS REST_S [--log FILE] [--settings FILE] EXE...
//       start time, then (REST_S > 0) memory and CPU time over REST_S s at
//       rest; with --log the Windows log is FILE at every start, with
//       --settings every copy finds FILE beside it as its settings.ini, with
//       --history the Windows history is FILE at every start
//   bench_probe drift EXE WINDOW_S [HELD_S]
//       Hourvane's running time against the wall clock over WINDOW_S s
//
// Each run starts a fresh copy of the exe in a folder of its own, so the
// settings.ini it writes beside itself goes with the folder; the Windows log
// is put back as it was after every run, so each start finds the same log.
// The exes of one "run" take turns, round by round, each round starting
// with the next exe, so that whatever else the machine is doing falls on all
// of them alike. A program counts as shown when a visible top-level window
// of it holds a label reading "Current time: " and a time: its window is up
// and its first clock tick has run. A program that does not end when its
// window is closed fails the run. One line per exe; every figure of every
// run is printed with the median, to show the noise.
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file of the Windows folder (the log, timelg.tlf, or the history,
// timelg.csv): copied aside once, put back at the end. Every run finds it as
// it was at first or, given a file, as that file.
class LogKeeper {
 public:
  explicit LogKeeper(const std::string& log = std::string(), const char* name = "timelg.tlf")
      : log_(log) {
    char folder[MAX_PATH];
    GetWindowsDirectoryA(folder, MAX_PATH);
    path_ = std::string(folder) + "\\" + name;
    backup_ = path_ + ".bench-" + std::to_string(GetCurrentProcessId());
    had_ = FileExists(path_) && CopyFileA(path_.c_str(), backup_.c_str(), FALSE);
    Restore();
  }
  ~LogKeeper() {
    Put(had_ ? backup_ : std::string());
    if (had_) DeleteFileA(backup_.c_str());
  }
  void Restore() { Put(!log_.empty() ? log_ : had_ ? backup_ : std::string()); }

 private:
  void Put(const std::string& from) {
    if (from.empty()) {
      DeleteFileA(path_.c_str());
    } else if (!CopyFileA(from.c_str(), path_.c_str(), FALSE)) {
      std::fprintf(stderr, "cannot copy %s to %s\n", from.c_str(), path_.c_str());
      std::exit(2);
    }
  }
  std::string log_, path_, backup_;
  bool had_ = false;
};

// A started copy of the exe, in a folder of its own.
class Started {
 public:
  explicit Started(const std::string& exe, const std::string& settings = std::string()) {
    static int serial = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "hvbench-" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(++serial);
    CreateDirectoryA(folder_.c_str(), nullptr);
    copy_ = folder_ + "\\" + BaseName(exe);
    if (!CopyFileA(exe.c_str(), copy_.c_str(), FALSE) ||
        (!settings.empty() &&
         !CopyFileA(settings.c_str(), (folder_ + "\\settings.ini").c_str(), FALSE))) {
      std::fprintf(stderr, "cannot copy %s\n", exe.c_str());
      std::exit(2);
    }
  }
  ~Started() {
    if (info_.hProcess != nullptr) {
      if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
      }
      CloseHandle(info_.hProcess);
      CloseHandle(info_.hThread);
    }
    DeleteFileA((folder_ + "\\settings.ini").c_str());
    DeleteFileA(copy_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  // Starts it and waits until it is shown: a visible top-level window with
  // the clock line after its first tick, polled every millisecond. Returns
  // the seconds from CreateProcess to then, or a negative number when that
  // did not come within the time-out.
  double StartAndWait(double timeoutS = 30) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string command = "\"" + copy_ + "\"";
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    started_ = Now();
    if (!CreateProcessA(copy_.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder_.c_str(), &si, &info_)) {
      std::fprintf(stderr, "CreateProcess %s failed: %lu\n", copy_.c_str(), GetLastError());
      std::exit(2);
    }
    while (Now() - started_ < timeoutS) {
      if ((window_ = FindShownClock()) != nullptr) return Now() - started_;
      if (WaitForSingleObject(info_.hProcess, 1) == WAIT_OBJECT_0) break;
    }
    return -1;
  }

  double StartedAt() const { return started_; }
  HANDLE Process() const { return info_.hProcess; }
  HWND Window() const { return window_; }

  // Kernel plus user time so far, in seconds.
  double CpuSeconds() const {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(info_.hProcess, &created, &exited, &kernel, &user)) return -1;
    auto seconds = [](const FILETIME& t) {
      return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) |
                                 t.dwLowDateTime) /
             1e7;
    };
    return seconds(kernel) + seconds(user);
  }

  // The same from the Linux side. Wine hardly moves GetProcessTimes for
  // another process (0 or 10 ms over a minute at rest); the host's
  // scheduler counts every thread's time on the CPU, in ns.
  double HostCpuSeconds() {
    if (unixPid_.empty()) unixPid_ = FindUnixPid();
    if (unixPid_.empty()) return -1;
    std::string tasks = "Z:\\proc\\" + unixPid_ + "\\task\\";
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((tasks + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return -1;
    double total = 0;
    do {
      if (entry.cFileName[0] == '.') continue;
      std::string stat = ReadHostFile(tasks + entry.cFileName + "\\schedstat");
      total += std::strtod(stat.c_str(), nullptr) / 1e9;
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return total;
  }

  bool Memory(PROCESS_MEMORY_COUNTERS_EX& counters) const {
    counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(info_.hProcess,
                                reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                sizeof counters) != 0;
  }

  // The close box, as the user clicks it; true when the program has ended.
  bool Close(DWORD timeoutMs = 15000) {
    if (window_ != nullptr) PostMessageA(window_, WM_CLOSE, 0, 0);
    return WaitForSingleObject(info_.hProcess, timeoutMs) == WAIT_OBJECT_0;
  }

 private:
  struct Search {
    DWORD pid;
    HWND found;
  };
  static std::string ReadHostFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
      text.append(buffer, got);
    CloseHandle(file);
    return text;
  }
  // Wine names the Linux process after the exe's Windows path, and the
  // copy's folder is named after this probe and the run.
  std::string FindUnixPid() const {
    std::string tag = BaseName(folder_);
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA("Z:\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE) return std::string();
    std::string found;
    do {
      if (entry.cFileName[0] < '0' || entry.cFileName[0] > '9') continue;
      std::string command = ReadHostFile(std::string("Z:\\proc\\") + entry.cFileName + "\\cmdline");
      if (command.find(tag + "\\") != std::string::npos) {
        found = entry.cFileName;
        break;
      }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return found;
  }

  static BOOL CALLBACK Visit(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // Shown and with an area: a zero-sized visible window (one that only
    // carries the taskbar button) is nothing the user sees.
    RECT rect;
    if (pid == search->pid && IsWindowVisible(hwnd) && GetWindowRect(hwnd, &rect) &&
        rect.right > rect.left && rect.bottom > rect.top) {
      search->found = hwnd;
      return FALSE;
    }
    return TRUE;
  }
  // A child (at any depth) that reads "Current time: " and more.
  static BOOL CALLBACK VisitChild(HWND hwnd, LPARAM param) {
    // Another process's window: the system's copy of the text, no message.
    char text[64] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    if (std::strncmp(text, kClockPrefix, sizeof kClockPrefix - 1) == 0 &&
        text[sizeof kClockPrefix - 1] != '\0') {
      *reinterpret_cast<bool*>(param) = true;
      return FALSE;
    }
    return TRUE;
  }
  static BOOL CALLBACK VisitShown(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    if (Visit(hwnd, param)) return TRUE;  // not a shown window of the program
    bool clock = false;
    EnumChildWindows(hwnd, &VisitChild, reinterpret_cast<LPARAM>(&clock));
    if (!clock) search->found = nullptr;
    return clock ? FALSE : TRUE;
  }
  HWND FindShownClock() const {
    Search search = {info_.dwProcessId, nullptr};
    EnumWindows(&VisitShown, reinterpret_cast<LPARAM>(&search));
    return search.found;
  }
  static constexpr char kClockPrefix[] = "Current time: ";

  std::string folder_, copy_;
  PROCESS_INFORMATION info_ = {};
  HWND window_ = nullptr;
  double started_ = 0;
  std::string unixPid_;
};

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Join(const std::vector<double>& values, int decimals) {
  std::string text;
  char buffer[32];
  for (double v : values) {
    std::snprintf(buffer, sizeof buffer, "%s%.*f", text.empty() ? "" : ",", decimals, v);
    text += buffer;
  }
  return text.empty() ? "-" : text;
}

struct Figures {
  std::vector<double> startMs, workingSetKiB, privateKiB, cpuMs, hostCpuMs;
};

// After the window shows, the start's tail (first tick, first paint, the
// log) is let settle before the resting window opens.
constexpr DWORD kSettleMs = 2000;

struct RunSetup {
  int runs = 0;
  double restS = 0;
  std::string log, settings;  // empty: the log as it is, no settings file
  std::string history;        // empty: the history as it is
  std::vector<std::string> exes;
};

int RunMode(const RunSetup& setup) {
  const std::vector<std::string>& exes = setup.exes;
  LogKeeper log(setup.log);
  LogKeeper history(setup.history, "timelg.csv");
  std::vector<Figures> figures(exes.size());
  bool allEnded = true;
  auto close = [&](Started& program, const std::string& exe) {
    if (!program.Close()) {
      std::fprintf(stderr, "%s: did not end on close\n", exe.c_str());
      allEnded = false;
    }
    log.Restore();
    history.Restore();
  };
  // One start of each first, not counted: the first start after a pause
  // reads Wine's DLLs from disk, the later ones from the cache.
  for (const std::string& exe : exes) {
    Started warm(exe, setup.settings);
    if (warm.StartAndWait() < 0) {
      std::fprintf(stderr, "%s: no window\n", exe.c_str());
      return 2;
    }
    Sleep(500);
    close(warm, exe);
  }
  for (int round = 0; round < setup.runs; ++round) {
    for (size_t k = 0; k < exes.size(); ++k) {
      // Each exe leads in turn, so none is always the first after a pause.
      size_t i = (round + k) % exes.size();
      Figures& f = figures[i];
      Started program(exes[i], setup.settings);
      double start = program.StartAndWait();
      if (start < 0) {
        std::fprintf(stderr, "%s: no window\n", exes[i].c_str());
        return 2;
      }
      f.startMs.push_back(start * 1000);
      if (setup.restS > 0) {
        Sleep(kSettleMs);
        double cpu0 = program.CpuSeconds(), host0 = program.HostCpuSeconds();
        Sleep(static_cast<DWORD>(setup.restS * 1000));
        double cpu1 = program.CpuSeconds(), host1 = program.HostCpuSeconds();
        if (host0 >= 0 && host1 >= 0) f.hostCpuMs.push_back((host1 - host0) * 1000);
        PROCESS_MEMORY_COUNTERS_EX m;
        if (program.Memory(m)) {
          f.workingSetKiB.push_back(static_cast<double>(m.WorkingSetSize) / 1024);
          // Private bytes: on Windows PagefileUsage and PrivateUsage are the
          // same figure, and Wine fills in only the first.
          f.privateKiB.push_back(static_cast<double>(m.PagefileUsage) / 1024);
        }
        f.cpuMs.push_back((cpu1 - cpu0) * 1000);
      } else {
        Sleep(300);
      }
      close(program, exes[i]);
    }
  }
  for (size_t i = 0; i < exes.size(); ++i) {
    const Figures& f = figures[i];
    std::printf("run exe=%s runs=%d rest_s=%g log=%s settings=%s start_ms=%s med_start_ms=%.1f",
                BaseName(exes[i]).c_str(), setup.runs, setup.restS,
                setup.log.empty() ? "-" : "given", setup.settings.empty() ? "-" : "given",
                Join(f.startMs, 1).c_str(), Median(f.startMs));
    if (setup.restS > 0) {
      std::printf(
          " ws_kib=%s med_ws_kib=%.0f priv_kib=%s med_priv_kib=%.0f cpu_ms=%s"
          " med_cpu_ms=%.1f host_cpu_ms=%s med_host_cpu_ms=%.1f",
          Join(f.workingSetKiB, 0).c_str(), Median(f.workingSetKiB), Join(f.privateKiB, 0).c_str(),
          Median(f.privateKiB), Join(f.cpuMs, 1).c_str(), Median(f.cpuMs),
          Join(f.hostCpuMs, 1).c_str(), Median(f.hostCpuMs));
    }
    std::printf("\n");
  }
  std::fflush(stdout);
  return allEnded ? 0 : 3;
}

std::string TextOf(HWND hwnd) {
  // Another process's window: the system's copy of the text, no message.
  char buffer[256] = {};
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

// The running time the main window shows, in seconds, or -1 while it
// cannot be read. The labels are the window's static texts, siblings of the
// "Time:" group drawn over it, in creation order: clock, caption, hours,
// ":", minutes, ":", seconds.
long ShownRunningTime(HWND main) {
  HWND labels[7] = {};
  HWND label = FindWindowExA(main, nullptr, "Static", nullptr);
  for (int i = 0; i < 7 && label != nullptr; ++i) {
    labels[i] = label;
    label = FindWindowExA(main, label, "Static", nullptr);
  }
  if (labels[6] == nullptr) return -1;
  auto read = [&] {
    return std::atol(TextOf(labels[2]).c_str()) * 3600 + std::atol(TextOf(labels[4]).c_str()) * 60 +
           std::atol(TextOf(labels[6]).c_str());
  };
  // A tick sets hours, minutes, then seconds; two equal readings in a row
  // are not torn across one.
  long a = read();
  for (int tries = 0; tries < 10; ++tries) {
    long b = read();
    if (a == b) return a;
    a = b;
  }
  return -1;
}

// heldS: the seconds something outside gives the program no time during the
// window; the steps it can show are that many fewer.
int DriftMode(const std::string& exe, double windowS, double heldS) {
  LogKeeper log;
  Started program(exe);
  double startS = program.StartAndWait();
  if (startS < 0) {
    std::fprintf(stderr, "%s: no window\n", exe.c_str());
    return 2;
  }
  HWND main = program.Window();
  // Offset = wall-clock seconds since CreateProcess at the moment the shown
  // running time steps to a new value, minus that value. Between steps the
  // label is not looked at, so polling costs little: about 1 s after a step,
  // it is read every millisecond until the next.
  long last = ShownRunningTime(main);
  double firstOffset = 0, lastOffset = 0, minOffset = 1e9, maxOffset = -1e9;
  long firstValue = -1, lastValue = -1;
  int steps = 0, jumps = 0;
  double lastStepAt = 0;
  while (true) {
    double now = Now() - program.StartedAt();
    if (now > windowS + 10) break;
    if (WaitForSingleObject(program.Process(), 0) == WAIT_OBJECT_0) {
      std::fprintf(stderr, "%s ended during the window\n", exe.c_str());
      return 2;
    }
    long value = ShownRunningTime(main);
    if (value >= 0 && value != last) {
      // A carry sets the minutes a moment before the seconds; what the
      // labels show once the tick is surely over is the value it stepped to.
      Sleep(20);
      long settled = ShownRunningTime(main);
      if (settled >= 0) value = settled;
      if (last >= 0 && value != last + 1) ++jumps;
      double offset = now - static_cast<double>(value);
      if (firstValue < 0) {
        firstValue = value;
        firstOffset = offset;
      }
      lastValue = value;
      lastOffset = offset;
      minOffset = std::min(minOffset, offset);
      maxOffset = std::max(maxOffset, offset);
      lastStepAt = now;
      ++steps;
      last = value;
      if (now >= windowS) break;
      Sleep(900);
      continue;
    }
    if (value >= 0) last = value;
    Sleep(1);
  }
  if (!program.Close()) {
    std::fprintf(stderr, "%s: did not end on close\n", exe.c_str());
    return 3;
  }
  std::printf(
      "drift exe=%s window_s=%.1f start_ms=%.1f first_value=%ld first_offset_s=%.3f"
      " last_value=%ld last_offset_s=%.3f drift_s=%.3f min_offset_s=%.3f"
      " max_offset_s=%.3f steps=%d jumps=%d held_s=%.0f\n",
      BaseName(exe).c_str(), lastStepAt, startS * 1000, firstValue, firstOffset, lastValue,
      lastOffset, lastOffset - firstOffset, minOffset, maxOffset, steps, jumps, heldS);
  std::fflush(stdout);
  // A window whose steps were not all seen measured nothing worth a figure.
  // One step a second is expected, less the first second (it may pass
  // before the first reading) and, when held, the held seconds and the one
  // they cut into.
  const int expected = static_cast<int>(windowS) - 1 - (heldS > 0 ? static_cast<int>(heldS) + 1 : 0);
  if (steps < expected) {
    std::fprintf(stderr, "%s: %d steps of the running time read in a window of %.0f s (%.0f s held)\n",
                 exe.c_str(), steps, windowS, heldS);
    return 4;
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_probe run RUNS REST_S [--log FILE] [--settings FILE] [--history FILE] EXE...\n"
               "       bench_probe drift EXE WINDOW_S [HELD_S]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string mode = argv[1];
  if (mode == "run" && argc >= 5) {
    RunSetup setup;
    setup.runs = std::atoi(argv[2]);
    setup.restS = std::atof(argv[3]);
    for (int i = 4; i < argc; ++i) {
      std::string arg = argv[i];
      if ((arg == "--log" || arg == "--settings" || arg == "--history") && i + 1 < argc) {
        (arg == "--log" ? setup.log : arg == "--history" ? setup.history : setup.settings) =
            argv[++i];
      } else {
        setup.exes.push_back(arg);
      }
    }
    if (setup.exes.empty()) return Usage();
    return RunMode(setup);
  }
  if (mode == "drift" && (argc == 4 || argc == 5)) {
    return DriftMode(argv[2], std::atof(argv[3]), argc == 5 ? std::atof(argv[4]) : 0);
  }
  return Usage();
}
