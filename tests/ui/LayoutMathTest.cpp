// Layout arithmetic against the worked examples.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ui/LayoutMath.h"

using namespace SkinUI;

namespace {
// A test item whose fixed sizes, limits and padding come straight from its fields. A fixed size of
// 0 leaves it adjustable. EstimateSize reports naturalH as its height only when fh is 0 and
// naturalH is not negative.
struct Box : LayoutItem {
  int fw = 0, fh = 0, minW = 0, minH = 0, maxW = 9999, maxH = 9999;
  UiRect pad;
  int naturalH = -1;  // a label-like height reported when not fixed
  int GetFixedWidth() const override { return fw; }
  int GetFixedHeight() const override { return fh; }
  int GetMinWidth() const override { return minW; }
  int GetMinHeight() const override { return minH; }
  int GetMaxWidth() const override { return maxW; }
  int GetMaxHeight() const override { return maxH; }
  UiRect GetPadding() const override { return pad; }
  UiSize EstimateSize(UiSize) override { return UiSize{fw, fh ? fh : (naturalH >= 0 ? naturalH : 0)}; }
};

// Owns the boxes and keeps raw pointers to them in items, in the same order, for the layout
// functions. Add returns the new box so a test can set its limits.
struct Boxes {
  std::vector<std::unique_ptr<Box>> own;
  std::vector<LayoutItem*> items;
  Box& Add(int fw, int fh) {
    own.emplace_back(new Box());
    own.back()->fw = fw;
    own.back()->fh = fh;
    items.push_back(own.back().get());
    return *own.back();
  }
};
}  // namespace

TEST(LayoutMath, VerticalSharesTheRestAndLastTakesRemainder) {
  Boxes b;
  b.Add(0, 30);
  b.Add(0, 30);
  b.Add(0, 0);
  b.Add(0, 0);
  // The two fixed 30s leave 40, split 20 and 20: 60..80 and 80..100.
  auto r = LayoutVertical(b.items, MakeRect(0, 0, 50, 100), 0, kAlignStart);
  EXPECT_EQ(r[2], MakeRect(0, 60, 50, 80));
  EXPECT_EQ(r[3], MakeRect(0, 80, 50, 100));
  b.own[1]->fh = 31;
  // With 31 only 39 remain. The third box gets 19, and the last takes the remaining 20 instead of
  // rounding.
  r = LayoutVertical(b.items, MakeRect(0, 0, 50, 100), 0, kAlignStart);
  EXPECT_EQ(r[2].Height(), 19);
  EXPECT_EQ(r[3].Height(), 20);
}

TEST(LayoutMath, OversizedFixedChildrenRunPastTheEnd) {
  Boxes b;
  b.Add(0, 80);
  b.Add(0, 0);
  b.Add(0, 80);
  // The fixed heights total 160 in a 100-high box. They keep their size, the adjustable child gets
  // 0, and the last runs past the bottom to 160.
  auto r = LayoutVertical(b.items, MakeRect(0, 0, 10, 100), 0, kAlignStart);
  EXPECT_EQ(r[0].Height(), 80);
  EXPECT_EQ(r[1].Height(), 0);
  EXPECT_EQ(r[2], MakeRect(0, 80, 10, 160));
}

TEST(LayoutMath, TitleBarOfTheMainWindow) {
  Boxes b;
  for (int w : {10, 200, 0, 10, 72, 14}) b.Add(w, 0);
  // The fixed widths total 306, so the one adjustable child gets 600 − 306 = 294, from 210 to 504.
  auto r = LayoutHorizontal(b.items, MakeRect(0, 0, 600, 45), 0, kAlignStart);
  const int xs[] = {0, 10, 210, 504, 514, 586, 600};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(r[i], MakeRect(xs[i], 0, xs[i + 1], 45)) << i;
  // The 72-wide column: 12-high spacer, 24-high group, adjustable rest.
  Boxes col;
  col.Add(0, 12);
  col.Add(0, 24);
  col.Add(0, 0);
  // The column is 45 high, 12 + 24 are fixed, and the adjustable rest gets 9.
  auto c = LayoutVertical(col.items, r[4], 0, kAlignStart);
  EXPECT_EQ(c[1], MakeRect(514, 12, 586, 36));
  EXPECT_EQ(c[2].Height(), 9);
  Boxes grp;
  grp.Add(24, 24);
  grp.Add(24, 0);
  grp.Add(24, 24);
  // The 72-wide group has two fixed 24s, so the adjustable middle gets the remaining 24
  // (538..562).
  auto g = LayoutHorizontal(grp.items, c[1], 0, kAlignStart);
  EXPECT_EQ(g[0], MakeRect(514, 12, 538, 36));
  EXPECT_EQ(g[2], MakeRect(562, 12, 586, 36));
}

TEST(LayoutMath, PromptTitleBarWithPaddedLabel) {
  Boxes b;
  Box& label = b.Add(0, 0);
  label.pad = MakeRect(10, 0, 0, 0);
  b.Add(0, 0);
  b.Add(24, 0);
  b.Add(12, 0);
  // The fixed 24 + 12 leave 324 for the two adjustable boxes. The label's left padding of 10 comes
  // out of that first, leaving 314, so each box is 157 wide and the label starts at 10.
  auto r = LayoutHorizontal(b.items, MakeRect(0, 0, 360, 30), 0, kAlignStart);
  EXPECT_EQ(r[0], MakeRect(10, 0, 167, 30));
  EXPECT_EQ(r[1], MakeRect(167, 0, 324, 30));
  EXPECT_EQ(r[2], MakeRect(324, 0, 348, 30));
  EXPECT_EQ(r[3], MakeRect(348, 0, 360, 30));
}

TEST(LayoutMath, NaturalHeightsAlignmentPaddingAndInvisible) {
  Boxes b;
  Box& label = b.Add(0, 0);
  label.naturalH = 27;  // line height 19 + 8
  b.Add(0, 0);
  // The child padding of 5 goes between the label's natural 27 and the second child, which starts
  // at 32 and fills to the bottom.
  auto r = LayoutVertical(b.items, MakeRect(0, 0, 100, 100), 5, kAlignStart);
  EXPECT_EQ(r[0], MakeRect(0, 0, 100, 27));
  EXPECT_EQ(r[1], MakeRect(0, 32, 100, 100));  // child padding between the two only

  Boxes c;
  c.Add(5, 5);
  auto centred = LayoutVertical(c.items, MakeRect(0, 0, 10, 10), 0, kAlignCenter);
  // Centring 5 in 10 leaves 2.5 on each side, which rounds to an offset of 3. kAlignEnd puts the
  // child at 10 − 5 = 5.
  EXPECT_EQ(centred[0], MakeRect(3, 0, 8, 5));
  auto right = LayoutVertical(c.items, MakeRect(0, 0, 10, 10), 0, kAlignEnd);
  EXPECT_EQ(right[0], MakeRect(5, 0, 10, 5));
  auto vcentred = LayoutHorizontal(c.items, MakeRect(0, 0, 10, 10), 0, kAlignCenter);
  EXPECT_EQ(vcentred[0], MakeRect(0, 3, 5, 8));

  // A 32-high child in a 30-high row is drawn 30 high.
  Boxes row;
  row.Add(76, 32);
  // The fixed height of 32 is cut to the row's 30.
  auto h = LayoutHorizontal(row.items, MakeRect(0, 130, 360, 160), 0, kAlignStart);
  EXPECT_EQ(h[0].Height(), 30);
}

TEST(LayoutMath, TabChildFillsLessPadding) {
  Box b;
  b.pad = MakeRect(1, 2, 3, 4);
  // With no fixed size the child fills the rect less its left, top, right and bottom padding. With
  // a fixed size it is placed at the padding's top-left corner.
  EXPECT_EQ(LayoutTabChild(&b, MakeRect(0, 0, 100, 50)), MakeRect(1, 2, 97, 46));
  b.fw = 20;
  b.fh = 10;
  EXPECT_EQ(LayoutTabChild(&b, MakeRect(0, 0, 100, 50)), MakeRect(1, 2, 21, 12));
}

TEST(LayoutMath, SizeLimitsPaddingWiderThanTheBoxAndNegativeSpace) {
  // Adjustable children share first, then each is held to its limits; the last takes what is left.
  Boxes v;
  v.Add(0, 0).maxH = 20;
  v.own.back()->maxW = 30;
  v.Add(0, 0).minH = 70;
  v.own.back()->minW = 150;
  // Each adjustable box first gets 50. The first is held to its maxH of 20 and its maxW of 30, and
  // the last takes the remaining 80, which is above its minH of 70.
  auto r = LayoutVertical(v.items, MakeRect(0, 0, 100, 100), 0, kAlignStart);
  EXPECT_EQ(r[0], MakeRect(0, 0, 30, 20));
  EXPECT_EQ(r[1], MakeRect(0, 20, 150, 100));  // the minimum width beats the available width

  Boxes h;
  h.Add(0, 0).maxW = 10;
  h.Add(0, 0);
  // The first box is held to 10 wide, and the second takes the remaining 90.
  r = LayoutHorizontal(h.items, MakeRect(0, 0, 100, 10), 0, kAlignStart);
  EXPECT_EQ(r[0], MakeRect(0, 0, 10, 10));
  EXPECT_EQ(r[1], MakeRect(10, 0, 100, 10));

  // Padding wider than the box leaves the child zero wide, never inverted.
  Boxes p;
  p.Add(0, 10).pad = MakeRect(50, 0, 50, 0);
  // Left and right padding of 50 each in a 40-wide box start the child at 50 with width 0.
  // kAlignEnd puts its right edge at 40 − 50 = −10, still 0 wide.
  r = LayoutVertical(p.items, MakeRect(0, 0, 40, 30), 0, kAlignStart);
  EXPECT_EQ(r[0], MakeRect(50, 0, 50, 10));
  r = LayoutVertical(p.items, MakeRect(0, 0, 40, 30), 0, kAlignEnd);
  EXPECT_EQ(r[0], MakeRect(-10, 0, -10, 10));

  // An inset larger than the container gives a negative content size: adjustable children get 0.
  Boxes n;
  n.Add(0, 0);
  n.Add(0, 0);
  for (auto* layout : {&LayoutVertical, &LayoutHorizontal}) {
    // The container is −10 × −10 with a child padding of 3, in both directions. The only
    // requirement is that no child comes out inverted.
    r = layout(n.items, MakeRect(0, 0, -10, -10), 3, kAlignStart);
    ASSERT_EQ(r.size(), 2u);
    for (const UiRect& c : r) {
      EXPECT_GE(c.Width(), 0);
      EXPECT_GE(c.Height(), 0);
    }
  }
  Box tab;
  tab.pad = MakeRect(20, 20, 20, 20);
  // Padding larger than the tab rect places a zero-size child at the padding's corner.
  EXPECT_EQ(LayoutTabChild(&tab, MakeRect(0, 0, 10, 10)), MakeRect(20, 20, 20, 20));
}
