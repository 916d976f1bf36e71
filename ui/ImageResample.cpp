#include "ui/ImageResample.h"

#include <cstdint>
#include <vector>

namespace SkinUI {

namespace {

// How much of source pixel i lies under destination pixel d, for n source
// pixels spread over m destination pixels: in units of 1/m of a source
// pixel, so the weights of one destination pixel add up to n.
struct Span {
  int first;                // first source pixel
  std::vector<uint32_t> w;  // weights of first, first + 1, ...
};

std::vector<Span> Spans(int n, int m) {
  std::vector<Span> spans((size_t)m);
  for (int d = 0; d < m; ++d) {
    // Destination pixel d covers [d * n, (d + 1) * n) in units of 1/m.
    const int64_t lo = (int64_t)d * n, hi = lo + n;
    Span& s = spans[(size_t)d];
    s.first = (int)(lo / m);
    for (int64_t i = s.first; i < n && i * m < hi; ++i) {
      const int64_t a = i * m > lo ? i * m : lo;
      const int64_t b = (i + 1) * m < hi ? (i + 1) * m : hi;
      s.w.push_back((uint32_t)(b - a));
    }
  }
  return spans;
}

}  // namespace

bool ShrinkImage(const DecodedImage& src, int width, int height, DecodedImage& out) {
  out = DecodedImage();
  if (width <= 0 || height <= 0 || width > src.width || height > src.height ||
      src.pixels.size() != (size_t)src.width * src.height)
    return false;
  const std::vector<Span> xs = Spans(src.width, width), ys = Spans(src.height, height);
  // Across first: each channel of a row kept 8 bits above the point, so the
  // pass down the columns rounds only once.
  std::vector<uint32_t> rows((size_t)width * src.height * 4);
  for (int y = 0; y < src.height; ++y) {
    const uint32_t* in = src.pixels.data() + (size_t)y * src.width;
    uint32_t* acc = rows.data() + (size_t)y * width * 4;
    for (int x = 0; x < width; ++x) {
      const Span& s = xs[(size_t)x];
      uint64_t sum[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < s.w.size(); ++k) {
        const uint32_t p = in[s.first + k];
        for (int c = 0; c < 4; ++c) sum[c] += (uint64_t)((p >> (8 * c)) & 0xFF) * s.w[k];
      }
      for (int c = 0; c < 4; ++c) acc[x * 4 + c] = (uint32_t)((sum[c] * 256 + src.width / 2) / src.width);
    }
  }
  out.width = width;
  out.height = height;
  out.hasAlpha = src.hasAlpha;
  out.pixels.resize((size_t)width * height);
  const uint64_t whole = (uint64_t)src.height * 256;
  for (int y = 0; y < height; ++y) {
    const Span& s = ys[(size_t)y];
    for (int x = 0; x < width; ++x) {
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c) {
        uint64_t sum = 0;
        for (size_t k = 0; k < s.w.size(); ++k)
          sum += (uint64_t)rows[((size_t)(s.first + k) * width + x) * 4 + c] * s.w[k];
        uint32_t ch = (uint32_t)((sum + whole / 2) / whole);
        v |= (ch > 255 ? 255u : ch) << (8 * c);
      }
      out.pixels[(size_t)y * width + x] = v;
    }
  }
  return true;
}

}  // namespace SkinUI
