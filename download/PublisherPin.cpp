/*
 * Turns the build's pin text into PublisherPin entries and matches a signer against them. Parse
 * splits and trims each entry, converts the organisation from UTF-8 and lower-cases the digest.
 * Matches compares an organisation and key digest with each pin.
 */
#include "download/PublisherPin.h"

#include <cstdint>

#include "download/BuiltInPins.h"

namespace PublisherPins {

namespace {

std::string Trim(const std::string& s) {
  size_t begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::string();
  size_t end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

bool IsHexDigest(std::string& digest) {
  if (digest.size() != 64) return false;
  for (char& c : digest) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// UTF-8 to UTF-16; false on a malformed sequence.
bool Utf8ToWide(const std::string& in, std::wstring& out) {
  out.clear();
  for (size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    uint32_t cp;
    size_t n;
    if (c < 0x80)
      cp = c, n = 1;
    else if ((c & 0xE0) == 0xC0)
      cp = c & 0x1F, n = 2;
    else if ((c & 0xF0) == 0xE0)
      cp = c & 0x0F, n = 3;
    else if ((c & 0xF8) == 0xF0)
      cp = c & 0x07, n = 4;
    else
      return false;
    if (i + n > in.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(in[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogate code points and values past U+10FFFF are refused.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    // Where wchar_t is 16 bits, a code point above U+FFFF becomes a pair: U+1F600 less 0x10000 is
    // 0xF600, giving 0xD83D then 0xDE00.
    if (cp >= 0x10000 && sizeof(wchar_t) == 2) {
      cp -= 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<wchar_t>(cp));
    }
    i += n;
  }
  return true;
}

}  // namespace

std::vector<PublisherPin> Parse(const std::string& text, bool* ok) {
  std::vector<PublisherPin> pins;
  if (ok) *ok = false;
  size_t at = 0;
  // Using <= lets the last entry, with no separator after it, be read; the loop ends once at
  // passes the end.
  while (at <= text.size()) {
    size_t end = text.find_first_of(";\n", at);
    if (end == std::string::npos) end = text.size();
    std::string entry = Trim(text.substr(at, end - at));
    at = end + 1;
    if (entry.empty()) continue;
    // The last '|' splits the entry, so the organisation may itself hold a '|'.
    size_t bar = entry.rfind('|');
    if (bar == std::string::npos) return {};
    PublisherPin pin;
    std::string digest = Trim(entry.substr(bar + 1));
    if (!Utf8ToWide(Trim(entry.substr(0, bar)), pin.organisation) || pin.organisation.empty()) return {};
    if (!IsHexDigest(digest)) return {};
    pin.spkiSha256 = digest;
    pins.push_back(std::move(pin));
  }
  if (ok) *ok = !pins.empty();
  return pins;
}

bool Matches(const std::vector<PublisherPin>& pins, const std::wstring& organisation, const std::string& spkiSha256) {
  std::string digest = spkiSha256;
  // IsHexDigest lower-cases the copy as it checks it. An empty or malformed digest, as from a file
  // with no signer found, matches no pin.
  if (!IsHexDigest(digest)) return false;
  for (const PublisherPin& pin : pins)
    if (pin.organisation == organisation && pin.spkiSha256 == digest) return true;
  return false;
}

const std::vector<PublisherPin>& BuiltIn() {
  // Parsed once, on first use. Malformed text leaves the list empty, so nothing matches.
  static const std::vector<PublisherPin> pins = Parse(QV_PUBLISHER_PINS_TEXT);
  return pins;
}

}  // namespace PublisherPins
