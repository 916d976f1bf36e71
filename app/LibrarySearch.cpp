#include "app/LibrarySearch.h"

#include <windows.h>

#include <string>

namespace App {

namespace {

// Loads system\name by full path; a library the system lacks is skipped.
void LoadFromSystemFolder(const std::wstring& system, const std::wstring& name) {
  std::wstring path = system + L"\\" + name;
  ::LoadLibraryW(path.c_str());
}

}  // namespace

void HardenLibrarySearch(const wchar_t* const* loadedAtFirstUse, size_t count) {
  typedef BOOL(WINAPI * SetDefaultDllDirectoriesFn)(DWORD);
  bool systemOnly = false;
  if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
    auto fn = reinterpret_cast<SetDefaultDllDirectoriesFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
    if (fn) systemOnly = fn(0x800) != FALSE;  // LOAD_LIBRARY_SEARCH_SYSTEM32
  }
  SetDllDirectoryW(L"");
  // With the system folder as the only place for loads by name, a later
  // load of these libraries finds the system's copy anyway: loading them
  // now would only cost start time and memory (d3d8 brings the whole 3D
  // runtime). Older systems keep their search path, so there they are
  // loaded from the system folder now, before anything asks for them.
  if (systemOnly) return;
  wchar_t system[MAX_PATH] = {};
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  for (const wchar_t* name : {L"version.dll", L"ws2_32.dll", L"sxs.dll", L"dwmapi.dll", L"msimg32.dll", L"d3d8.dll",
                              L"ieframe.dll", L"ws2help.dll", L"WindowsCodecs.dll"})
    LoadFromSystemFolder(system, name);
  // The libraries the program loads at the first call of one of their
  // functions are loaded by name then: loaded now from the system folder,
  // that name finds this copy, never one beside the installer.
  for (size_t i = 0; i < count; ++i) LoadFromSystemFolder(system, loadedAtFirstUse[i]);
}

}  // namespace App
