/*
 * Reads a text line of any length from a stdio stream, appending 512-byte chunks from fgets until
 * one ends in a newline.
 */
#include "telemetry/core/StdioFile.h"

#include <cstring>

namespace telemetry_core {

bool ReadLine(FILE* file, std::string& line) {
  line.clear();
  char chunk[512];
  bool any = false;
  while (std::fgets(chunk, sizeof chunk, file)) {
    any = true;
    size_t n = std::strlen(chunk);
    if (n > 0 && chunk[n - 1] == '\n') {
      line.append(chunk, n - 1);
      return true;
    }
    line.append(chunk, n);
  }
  return any;
}

}  // namespace telemetry_core
