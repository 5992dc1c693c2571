// The program keeps paths as UTF-8 and other texts in the ANSI code page;
// the system's wide-character functions take UTF-16. These convert at each
// call, so a path the code page cannot spell still reaches its file.
#pragma once

#include <string>

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const wchar_t* text, size_t length);
inline std::string Utf8FromWide(const std::wstring& text) {
  return Utf8FromWide(text.data(), text.size());
}

std::wstring WideFromAnsi(const std::string& text);
// Characters the code page lacks become what the system puts for them.
std::string AnsiFromWide(const wchar_t* text, size_t length);
inline std::string AnsiFromWide(const std::wstring& text) {
  return AnsiFromWide(text.data(), text.size());
}
