/*
 * Writes and reads the line-based progress record for a ranged download. Format emits the header,
 * length, url and one line per range. Parse overwrites out only when every line is complete and
 * well formed, and the ranges run back to back from byte 0 up to the length.
 */
#include "download/RangeRecord.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kHeader = "quelvox-ranges 1";

// Skips spaces, then needs a digit, so a sign is refused. An overflowing number sets errno and
// fails. On success p is left just past the number.
bool ReadNumber(const char*& p, int64_t& value) {
  while (*p == ' ') ++p;
  if (*p < '0' || *p > '9') return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(p, &end, 10);
  if (errno != 0 || end == p) return false;
  value = v;
  p = end;
  return true;
}

}  // namespace

std::string RangeRecord::Format() const {
  std::string text = kHeader;
  char line[128];
  std::snprintf(line, sizeof line, "\nlength %" PRId64 "\nurl ", length);
  text += line;
  text += url;
  for (const Range& r : ranges) {
    std::snprintf(line, sizeof line, "\nrange %" PRId64 " %" PRId64 " %" PRId64, r.start, r.last, r.next);
    text += line;
  }
  text += '\n';
  return text;
}

bool RangeRecord::Parse(const std::string& text, RangeRecord& out) {
  RangeRecord record;
  size_t at = 0;
  int line = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // Empty text skips the loop and then fails below, because fewer than four lines were read.
    if (end == std::string::npos) return false;  // cut off: the last line is incomplete
    std::string content = text.substr(at, end - at);
    at = end + 1;
    const char* p = content.c_str();
    if (line == 0) {
      if (content != kHeader) return false;
    } else if (line == 1) {
      if (std::strncmp(p, "length ", 7) != 0) return false;
      p += 7;
      if (!ReadNumber(p, record.length) || *p) return false;
    } else if (line == 2) {
      if (std::strncmp(p, "url ", 4) != 0) return false;
      record.url = content.substr(4);
    } else {
      if (std::strncmp(p, "range ", 6) != 0) return false;
      p += 6;
      Range r;
      if (!ReadNumber(p, r.start) || !ReadNumber(p, r.last) || !ReadNumber(p, r.next) || *p) return false;
      record.ranges.push_back(r);
    }
    ++line;
  }
  // Four lines is the header, length and url plus at least one range.
  if (line < 4 || record.length <= 0 || record.url.empty()) return false;
  int64_t expect = 0;
  for (const Range& r : record.ranges) {
    // With length 100, the ranges "0 49 20" and "50 99 100" move expect from 0 to 50 to 100. A
    // next of last+1 marks a finished range.
    if (r.start != expect || r.last < r.start || r.next < r.start || r.next > r.last + 1) return false;
    expect = r.last + 1;
  }
  if (expect != record.length) return false;
  out = record;
  return true;
}
