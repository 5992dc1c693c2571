#include "platform/win32/SystemError.h"

#include "platform/Exception.h"

namespace {

// FormatMessageA's own buffer, handed back to LocalFree on every path.
class LocalText {
 public:
  LocalText() = default;
  ~LocalText() {
    if (text_ != nullptr) LocalFree(text_);
  }
  LocalText(const LocalText&) = delete;
  LocalText& operator=(const LocalText&) = delete;
  char** Out() { return &text_; }
  const char* Get() const { return text_; }

 private:
  char* text_ = nullptr;
};

}  // namespace

std::string SystemErrorText(DWORD code) {
  LocalText buffer;
  DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                    FORMAT_MESSAGE_IGNORE_INSERTS,
                                nullptr, code, 0, reinterpret_cast<char*>(buffer.Out()), 0,
                                nullptr);
  if (length == 0 || buffer.Get() == nullptr) return std::string();
  // The messages have always been cut at 256 characters.
  if (length > 256) length = 256;
  return TrimReasonText(std::string(buffer.Get(), length));
}
