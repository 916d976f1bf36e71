#include "ui/ImageDecode.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_NO_FAILURE_STRINGS
#define STBI_MAX_DIMENSIONS 4096
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include "stb_image.h"
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace SkinUI {

namespace {
uint32_t Premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool& hasAlpha) {
  if (a < 255) {
    hasAlpha = true;
    r = (uint8_t)(r * a / 255);
    g = (uint8_t)(g * a / 255);
    b = (uint8_t)(b * a / 255);
  }
  return ((uint32_t)a << 24) | ((uint32_t)r << 16) | ((uint32_t)g << 8) | b;
}
// Every chunk of the PNG lies within the bytes given. The decoder trusts a
// chunk's length and would reserve memory for it before reading it.
bool PngChunksFit(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8) return false;
  for (int i = 0; i < 8; ++i)
    if (data[i] != kSignature[i]) return false;
  size_t pos = 8;
  while (pos + 12 <= size) {
    const uint32_t length =
        (uint32_t)data[pos] << 24 | (uint32_t)data[pos + 1] << 16 | (uint32_t)data[pos + 2] << 8 | data[pos + 3];
    if (length > size - pos - 12) return false;
    const uint8_t* type = data + pos + 4;
    if (type[0] == 'I' && type[1] == 'E' && type[2] == 'N' && type[3] == 'D') return true;
    // An empty data chunk carries nothing, and the decoder would copy it
    // from a buffer it has not made yet.
    if (length == 0 && type[0] == 'I' && type[1] == 'D' && type[2] == 'A' && type[3] == 'T') return false;
    pos += 12 + (size_t)length;
  }
  return pos == size;
}
}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, uint32_t mask, DecodedImage& out) {
  out = DecodedImage();
  if (!data || size == 0 || size > 0x7FFFFFFF || !PngChunksFit(data, size)) return false;
  int w = 0, h = 0, n = 0;
  // The header's size is checked before the decoder allocates anything.
  if (!stbi_info_from_memory(data, (int)size, &w, &h, &n) || w <= 0 || h <= 0 || w > kMaxImageSide ||
      h > kMaxImageSide || (long long)w * h > kMaxImagePixels)
    return false;
  stbi_uc* rgba = stbi_load_from_memory(data, (int)size, &w, &h, &n, 4);
  if (!rgba || w > kMaxImageSide || h > kMaxImageSide) {
    stbi_image_free(rgba);
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.resize((size_t)w * h);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const stbi_uc* px = rgba + i * 4;
    uint32_t v = Premultiply(px[0], px[1], px[2], px[3], out.hasAlpha);
    if (v == mask) {
      v = 0;
      out.hasAlpha = true;
    }
    out.pixels[i] = v;
  }
  stbi_image_free(rgba);
  return true;
}

DecodedImage SolidColorImage(uint32_t argb) {
  DecodedImage img;
  img.width = img.height = 1;
  img.pixels.push_back(Premultiply((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24, img.hasAlpha));
  return img;
}

}  // namespace SkinUI
