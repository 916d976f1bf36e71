// Skin pictures: only the format the skins use is decoded, within bounded
// dimensions, whatever the bytes claim to be.
#include <cstdlib>

#include "tests/fuzz/FuzzInput.h"
#include "ui/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint32_t mask = static_cast<uint32_t>(in.Int());
  SkinUI::DecodedImage image;
  if (SkinUI::DecodeImage(in.Here(), in.Remaining(), mask, image)) {
    if (image.width <= 0 || image.height <= 0) abort();
    if (image.width > SkinUI::kMaxImageSide || image.height > SkinUI::kMaxImageSide) abort();
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) abort();
  }
  return 0;
}
