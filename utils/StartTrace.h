// Timestamps of the way from the process's creation to the first painted
// window, for measuring the start. Nothing is written unless the
// environment variable QV_START_TRACE names a file: each mark then appends
// "<milliseconds since the process was created> <phase>" to it.
#pragma once

namespace Utils {

void StartMark(const char* phase);

}  // namespace Utils
