// Paths in the Windows tests, from any folder: the build may sit under a long
// path with blanks and characters the ANSI code page lacks, so every name
// stays wide (or UTF-8) and reaches the wide-character functions.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace TestPaths {

#ifdef _WIN32

inline std::string Utf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), &s[0], n, nullptr, nullptr);
  return s;
}

inline std::wstring FromUtf8(const std::string& s) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
  std::wstring w(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), &w[0], n);
  return w;
}

// An environment variable, whole and wide (getenv would hand it over in the
// ANSI code page). Empty when unset.
inline std::wstring Env(const wchar_t* name) {
  DWORD n = GetEnvironmentVariableW(name, nullptr, 0);
  if (n == 0) return std::wstring();
  std::wstring value(n, L'\0');
  n = GetEnvironmentVariableW(name, &value[0], n);
  value.resize(n);
  return value;
}

// A Linux path as Wine's drive Z: shows it.
inline std::wstring WinPath(const std::wstring& linuxPath) {
  std::wstring p = L"Z:" + linuxPath;
  for (auto& c : p)
    if (c == L'/') c = L'\\';
  return p;
}

// The Windows form of a folder the ctest fixture names by a Linux path.
inline std::wstring EnvFolder(const wchar_t* name) { return WinPath(Env(name)); }

// The running program's full path, however long.
inline std::wstring ModulePath() {
  std::vector<wchar_t> buffer(512);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), (DWORD)buffer.size());
    if (n < buffer.size()) return std::wstring(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

// The folder of the running test program, with its trailing backslash.
inline std::wstring ExeDir() {
  std::wstring p = ModulePath();
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

// A whole file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::wstring& path) {
  std::string data;
  if (FILE* f = _wfopen(path.c_str(), L"rb")) {
    char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0) data.append(block, n);
    fclose(f);
  }
  return data;
}

inline bool WriteBytes(const std::wstring& path, const std::string& data) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return false;
  bool ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  return fclose(f) == 0 && ok;
}

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Starts an INI file afresh in UTF-16 (a byte-order mark and nothing else):
// the profile functions then keep every character of the values written to
// it, where an ANSI file would lose those its code page lacks.
inline bool StartUnicodeIni(const std::wstring& path) { return WriteBytes(path, std::string("\xFF\xFE", 2)); }
#endif

// Both builds: a path from the environment as the platform's file functions
// take it, UTF-8 throughout. On Windows a Linux path becomes its Z: form.
inline std::string HostPath(const char* variable, const std::string& relative, const char* fallback = ".") {
#ifdef _WIN32
  std::wstring base = Env(FromUtf8(variable).c_str());
  if (base.empty()) base = FromUtf8(fallback);
  if (!base.empty() && base[0] == L'/') base = WinPath(base);
  std::string path = Utf8(base) + "/" + relative;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
#else
  const char* base = std::getenv(variable);
  return std::string(base ? base : fallback) + "/" + relative;
#endif
}

// UTF-8 as wide text in both builds (Windows: UTF-16, elsewhere: code points).
inline std::wstring WideOf(const std::string& utf8) {
#ifdef _WIN32
  return FromUtf8(utf8);
#else
  std::wstring w;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    wchar_t c = extra ? (b & (0x3F >> extra)) : b;
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    w.push_back(c);
    i += 1 + extra;
  }
  return w;
#endif
}

// A whole file named in UTF-8; empty when it cannot be read.
inline std::string ReadUtf8Named(const std::string& path) {
#ifdef _WIN32
  FILE* f = _wfopen(FromUtf8(path).c_str(), L"rb");
#else
  FILE* f = std::fopen(path.c_str(), "rb");
#endif
  std::string data;
  if (!f) return data;
  char block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) data.append(block, n);
  std::fclose(f);
  return data;
}

}  // namespace TestPaths
