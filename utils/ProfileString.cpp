/*
 * Reads INI values through a buffer that grows until the value fits. Before a write whose value
 * the ANSI code page cannot hold, it converts an ANSI INI file, or a missing one, into UTF-16 with
 * a byte-order mark, keeping the existing content. The write then goes through
 * WritePrivateProfileStringW.
 */
#include "utils/ProfileString.h"

#include <windows.h>

#include <vector>

namespace Utils {

std::wstring ReadProfileString(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                               const wchar_t* fallback) {
  // The function answers size - 1 when the value did not fit: grow and ask again.
  // INI lines end at 65535 characters, so the growth is bounded.
  for (DWORD size = 512;; size *= 4) {
    std::vector<wchar_t> buffer(size, L'\0');
    DWORD n = ::GetPrivateProfileStringW(section, key, fallback, buffer.data(), size, file.c_str());
    // A full buffer means truncation, so the buffer grows: sizes run 512, 2048, 8192, 32768,
    // 131072, 524288, 2097152. At 2097152 the value is returned whatever its length.
    if (n + 1 < size || size >= (1u << 20)) return std::wstring(buffer.data(), n);
  }
}

bool FitsAnsiCodePage(const std::wstring& text) {
  if (text.empty()) return true;
  BOOL lossy = FALSE;
  // WC_NO_BEST_FIT_CHARS makes any character without an exact ANSI equivalent set lossy instead of
  // being quietly replaced by a look-alike.
  int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, &lossy);
  return n > 0 && !lossy;
}

namespace {

bool ReadWhole(const std::wstring& path, std::string& bytes, bool& exists) {
  bytes.clear();
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  exists = file != INVALID_HANDLE_VALUE;
  // A missing file or folder succeeds with exists false and no bytes; any other failure to open
  // fails.
  if (!exists) return ::GetLastError() == ERROR_FILE_NOT_FOUND || ::GetLastError() == ERROR_PATH_NOT_FOUND;
  char block[16384];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ::ReadFile(file, block, sizeof block, &got, nullptr) != FALSE) && got > 0) bytes.append(block, got);
  ::CloseHandle(file);
  // False when a read failed part way; bytes may then hold only the start of the file.
  return ok;
}

bool WriteWhole(const std::wstring& path, const std::string& bytes) {
  // Exclusive access, and CREATE_ALWAYS truncates any existing content.
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != FALSE &&
            written == bytes.size();
  // The handle is closed even after a failed write, and a failed close also counts as failure.
  return ::CloseHandle(file) != FALSE && ok;
}

}  // namespace

bool KeepProfileCharacters(const std::wstring& file, const std::wstring& value) {
  if (FitsAnsiCodePage(value)) return true;
  std::string bytes;
  bool exists = false;
  if (!ReadWhole(file, bytes, exists)) return false;
  // A file with a byte-order mark is written in its own encoding already.
  if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
    return true;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
  std::wstring text;
  if (!bytes.empty()) {
    // The ANSI bytes are decoded with the ANSI code page. A missing or empty file gives empty
    // text, so the new file holds the byte-order mark alone.
    int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0) return false;
    text.resize(static_cast<size_t>(n));
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
  }
  // FF FE marks UTF-16 little-endian; a Windows wchar_t is two bytes in that order, so the text's
  // bytes are appended as they are.
  std::string unicode("\xFF\xFE", 2);
  unicode.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  return WriteWhole(file, unicode);
}

bool WriteProfileStringWhole(const std::wstring& file, const wchar_t* section, const wchar_t* key,
                             const std::wstring& value) {
  // The profile write is attempted whatever this returns; only the write's own result is returned.
  KeepProfileCharacters(file, value);
  return ::WritePrivateProfileStringW(section, key, value.c_str(), file.c_str()) != FALSE;
}

}  // namespace Utils
