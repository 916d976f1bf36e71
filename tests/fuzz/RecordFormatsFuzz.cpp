// The digest taken from the final address, and the values the installer
// writes into its records: time stamps, folders and reported paths.
#include <cstdlib>

#include "app/InstallRules.h"
#include "download/DigestRule.h"
#include "tests/fuzz/FuzzInput.h"

// Runs one input through the record helpers in a fixed order. Results are checked only where the
// test has a rule for them; the other calls must simply not fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  std::string digest = DigestRule::ExpectedDigest(in.Piece(2100));
  // Whatever address text of up to 2100 bytes produced it, a digest accepted as usable must be
  // exactly 32 characters long.
  if (DigestRule::IsUsable(digest) && digest.size() != 32) abort();

  const int y = in.Int(), mo = in.Int(), d = in.Int(), h = in.Int(), mi = in.Int(), s = in.Int();
  std::wstring stamp = App::FormatUpdateTime(y, mo, d, h, mi, s);
  // Six arbitrary 32-bit values must still give a stamp that is not empty and has at most 80
  // characters.
  if (stamp.empty() || stamp.size() > 80) abort();

  std::wstring folder = in.WidePiece(400);
  std::wstring other = in.WidePiece(400);
  App::JoinPath(folder, other);
  App::OldUninstallerFor(folder, other);
  App::CustomFolderFor(folder, in.Byte() & 1, other);
  App::IsFullFolderPath(folder);
  App::KeepsOldVersion(in.Byte() & 1, other);
  App::DriveOf(folder);
  App::ShouldOpenStartUrl(other);
  std::wstring line = App::WithoutLineEnd(other);
  if (!line.empty() && (line.back() == L'\r' || line.back() == L'\n')) abort();
  std::wstring trimmed = App::WithoutTrailingBackslash(folder);
  // Only results longer than three characters must lose a trailing backslash, so a three-character
  // folder such as "C:\" may keep its own.
  if (trimmed.size() > 3 && trimmed.back() == L'\\') abort();
  return 0;
}
