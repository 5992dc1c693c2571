// One copy of the program per log-on session. The first copy holds a named
// mutex in the session's namespace ("Local\"), so copies started from any
// folder see each other and copies of other users' sessions do not. A later
// copy finds the first one's application window, lets it come to the front
// and asks it to show the program; the application window answers that
// request with "Show Program" (Application::ShowProgram).
#pragma once

#include <windows.h>

#include <string>

class SingleInstance {
 public:
  // Creates the session's mutex of that name, or finds the first copy's.
  explicit SingleInstance(const std::string& name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Whether this is the only copy (also when the system gave no mutex at
  // all: better a second copy than none).
  bool First() const { return first_; }

  // For a later copy: asks the first copy to show the program, trying for
  // up to timeoutMs while it may still be starting. True when it answered.
  static bool ShowFirstCopy(DWORD timeoutMs);

  // The request and the answer that tells our application window from
  // others of its class name.
  static UINT ShowRequestMessage();
  static constexpr LRESULT kShowRequestAnswer = 0x48765370;

 private:
  HANDLE mutex_ = nullptr;
  bool first_ = true;
};
