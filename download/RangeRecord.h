// The progress record of a download written in ranges into one file: the
// address and length it belongs to and, per range, how far the file holds
// it. Kept beside the file and rewritten after the data it describes, so a
// retry or a later installer run resumes each range. Pure text logic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RangeRecord {
  struct Range {
    int64_t start = 0;  // first byte
    int64_t last = 0;   // last byte, inclusive
    int64_t next = 0;   // first byte the file does not hold yet
  };

  std::string url;  // the final address
  int64_t length = 0;
  std::vector<Range> ranges;

  // "quelvox-ranges 1", "length <n>", "url <address>", one "range <start>
  // <last> <next>" line per range.
  std::string Format() const;
  // False for anything but a whole, consistent record (ranges in order,
  // adjoining, covering the length, each next within its range).
  static bool Parse(const std::string& text, RangeRecord& out);
};
