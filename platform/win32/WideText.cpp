#include "platform/win32/WideText.h"

#include <windows.h>

#include <climits>

namespace {

std::wstring ToWide(UINT codePage, const std::string& text) {
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  int length = static_cast<int>(text.size());
  int n = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, &wide[0], n);
  return wide;
}

std::string FromWide(UINT codePage, const wchar_t* text, size_t length) {
  if (length == 0 || length > INT_MAX) return std::string();
  int count = static_cast<int>(length);
  int n = WideCharToMultiByte(codePage, 0, text, count, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, 0, text, count, &narrow[0], n, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::wstring WideFromUtf8(const std::string& text) { return ToWide(CP_UTF8, text); }

std::string Utf8FromWide(const wchar_t* text, size_t length) {
  return FromWide(CP_UTF8, text, length);
}

std::wstring WideFromAnsi(const std::string& text) { return ToWide(CP_ACP, text); }

std::string AnsiFromWide(const wchar_t* text, size_t length) {
  return FromWide(CP_ACP, text, length);
}
