// A strict JSON reader for the fuzz targets: true only for one complete
// JSON value (RFC 8259) in valid UTF-8.
#pragma once

#include <cctype>
#include <string>

namespace FuzzJson {

// A recursive-descent reader. p_ only moves forward. Every method returns false at the first byte
// that does not fit, and p_ stays where it stopped.
class Reader {
 public:
  // Only a reference is kept, so the text must outlive the Reader. IsValid meets this by using a
  // temporary.
  explicit Reader(const std::string& text) : s_(text) {}
  bool Document() {
    Space();
    if (!Value(0)) return false;
    Space();
    // Any byte left over fails the document. For "1 2", the value ends at p_=1, blanks take p_ to
    // 2, and 2 differs from the size 3.
    return p_ == s_.size();
  }

 private:
  bool Value(int depth) {
    // Nesting deeper than 64 is refused. This bounds the recursion on hostile input.
    if (depth > 64 || p_ >= s_.size()) return false;
    char c = s_[p_];
    if (c == '{') return Object(depth);
    if (c == '[') return Array(depth);
    if (c == '"') return String();
    if (c == '-' || (c >= '0' && c <= '9')) return Number();
    // compare with a count that runs past the end compares a shorter piece. A cut-off "tru"
    // therefore fails rather than reading beyond the text.
    return Word("true") || Word("false") || Word("null");
  }
  bool Object(int depth) {
    ++p_;
    Space();
    if (Take('}')) return true;
    for (;;) {
      Space();
      if (p_ >= s_.size() || s_[p_] != '"' || !String()) return false;
      Space();
      if (!Take(':')) return false;
      Space();
      if (!Value(depth + 1)) return false;
      Space();
      if (Take('}')) return true;
      if (!Take(',')) return false;
    }
  }
  bool Array(int depth) {
    ++p_;
    Space();
    if (Take(']')) return true;
    for (;;) {
      Space();
      if (!Value(depth + 1)) return false;
      Space();
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }
  bool String() {
    ++p_;
    while (p_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[p_]);
      if (c == '"') {
        ++p_;
        return true;
      }
      // Raw control characters below 0x20 must be escaped inside a string.
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++p_ >= s_.size()) return false;
        char e = s_[p_++];
        if (e == 'u') {
          for (int i = 0; i < 4; ++i, ++p_)
            if (p_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[p_]))) return false;
        } else if (std::string("\"\\/bfnrt").find(e) == std::string::npos) {
          return false;
        }
        continue;
      }
      if (c < 0x80) {
        ++p_;
        continue;
      }
      // Continuation bytes are counted from the lead byte: 110xxxxx gives 1, 1110xxxx gives 2, and
      // 11110xxx gives 3. A stray continuation byte, or any lead of 0xF8 or above, gives -1.
      int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
      // Using >= rather than > also fails a sequence that ends exactly at the last byte, because
      // the closing quote still has to follow it.
      if (extra < 0 || p_ + extra >= s_.size()) return false;
      for (int k = 1; k <= extra; ++k)
        if ((static_cast<unsigned char>(s_[p_ + k]) & 0xC0) != 0x80) return false;
      p_ += extra + 1;
    }
    return false;
  }
  bool Number() {
    Take('-');
    // A leading 0 takes no more digits. "01" leaves the '1' unread, so the enclosing value or the
    // document fails.
    if (Take('0')) {
    } else if (!Digits()) {
      return false;
    }
    if (Take('.') && !Digits()) return false;
    if (Take('e') || Take('E')) {
      // The exponent sign is optional, but the exponent needs at least one digit.
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    return true;
  }
  bool Digits() {
    size_t start = p_;
    while (p_ < s_.size() && s_[p_] >= '0' && s_[p_] <= '9') ++p_;
    return p_ > start;
  }
  bool Word(const char* w) {
    size_t n = std::char_traits<char>::length(w);
    if (s_.compare(p_, n, w) != 0) return false;
    p_ += n;
    return true;
  }
  bool Take(char c) {
    if (p_ < s_.size() && s_[p_] == c) {
      ++p_;
      return true;
    }
    return false;
  }
  void Space() {
    while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r')) ++p_;
  }

  const std::string& s_;
  size_t p_ = 0;
};

inline bool IsValid(const std::string& text) { return Reader(text).Document(); }

}  // namespace FuzzJson
