// Calls a delay-loaded function that cannot be bound, with the installer's
// delay-load hooks:
//   app_delay_load_probe.exe library|function LOGFILE
// "library": its library does not exist; "function": its library
// (version.dll) exists but lacks it. The hooks end the process; returning
// from the call is a failure (exit 1).
#include <windows.h>

#include <cstdio>
#include <string>

#include "utils/LogFile.h"

extern "C" int __stdcall QvAbsentInLibrary(void);
extern "C" int __stdcall QvAbsentInVersion(void);

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  Utils::LogFileScope log;
  Utils::LogFile::Instance().Open(argv[2]);
  const std::wstring mode = argv[1];
  int got = mode == L"library" ? QvAbsentInLibrary() : QvAbsentInVersion();
  std::printf("the call returned %d\n", got);
  return 1;
}
