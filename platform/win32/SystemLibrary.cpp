#include "platform/win32/SystemLibrary.h"

#include <string>

UniqueLibrary LoadSystemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return UniqueLibrary();
  std::wstring path(folder, length);
  path += L'\\';
  path += name;
  return UniqueLibrary(LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}
