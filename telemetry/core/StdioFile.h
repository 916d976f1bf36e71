// The analytics files (staging file, journal) as stdio files: an owner that
// closes them, and line-by-line reading.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "utils/FileOpen.h"

namespace telemetry_core {

struct StdioFileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using StdioFile = std::unique_ptr<FILE, StdioFileCloser>;

// path in UTF-8 (any folder; the wide-character functions on Windows), mode as for fopen.
inline StdioFile OpenStdioFile(const std::string& path, const char* mode) {
  return StdioFile(Utils::OpenFile(path, mode));
}

// The next line without its '\n' (a '\r' before it stays). False at the end
// of the file when nothing was left to read; a last line without '\n' still
// counts. Text lines only: a NUL byte ends what is kept of its chunk.
bool ReadLine(FILE* file, std::string& line);

}  // namespace telemetry_core
