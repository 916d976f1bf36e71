// The system libraries the installer loads at the first call of one of their
// functions (cmake/DelayImports.cmake) are bound by the runtime's
// __delayLoadHelper2, which reports to the two hooks here.
//
// Linked into the installer itself, not into the libraries: a program that
// links these libraries without delay-loading them needs no hooks.
#include <windows.h>
// after windows.h
#include <delayimp.h>

#include "app/ExitCodes.h"
#include "utils/DebugPrint.h"
#include "utils/LogFile.h"
#include "utils/StartTrace.h"

namespace {

// How long the exit waits for the log's last lines to reach the disk.
constexpr DWORD kLogFlushMs = 2000;

// Each library's load is a start mark ("load ws2_32.dll"; only written with
// QV_START_TRACE set): the start's trace shows what loads before the first
// paint.
FARPROC WINAPI DelayLoadNotice(unsigned notice, PDelayLoadInfo info) {
  if (notice == dliNotePreLoadLibrary && info && info->szDll) {
    char phase[96];
    ::wsprintfA(phase, "load %.80s", info->szDll);
    Utils::StartMark(phase);
  }
  return nullptr;  // the helper loads and binds as usual
}

// A system library, or a function in it, that this system lacks. Without
// this hook the helper raises an exception the crash filter would report as
// a crash of the installer; instead the run ends with its own exit code and
// a log line naming what is missing.
FARPROC WINAPI DelayLoadFailed(unsigned notice, PDelayLoadInfo info) {
  if (notice != dliFailLoadLib && notice != dliFailGetProc) return nullptr;
  char function[32] = "";
  const char* name = function;
  if (info->dlp.fImportByName)
    name = info->dlp.szProcName;
  else
    ::wsprintfA(function, "#%lu", static_cast<unsigned long>(info->dlp.dwOrdinal));
  UTILS_LOG(L"SYSTEM_LIBRARY_MISSING %hs %hs error=%lu\r\n", info->szDll ? info->szDll : "?", name ? name : "?",
            info->dwLastError);
  Utils::LogFile::Instance().Flush(kLogFlushMs);
  ::ExitProcess(static_cast<UINT>(App::kExitNoSystemLibrary));
  return nullptr;
}

}  // namespace

extern "C" {
PfnDliHook __pfnDliNotifyHook2 = DelayLoadNotice;
PfnDliHook __pfnDliFailureHook2 = DelayLoadFailed;
}
