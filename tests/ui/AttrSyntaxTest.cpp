// Attribute value syntax and the image attribute mini-language.
#include <gtest/gtest.h>

#include "ui/AttrSyntax.h"
#include "ui/ImageDescriptor.h"

using namespace SkinUI;

// As asserted here, ParseLong skips leading spaces, reads an optional sign and the digits after
// it, and stops at the first other character; text with no leading digits, or empty text, gives 0.
TEST(AttrSyntax, IntegersListsAndRects) {
  EXPECT_EQ(ParseLong(L"  -12abc"), -12);
  EXPECT_EQ(ParseLong(L""), 0);
  EXPECT_EQ(ParseLong(L"x1"), 0);
  // ParseRect reads up to four numbers, and any single non-digit character separates them; numbers
  // that are missing stay 0, so "7" gives (7,0,0,0) without reading past the string's end.
  EXPECT_EQ(ParseRect(L"1,2,3,4"), MakeRect(1, 2, 3, 4));
  EXPECT_EQ(ParseRect(L"1;2 3x4"), MakeRect(1, 2, 3, 4));  // any single separator
  EXPECT_EQ(ParseRect(L"5,6"), MakeRect(5, 6, 0, 0));      // missing numbers are 0
  EXPECT_EQ(ParseRect(L"7"), MakeRect(7, 0, 0, 0));        // never reads past the end
  UiSize s = ParseSize(L"600,400");
  EXPECT_EQ(s.cx, 600);
  EXPECT_EQ(s.cy, 400);
}

TEST(AttrSyntax, BooleansAndColours) {
  // ParseBool is true only for the exact lowercase "true", so "True" and "1" are false, while
  // ParseBoolNotFalse is false only for the exact "false", so "False" and "no" count as true.
  EXPECT_TRUE(ParseBool(L"true"));
  EXPECT_FALSE(ParseBool(L"True"));
  EXPECT_FALSE(ParseBool(L"1"));
  EXPECT_TRUE(ParseBoolNotFalse(L"False"));
  EXPECT_TRUE(ParseBoolNotFalse(L"no"));
  EXPECT_FALSE(ParseBoolNotFalse(L"false"));
  // ParseColor accepts a "#" prefix, a "0x" prefix or no prefix at all, after leading spaces; it
  // reads hex digits up to the first non-hex character, so "#12zz" gives 0x12. A six-digit value
  // keeps no alpha, giving 0xFF0000.
  EXPECT_EQ(ParseColor(L"#FF1890FF"), 0xFF1890FFu);
  EXPECT_EQ(ParseColor(L"0xFF1890FF"), 0xFF1890FFu);
  EXPECT_EQ(ParseColor(L"FF1890FF"), 0xFF1890FFu);
  EXPECT_EQ(ParseColor(L"  #00000000"), 0u);
  EXPECT_EQ(ParseColor(L"#12zz"), 0x12u);
  EXPECT_TRUE(EqualsNoCase(L"verticallayout", L"VerticalLayout"));
}

TEST(ImageDescriptor, PlainNameAndPairs) {
  // Text with no key='value' pairs is taken whole as the file name, with fade 255 and mask 0 as
  // the defaults.
  ImageDescriptor plain = ParseImageDescriptor(L"res\\mainWnd\\bg1.png");
  EXPECT_EQ(plain.file, L"res\\mainWnd\\bg1.png");
  EXPECT_EQ(plain.fade, 255);
  EXPECT_EQ(plain.mask, 0u);

  ImageDescriptor s = ParseImageDescriptor(
      L"file='res\\mainWnd\\installPrg2.png'  corner='2,2,2,2' mask='#FF0000' fade='128' hole='true' "
      L"xtiled='true' ytiled='false' dest='84,2,100,18' source='1,1,5,5' unknown='x'");
  EXPECT_EQ(s.file, L"res\\mainWnd\\installPrg2.png");
  EXPECT_EQ(s.corner, MakeRect(2, 2, 2, 2));
  EXPECT_EQ(s.mask, 0xFF0000u);
  EXPECT_EQ(s.fade, 128);
  EXPECT_TRUE(s.hole);
  EXPECT_TRUE(s.xtiled);
  EXPECT_FALSE(s.ytiled);
  EXPECT_EQ(s.dest, MakeRect(84, 2, 100, 18));
  EXPECT_EQ(s.source, MakeRect(1, 1, 5, 5));

  // A color pair marks the descriptor with the resource type "*COLOR*" and keeps the colour text
  // in file in place of a path.
  ImageDescriptor c = ParseImageDescriptor(L"color='#FF00FF00'");
  EXPECT_EQ(c.resType, L"*COLOR*");
  EXPECT_EQ(c.file, L"#FF00FF00");
}

TEST(ImageDescriptor, TabOrEndAfterValueEndsTheList) {
  // After a closing quote, only a space lets the list go on. A tab, or the 'x' after fade='9',
  // ends parsing there, so the dest that follows keeps its zero rectangle.
  ImageDescriptor s = ParseImageDescriptor(L"file='a.png'\tdest='1,2,3,4'");
  EXPECT_EQ(s.file, L"a.png");
  EXPECT_EQ(s.dest, MakeRect(0, 0, 0, 0));
  ImageDescriptor t = ParseImageDescriptor(L"file='a.png' fade='9'x dest='1,2,3,4'");
  EXPECT_EQ(t.fade, 9);
  EXPECT_EQ(t.dest, MakeRect(0, 0, 0, 0));
  // The empty file value is skipped, so file keeps the whole text, as it does for a plain name,
  // while the later fade pair is still applied.
  ImageDescriptor e = ParseImageDescriptor(L"file='' fade='7'");
  EXPECT_EQ(e.file, L"file='' fade='7'");  // an empty value is ignored
  EXPECT_EQ(e.fade, 7);
}

TEST(ImageDescriptor, DestinationRelativeAndClipped) {
  UiRect button = MakeRect(489, 361, 589, 381);  // 100 by 20
  // dest is an offset from the control's top-left and is clipped to the control: 489+84=573,
  // 361+2=363, 489+100=589, 361+18=379. For the 90-wide control, the right edge 84+100 is cut to
  // 90.
  EXPECT_EQ(ImageDestination(button, MakeRect(84, 2, 100, 18)), MakeRect(573, 363, 589, 379));
  UiRect narrow = MakeRect(0, 0, 90, 20);
  EXPECT_EQ(ImageDestination(narrow, MakeRect(84, 2, 100, 18)), MakeRect(84, 2, 90, 18));
  // An empty dest gives the whole control.
  EXPECT_EQ(ImageDestination(button, UiRect()), button);
  // Extreme offsets neither overflow nor give a rectangle too wide for an int.
  UiRect far = ImageDestination(button, MakeRect(-2147483647, -5, 2147483647, 2147483647));
  // The huge negative left offset saturates at -(1<<30) rather than overflowing, the top comes to
  // 361-5=356, and the right and bottom are clipped to the control's 589 and 381. The width
  // therefore stays positive.
  EXPECT_EQ(far, MakeRect(-(1 << 30), 356, 589, 381));
  EXPECT_GT(far.Width(), 0);
  // With the control at (-10,-10,0,0), every offset lands below -(1<<30) and is clamped there,
  // except the bottom: -10 + -1 = -11.
  far = ImageDestination(MakeRect(-10, -10, 0, 0), MakeRect(-2147483647, -2147483647, -2147483647, -1));
  EXPECT_EQ(far, MakeRect(-(1 << 30), -(1 << 30), -(1 << 30), -11));
}

// Pieces come in this order: the middle first, then the four corners from index 1 (index 1 is
// top-left, and index 4 takes the source's bottom-right 8..10), then the edges from index 5. The
// middle runs from 2 to 520-2=518 across and from 2 to 8-2=6 down.
TEST(ImageDescriptor, NinePartGeometry) {
  // 10x10 picture with 2-pixel corners into a 520x8 bar.
  auto pieces =
      NinePartPieces(MakeRect(0, 0, 520, 8), MakeRect(0, 0, 10, 10), MakeRect(2, 2, 2, 2), false, false, false);
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_EQ(pieces[0].dst, MakeRect(2, 2, 518, 6));  // middle, stretched
  EXPECT_EQ(pieces[0].src, MakeRect(2, 2, 8, 8));
  EXPECT_EQ(pieces[1].dst, MakeRect(0, 0, 2, 2));  // top-left corner at its size
  EXPECT_EQ(pieces[4].src, MakeRect(8, 8, 10, 10));
  EXPECT_EQ(pieces[5].dst, MakeRect(2, 0, 518, 2));  // top edge scaled horizontally
  // With hole set, the middle piece is left out, which leaves the 4 corners and 4 edges.
  auto holed = NinePartPieces(MakeRect(0, 0, 20, 20), MakeRect(0, 0, 10, 10), MakeRect(2, 2, 2, 2), true, false, false);
  EXPECT_EQ(holed.size(), 8u);
  // Tiled middle: 6-wide source repeated over 16 columns, the last copy cut.
  auto tiled = NinePartPieces(MakeRect(0, 0, 20, 10), MakeRect(0, 0, 10, 10), MakeRect(2, 2, 2, 2), false, true, false);
  EXPECT_EQ(tiled[0].dst, MakeRect(2, 2, 8, 8));
  EXPECT_EQ(tiled[1].dst, MakeRect(8, 2, 14, 8));
  EXPECT_EQ(tiled[2].dst, MakeRect(14, 2, 18, 8));
  EXPECT_EQ(tiled[2].src, MakeRect(2, 2, 6, 8));
  // A one-pixel source tiled over a huge control is stretched instead of
  // cut into millions of pieces; corner widths near the int limits saturate.
  auto huge = NinePartPieces(MakeRect(0, 0, 1 << 30, 1 << 30), MakeRect(0, 0, 1, 1), UiRect(), false, true, true);
  ASSERT_EQ(huge.size(), 1u);
  EXPECT_EQ(huge[0].dst, MakeRect(0, 0, 1 << 30, 1 << 30));
  // The corners here are far larger than the picture and the control, and of mixed sign; only a
  // bounded count of pieces is checked.
  auto wild = NinePartPieces(MakeRect(-5, -5, 2147483000, 10), MakeRect(0, 0, 10, 10),
                             MakeRect(2147483000, 2147483000, -2147483000, 1), false, false, false);
  EXPECT_LE(wild.size(), 9u);
}
