// The publishers whose setup packages the installer runs: each pin names
// the signer's subject organisation and the SHA-256 of its public key
// (the DER of its SubjectPublicKeyInfo). The list is a build setting.
#pragma once

#include <string>
#include <vector>

struct PublisherPin {
  std::wstring organisation;  // exact, case-sensitive
  std::string spkiSha256;     // 64 lower-case hexadecimal digits
};

namespace PublisherPins {

// Reads "organisation|sha256;organisation|sha256..." (UTF-8). Entries are
// separated by ';' or a line break; blanks around either half are dropped,
// the digest may be written in either case. An entry without '|', with an
// empty organisation or with a digest that is not 64 hexadecimal digits
// makes the whole list invalid: `ok` is false and the result empty, so a
// mistyped pin can never widen what is trusted.
std::vector<PublisherPin> Parse(const std::string& text, bool* ok = nullptr);

// True when one pin has exactly this organisation and this key digest
// (digest compared without regard to case).
bool Matches(const std::vector<PublisherPin>& pins, const std::wstring& organisation, const std::string& spkiSha256);

// The list compiled into this build (QV_PUBLISHER_PINS).
const std::vector<PublisherPin>& BuiltIn();

}  // namespace PublisherPins
