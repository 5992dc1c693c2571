// The exe's load configuration, which the toolchain does not make: the
// loader finds it by this name. Its one setting that counts here is that the
// DLLs the program's imports pull in are looked for in the system folder
// only (Windows 10 1607 and later; older Windows read no such field), so a
// DLL left in the exe's folder is never loaded in their place.
#include <windows.h>

#include <cstddef>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

#ifdef _WIN64
using LoadConfig = IMAGE_LOAD_CONFIG_DIRECTORY64;
// The field's place in the structure, named Reserved1 in these headers.
static_assert(offsetof(LoadConfig, Reserved1) == 0x4E, "DependentLoadFlags");
constexpr DWORD kLoadConfigSize = sizeof(LoadConfig);
#else
using LoadConfig = IMAGE_LOAD_CONFIG_DIRECTORY32;
static_assert(offsetof(LoadConfig, Reserved1) == 0x36, "DependentLoadFlags");
// The size Windows XP's loader knows for a 32-bit image; it takes in the
// flags and leaves out the safe exception handler table, which stays empty.
constexpr DWORD kLoadConfigSize = 0x40;
#endif

// Constant, so the loader finds it filled in before any code has run.
constexpr LoadConfig MakeLoadConfig() {
  LoadConfig config = {};
  config.Size = kLoadConfigSize;
  config.Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32;
  return config;
}

extern "C" {
extern const LoadConfig _load_config_used;
__attribute__((used)) const LoadConfig _load_config_used = MakeLoadConfig();
}
