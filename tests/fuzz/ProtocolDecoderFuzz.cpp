// The setup package's and the uninstaller's console output, fed in chunks
// of any size and decoded with any code page.
#include <algorithm>
#include <cstdlib>

#include "install/ProtocolDecoder.h"
#include "tests/fuzz/FuzzInput.h"

namespace {
// Stand-in for the system conversion: Latin-1 for most code pages, a strict
// UTF-8 reader for 65001 that fails on bad input like the system does.
std::wstring Decode(const std::string& bytes, uint32_t codePage) {
  std::wstring out;
  if (codePage != 65001) {
    for (unsigned char c : bytes) out.push_back(static_cast<wchar_t>(c));
    return out;
  }
  for (size_t i = 0; i < bytes.size();) {
    unsigned char c = bytes[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= bytes.size() + (extra == 0)) return std::wstring();
    uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
      unsigned char d = bytes[i + k];
      if ((d & 0xC0) != 0x80) return std::wstring();
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(static_cast<wchar_t>(cp));
    i += extra + 1;
  }
  return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();
  const auto run = (mode & 1) ? ProtocolDecoder::Run::Uninstall : ProtocolDecoder::Run::Install;
  size_t reports = 0;
  ProtocolDecoder decoder(
      run,
      [&](int32_t, double, const std::wstring& text) {
        ++reports;
        // A value is never longer than the line it came from.
        if (text.size() > size) abort();
      },
      Decode);
  if (mode & 2) decoder.SetCodePage(65001);
  std::string bytes = in.Rest();
  // Chunk lengths come from the bytes themselves, so splits land anywhere,
  // inside lines and inside multibyte characters.
  size_t pos = 0;
  size_t step = (mode >> 2) + 1;
  while (pos < bytes.size()) {
    size_t n = std::min(step, bytes.size() - pos);
    int status = decoder.Feed(bytes.data() + pos, n);
    if (status != ProtocolDecoder::kNone && status != ProtocolDecoder::kSuccess && status != ProtocolDecoder::kFailed)
      abort();
    pos += n;
    step = (static_cast<unsigned char>(bytes[pos - 1]) % 61) + 1;
  }
  decoder.Finish();
  // Every report stems from at least one byte of input.
  if (reports > 2 * (bytes.size() + 1)) abort();
  return 0;
}
