#include "platform/win32/Clipboard.h"

#include <cstring>
#include <new>

#include "platform/Exception.h"
#include "platform/win32/Handles.h"

namespace {

class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool Open() const { return open_; }

 private:
  bool open_;
};

}  // namespace

void SetClipboardText(HWND owner, const std::string& text) {
  UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, text.size() + 1));
  if (!memory) throw std::bad_alloc();
  void* bytes = GlobalLock(memory.get());
  if (bytes == nullptr) throw std::bad_alloc();
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(memory.get());

  OpenClipboardScope clipboard(owner);
  if (!clipboard.Open()) throw ClipboardError("Cannot open clipboard");
  EmptyClipboard();
  if (SetClipboardData(CF_TEXT, memory.get()) == nullptr) {
    throw ClipboardError("Cannot copy to the clipboard");
  }
  // The clipboard owns the text now.
  memory.release();
}
