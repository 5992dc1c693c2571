#include "platform/win32/SingleInstance.h"

#include "platform/win32/Application.h"

namespace {

constexpr DWORD kPollMs = 100;
constexpr UINT kAnswerMs = 2000;

struct Search {
  UINT request;
  bool answered;
};

// Called by the system for every top-level window: nothing may leave it.
BOOL CALLBACK AskWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  try {
    char name[64] = {};
    if (GetClassNameA(window, name, sizeof name) == 0) return TRUE;
    if (lstrcmpiA(name, Application::kWindowClass) != 0) return TRUE;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == 0) return TRUE;
    // Started by the user, this copy may hand the foreground on; the first
    // copy then comes to the front itself, as "Show Program" brings it.
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutA(window, search->request, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs,
                            &answer) != 0 &&
        static_cast<LRESULT>(answer) == SingleInstance::kShowRequestAnswer) {
      search->answered = true;
      return FALSE;
    }
  } catch (...) {
    // Not even this window could be asked: try the next.
  }
  return TRUE;
}

}  // namespace

SingleInstance::SingleInstance(const std::string& name) {
  std::string sessionName = "Local\\" + name;
  SetLastError(ERROR_SUCCESS);
  mutex_ = CreateMutexA(nullptr, FALSE, sessionName.c_str());
  DWORD error = GetLastError();
  if (mutex_ == nullptr) {
    // A copy of another security context holds it: still a copy of ours.
    first_ = error != ERROR_ACCESS_DENIED;
  } else {
    first_ = error != ERROR_ALREADY_EXISTS;
  }
}

SingleInstance::~SingleInstance() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

UINT SingleInstance::ShowRequestMessage() {
  static const UINT message = RegisterWindowMessageA("Hourvane.ShowProgram");
  return message;
}

bool SingleInstance::ShowFirstCopy(DWORD timeoutMs) {
  Search search = {ShowRequestMessage(), false};
  if (search.request == 0) return false;
  DWORD start = GetTickCount();
  for (;;) {
    EnumWindows(&AskWindow, reinterpret_cast<LPARAM>(&search));
    if (search.answered) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
    Sleep(kPollMs);
  }
}
