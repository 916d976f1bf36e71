// Shrinking pictures to the pixel size of a screen scale.
#include <gtest/gtest.h>

#include "ui/ImageResample.h"

using namespace SkinUI;

namespace {
// Builds a w × h picture filled with one colour. It is marked as having alpha whenever the top
// (alpha) byte is not 0xFF.
DecodedImage Filled(int w, int h, uint32_t argb) {
  DecodedImage img;
  img.width = w;
  img.height = h;
  img.pixels.assign((size_t)w * h, argb);
  img.hasAlpha = (argb >> 24) != 0xFF;
  return img;
}
// Channel 0 is the lowest byte (blue) and channel 3 is alpha.
uint32_t Channel(uint32_t p, int c) { return (p >> (8 * c)) & 0xFF; }
}  // namespace

TEST(ImageResample, EvenColourStaysExactAtEverySize) {
  // The weights of every new pixel, the edges included, add up to one.
  const struct {
    int sw, sh, dw, dh;
  } cases[] = {{4, 4, 3, 3}, {30, 28, 23, 21}, {2, 2, 1, 1}, {5, 1, 2, 1}, {1200, 2, 750, 1}, {7, 9, 7, 4}};
  for (const auto& c : cases) {
    DecodedImage out;
    ASSERT_TRUE(ShrinkImage(Filled(c.sw, c.sh, 0x80402010u), c.dw, c.dh, out)) << c.sw << "->" << c.dw;
    ASSERT_EQ(out.pixels.size(), (size_t)c.dw * c.dh);
    for (uint32_t p : out.pixels) ASSERT_EQ(p, 0x80402010u) << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh;
    // The fill's alpha is 0x80, so the result must still report alpha.
    EXPECT_TRUE(out.hasAlpha);
  }
}

TEST(ImageResample, HalfSizeIsTheMeanOfEachTwoByTwoBlock) {
  DecodedImage src;
  src.width = 4;
  src.height = 2;
  // Pixel i is opaque, with red i × 30, green 250 − 20i and blue i²; pixel 7, for example, is red
  // 210, green 110, blue 49.
  for (uint32_t i = 0; i < 8; ++i) src.pixels.push_back(0xFF000000u | (i * 30) << 16 | (250 - i * 20) << 8 | (i * i));
  DecodedImage out;
  ASSERT_TRUE(ShrinkImage(src, 2, 1, out));
  for (int x = 0; x < 2; ++x) {
    const uint32_t q[4] = {src.pixels[2 * x], src.pixels[2 * x + 1], src.pixels[4 + 2 * x], src.pixels[5 + 2 * x]};
    for (int c = 0; c < 4; ++c) {
      const uint32_t sum = Channel(q[0], c) + Channel(q[1], c) + Channel(q[2], c) + Channel(q[3], c);
      // Expected channels are the four-pixel mean with halves rounded up, as (sum + 2) / 4.
      EXPECT_EQ(Channel(out.pixels[x], c), (sum + 2) / 4) << "pixel " << x << " channel " << c;
    }
  }
}

TEST(ImageResample, EdgeOnAPixelBoundaryStaysCrispAndClearStaysClear) {
  // 8 -> 6: the edge after source pixel 4 falls on new pixel 3's boundary.
  DecodedImage src = Filled(8, 2, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.pixels[(size_t)y * 8 + x] = 0xFF1675FEu;
  DecodedImage out;
  ASSERT_TRUE(ShrinkImage(src, 6, 2, out));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(out.pixels[(size_t)y * 6 + x], x < 3 ? 0xFF1675FEu : 0u) << x << "," << y;

  // Between, a half-covered pixel: premultiplied, its colour never exceeds its alpha.
  DecodedImage stripes = Filled(3, 3, 0);
  // Fills indices 0, 2, 4, 6 and 8 of the 3 × 3 grid, a checkerboard whose colour bytes (C0, A0,
  // 80) never exceed its alpha of C0.
  for (int i = 0; i < 9; i += 2) stripes.pixels[(size_t)i] = 0xC0C0A080u;
  ASSERT_TRUE(ShrinkImage(stripes, 2, 2, out));
  for (uint32_t p : out.pixels)
    for (int c = 0; c < 3; ++c) EXPECT_LE(Channel(p, c), p >> 24);
}

TEST(ImageResample, RefusesGrowingAndEmptySizes) {
  DecodedImage out;
  const DecodedImage src = Filled(4, 4, 0xFFFFFFFFu);
  EXPECT_FALSE(ShrinkImage(src, 5, 4, out));
  EXPECT_FALSE(ShrinkImage(src, 4, 5, out));
  EXPECT_FALSE(ShrinkImage(src, 0, 2, out));
  EXPECT_FALSE(ShrinkImage(DecodedImage(), 1, 1, out));
  EXPECT_TRUE(out.pixels.empty());
}
