/*
 * Steps a frame index through a sequence that wraps around or runs back and forth, and builds
 * frame picture names from a printf-style pattern. Tick reports the index to show and then moves
 * it by one in the current direction. FormatFrameName fills in only the first integer conversion
 * and copies everything else.
 */
#include "ui/SequenceFrames.h"

#include <cwchar>

namespace SkinUI {

bool SequenceFrames::Tick(int* frame, bool* stop) {
  *stop = false;
  // Moving forward past the last frame either turns round or wraps. With count = 3 and round set,
  // the frames shown are 0, 1, 2, 1, 0, 1, 2, ... Without round they are 0, 1, 2, 0, ... When loop
  // is off, the wrap stops the sequence instead.
  if (forward && index > count - 1) {
    if (round) {
      forward = false;
      // The turn restarts at count - 2, so the last frame is not shown twice.
      index = count - 2;
    } else {
      index = 0;
      if (!loop) {
        *stop = true;
        return false;
      }
    }
  }
  // Reaching frame 0 while going back turns forward again. Without loop the sequence ends there,
  // and the next tick stops it.
  if (!forward && index == 0) {
    if (round) forward = true;
    index = 0;
    if (!loop) {
      *stop = true;
      return false;
    }
  }
  *frame = index;
  index += forward ? 1 : -1;
  return true;
}

std::wstring FormatFrameName(const std::wstring& pattern, int frame) {
  std::wstring out;
  bool used = false;
  size_t i = 0;
  while (i < pattern.size()) {
    wchar_t c = pattern[i];
    if (c != L'%') {
      out.push_back(c);
      ++i;
      continue;
    }
    // A doubled percent sign yields one literal percent sign.
    if (i + 1 < pattern.size() && pattern[i + 1] == L'%') {
      out.push_back(L'%');
      i += 2;
      continue;
    }
    // %[flags][width][.precision]conv
    size_t j = i + 1;
    while (j < pattern.size() && std::wcschr(L"-+ 0#", pattern[j])) ++j;
    size_t digits = 0;
    // Width and precision are scanned up to three digits each. For "%1234d", the scan stops at
    // '4', no conversion letter follows, and the '%' is copied as written.
    while (j < pattern.size() && pattern[j] >= L'0' && pattern[j] <= L'9' && digits < 3) {
      ++j;
      ++digits;
    }
    if (j < pattern.size() && pattern[j] == L'.') {
      ++j;
      digits = 0;
      while (j < pattern.size() && pattern[j] >= L'0' && pattern[j] <= L'9' && digits < 3) {
        ++j;
        ++digits;
      }
    }
    // Only the first integer conversion is filled, so swprintf always receives a format with
    // exactly one int argument.
    if (!used && j < pattern.size() && std::wcschr(L"diuxXo", pattern[j])) {
      std::wstring spec = pattern.substr(i, j - i + 1);
      wchar_t buf[512];
      int n = std::swprintf(buf, 512, spec.c_str(), frame);
      // If the result does not fit in the buffer (a width of 999, for example), swprintf returns a
      // negative value and nothing is appended.
      if (n > 0) out.append(buf, (size_t)n);
      used = true;
      i = j + 1;
      continue;
    }
    out.push_back(c);  // not a conversion we fill: kept literally
    ++i;
  }
  // The name is cut to 259 characters.
  if (out.size() > 259) out.resize(259);
  return out;
}

}  // namespace SkinUI
