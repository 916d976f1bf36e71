// Scaling the skins' 96-DPI numbers and choosing the picture for a DPI.
#include <gtest/gtest.h>

#include "ui/DpiScale.h"
#include "ui/ImageDescriptor.h"

using namespace SkinUI;

// Each expected value is value × dpi / 96, rounded half away from zero: 1 at 144 gives 1.5 and so
// 2, 3 gives 4.5 and so 5, -3 gives -5, and 35 gives 52.5 and so 53, while 1 at 120 gives 1.25 and
// so 1.
TEST(DpiScale, NumbersScaleAndRoundHalfAwayFromZero) {
  const struct {
    int value, dpi, want;
  } cases[] = {
      {600, 96, 600},
      {600, 144, 900},
      {600, 192, 1200},
      {600, 120, 750},
      {400, 168, 700},
      {1, 144, 2},
      {1, 120, 1},
      {3, 144, 5},
      {-3, 144, -5},
      {0, 192, 0},
      {9999, 192, 19998},
      {35, 144, 53},
      {0x7FFFFFFF, 960, 0x3FFFFFFF},  // saturates, no overflow
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.want) << c.value << "@" << c.dpi;
  EXPECT_EQ(UnscaleForDpi(900, 144), 600);
  // Unscaling is value × 96 / dpi with the same rounding: 77 × 96 / 192 = 38.5, which gives 39. A
  // DPI of 0 returns the value unchanged.
  EXPECT_EQ(UnscaleForDpi(77, 192), 39);
  EXPECT_EQ(UnscaleForDpi(77, 0), 77);
  // Each coordinate scales on its own: 3 gives 4.5 and so 5, 15 gives 22.5 and so 23, and 17 gives
  // 25.5 and so 26.
  UiRect r = ScaleRectForDpi(MakeRect(0, 3, 15, 17), 144);
  EXPECT_EQ(r, MakeRect(0, 5, 23, 26));
}

// Any DPI up to 96 picks 100 percent and anything above picks 200, so 97 already asks for the 2x
// picture.
TEST(DpiScale, PictureScaleIsTheNearestNotBelow) {
  const struct {
    int dpi, percent;
  } cases[] = {{72, 100}, {96, 100}, {97, 200}, {120, 200}, {144, 200}, {192, 200}, {288, 200}};
  for (const auto& c : cases) EXPECT_EQ(PictureScalePercent(c.dpi), c.percent) << c.dpi;
  EXPECT_EQ(PictureVariantName(L"res\\mainWnd\\bg1.png", 100), L"res\\mainWnd\\bg1.png");
  // Only 200 percent changes the name; at 150 the plain picture is used.
  EXPECT_EQ(PictureVariantName(L"res\\mainWnd\\bg1.png", 150), L"res\\mainWnd\\bg1.png");
  // The dot in the directory name "a.b" is not taken as the extension, so "@2x" goes before ".png"
  // in the file name.
  EXPECT_EQ(PictureVariantName(L"res/a.b/000.png", 200), L"res/a.b/000@2x.png");
  // With no extension in the file name itself, the name is returned unchanged.
  EXPECT_EQ(PictureVariantName(L"res\\a.b\\noext", 200), L"res\\a.b\\noext");
}

// A 2x picture's corners are twice as wide as the destination's at 96 DPI.
TEST(DpiScale, NinePartsWithCornersOfTheirOwn) {
  // Source insets are 4 while destination insets are 2, so each piece maps a source region twice
  // the size of its destination region.
  auto pieces = NinePartPieces(MakeRect(0, 0, 520, 8), MakeRect(0, 0, 20, 20), MakeRect(2, 2, 2, 2),
                               MakeRect(4, 4, 4, 4), false, false, false);
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_EQ(pieces[0].dst, MakeRect(2, 2, 518, 6));  // middle
  EXPECT_EQ(pieces[0].src, MakeRect(4, 4, 16, 16));
  EXPECT_EQ(pieces[1].dst, MakeRect(0, 0, 2, 2));  // top-left corner
  EXPECT_EQ(pieces[1].src, MakeRect(0, 0, 4, 4));
}
