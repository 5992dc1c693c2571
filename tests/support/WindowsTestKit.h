// What the in-process tests and the journeys both do from outside the
// program's code: real keys and clicks through the system's input queue, as
// the user's keyboard and mouse give them; whole files read and written; the
// screen over a window kept as a BMP file for a person to look at.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace testkit {

// A path in the ANSI code page, as the wide functions take it.
inline std::wstring Wide(const std::string& ansi) {
  if (ansi.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0], n);
  return wide;
}

// What the file holds; empty if it cannot be opened.
inline std::string FileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof(buffer), &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(f);
  return bytes;
}
inline std::string FileBytes(const std::string& ansiPath) { return FileBytes(Wide(ansiPath)); }

// The file made anew with the bytes; false if it could not be written whole.
inline bool WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  return ok && written == bytes.size();
}
inline bool WriteFileBytes(const std::string& ansiPath, const std::string& bytes) {
  return WriteFileBytes(Wide(ansiPath), bytes);
}

// The text the clipboard holds now, or what kept it from being read.
inline std::string ClipboardText(HWND owner = nullptr) {
  if (!OpenClipboard(owner)) return "(clipboard busy)";
  std::string text = "(no text)";
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// A key pressed with modifiers held.
inline void PressKey(WORD key, const std::vector<WORD>& modifiers = {}) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD vk, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  for (WORD m : modifiers) add(m, false);
  add(key, false);
  add(key, true);
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) add(*m, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// The mouse moved to a screen point; flags adds button presses there.
inline void MouseAt(POINT p, DWORD flags = 0) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  in.mi.dx = (p.x * 65536 + w / 2) / w;
  in.mi.dy = (p.y * 65536 + h / 2) / h;
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
  SendInput(1, &in, sizeof(INPUT));
}

inline POINT CentreOf(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A left click at the centre of a window.
inline void ClickOn(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  MouseAt(CentreOf(r));
  MouseAt(CentreOf(r), MOUSEEVENTF_LEFTDOWN);
  MouseAt(CentreOf(r), MOUSEEVENTF_LEFTUP);
}

// What the screen shows of a rectangle (screen coordinates), read back from
// the display, as a person would see it.
class ScreenCapture {
 public:
  explicit ScreenCapture(const RECT& area)
      : left_(area.left), top_(area.top), width_(area.right - area.left),
        height_(area.bottom - area.top), stride_((width_ * 3 + 3) & ~3) {
    bits_.resize(static_cast<size_t>(stride_) * height_);
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi = Info();
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, width_, height_, screen, left_, top_, SRCCOPY);
    GdiFlush();
    memcpy(bits_.data(), bits, bits_.size());
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
  }
  static ScreenCapture Of(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return ScreenCapture(r);
  }

  // The colour at a screen point inside the area.
  COLORREF At(int x, int y) const {
    const BYTE* p = bits_.data() + static_cast<size_t>(height_ - 1 - (y - top_)) * stride_ +
                    static_cast<size_t>(x - left_) * 3;
    return RGB(p[2], p[1], p[0]);
  }
  // How many points of a screen rectangle (inside the area) have the colour.
  int Count(const RECT& r, COLORREF colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == colour;
    }
    return n;
  }

  bool operator==(const ScreenCapture& other) const { return bits_ == other.bits_; }

  // A BMP file in the screenshots folder (the build's, HV_SCREENSHOTS, or
  // else the working folder's), for a person to look at.
  void Save(const std::string& name) const {
#ifdef HV_SCREENSHOTS
    const std::string folder = std::string("Z:") + HV_SCREENSHOTS;
#else
    const std::string folder = "screenshots";
#endif
    CreateDirectoryA(folder.c_str(), nullptr);
    BITMAPINFO bi = Info();
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(bi.bmiHeader);
    fh.bfSize = fh.bfOffBits + static_cast<DWORD>(bits_.size());
    std::string bytes(reinterpret_cast<const char*>(&fh), sizeof(fh));
    bytes.append(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof(bi.bmiHeader));
    bytes.append(reinterpret_cast<const char*>(bits_.data()), bits_.size());
    WriteFileBytes(folder + "\\" + name + ".bmp", bytes);
  }

 private:
  BITMAPINFO Info() const {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width_;
    bi.bmiHeader.biHeight = height_;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    return bi;
  }
  int left_, top_, width_, height_, stride_;
  std::vector<BYTE> bits_;
};

}  // namespace testkit
