/*
 * Computes child rectangles for vertical and horizontal stacks and for tab pages, asking each
 * child only through LayoutItem. Each stack layout makes two passes over the same items. The first
 * pass sums the space taken by children with a nonzero estimated extent, plus every padding and
 * gap, and counts the stretching children whose estimate is zero. The second pass places the
 * children in order. Each stretching child gets an equal share S, except the last one, which takes
 * whatever remains. All sums run in 64 bits and are saturated into int.
 */
#include "ui/LayoutMath.h"

#include <climits>

namespace SkinUI {

namespace {
// The arithmetic runs in 64 bits: sizes, paddings and counts come from
// markup, and their sums must not overflow. Results are cut back to int.
using Num = long long;
Num Clamp(Num v, Num lo, Num hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;  // the maximum wins over the minimum
  return v;
}
Num Min(Num a, Num b) { return a < b ? a : b; }
Num Max(Num a, Num b) { return a > b ? a : b; }
// Saturates rather than wraps. A sum past INT_MAX becomes INT_MAX.
int ToInt(Num v) { return (int)Clamp(v, INT_MIN, INT_MAX); }
UiSize Size(Num cx, Num cy) { return UiSize{ToInt(cx), ToInt(cy)}; }
UiRect Rect(Num l, Num t, Num r, Num b) { return MakeRect(ToInt(l), ToInt(t), ToInt(r), ToInt(b)); }
struct Pad {
  Num left, top, right, bottom;
};
Pad PaddingOf(const LayoutItem* it) {
  UiRect p = it->GetPadding();
  return Pad{p.left, p.top, p.right, p.bottom};
}
}  // namespace

std::vector<UiRect> LayoutVertical(const std::vector<LayoutItem*>& items, const UiRect& rc, int childPadding,
                                   ChildAlign align) {
  std::vector<UiRect> out;
  const Num W = (Num)rc.right - rc.left, H = (Num)rc.bottom - rc.top;
  Num n = 0, m = 0, F = 0;
  for (LayoutItem* it : items) {
    const Pad pad = PaddingOf(it);
    // The width offered to the estimate is the fixed width, or else the maximum width. It is
    // capped by the container width less the child's own left and right padding.
    Num aw = Min(it->GetFixedWidth() > 0 ? it->GetFixedWidth() : it->GetMaxWidth(), W - pad.left - pad.right);
    Num ah = Min(it->GetFixedHeight() > 0 ? it->GetFixedHeight() : it->GetMaxHeight(), H);
    UiSize sz = it->EstimateSize(Size(aw, ah));
    Num h = 0;
    // A zero estimated height marks the child as stretching. It then adds only its paddings to F,
    // and its height is settled in the second pass.
    if (sz.cy == 0)
      ++n;
    else
      h = Clamp(sz.cy, it->GetMinHeight(), it->GetMaxHeight());
    F += pad.top + pad.bottom + h;
    ++m;
  }
  // m children have m - 1 gaps between them.
  if (m > 0) F += childPadding * (m - 1);
  // This is the equal share of the leftover height. For example, H = 300, F = 100 and n = 2 give S
  // = 100. If the fixed parts overfill the container, the share becomes 0.
  Num S = n > 0 ? Max(0, (H - F) / n) : 0;

  // R is the height still free from the current child's top edge. FR starts as the total fixed
  // space and is reduced as children are passed, so it always holds the fixed space still to come.
  Num y = rc.top, R = H, FR = F, adjusted = 0, k = 0;
  for (LayoutItem* it : items) {
    ++k;
    const Pad pad = PaddingOf(it);
    R -= pad.top;
    FR -= pad.top + pad.bottom;
    // The gap before this child is removed from FR. Every child except the first has one.
    if (k > 1) FR -= childPadding;
    Num aw = Min(it->GetFixedWidth() > 0 ? it->GetFixedWidth() : it->GetMaxWidth(), W - pad.left - pad.right);
    UiSize sz =
        it->EstimateSize(Size(aw, Min(it->GetFixedHeight() > 0 ? it->GetFixedHeight() : it->GetMaxHeight(), R)));
    Num h;
    if (sz.cy != 0) {
      h = Clamp(sz.cy, it->GetMinHeight(), it->GetMaxHeight());
      FR -= h;
    } else {
      ++adjusted;
      // The last stretching child absorbs the rounding. For example, take H = 301, one fixed child
      // of 100 and two stretching children, with no padding. S is 100, the first stretching child
      // gets 100 and the last gets 301 - 100 - 100 = 101.
      h = adjusted == n ? Max(0, R - pad.bottom - FR) : S;
      h = Clamp(h, it->GetMinHeight(), it->GetMaxHeight());
    }
    // Width is aw capped by the maximum and floored at 0. It is then raised to the minimum width,
    // so here the minimum wins over the maximum, the reverse of Clamp.
    Num w = Max(0, Min(aw, it->GetMaxWidth()));
    w = Max(w, it->GetMinWidth());
    Num x;
    // Centring ignores the child's padding. The start and end alignments respect it.
    if (align == kAlignCenter)
      x = ((Num)rc.left + rc.right) / 2 - w / 2;
    else if (align == kAlignEnd)
      x = rc.right - pad.right - w;
    else
      x = rc.left + pad.left;
    out.push_back(Rect(x, y + pad.top, x + w, y + pad.top + h));
    y += h + pad.top + pad.bottom + childPadding;
    // R already lost the top padding at the start of this child. Here it drops the height, the
    // bottom padding and the gap.
    R -= h + pad.bottom + childPadding;
  }
  return out;
}

std::vector<UiRect> LayoutHorizontal(const std::vector<LayoutItem*>& items, const UiRect& rc, int childPadding,
                                     ChildAlign valign) {
  std::vector<UiRect> out;
  const Num W = (Num)rc.right - rc.left, H = (Num)rc.bottom - rc.top;
  Num n = 0, m = 0, F = 0;
  for (LayoutItem* it : items) {
    const Pad pad = PaddingOf(it);
    Num aw = Min(it->GetFixedWidth() > 0 ? it->GetFixedWidth() : it->GetMaxWidth(), W);
    Num ah = Min(it->GetFixedHeight() > 0 ? it->GetFixedHeight() : it->GetMaxHeight(), H - pad.top - pad.bottom);
    Num w = 0;
    // A fixed width of exactly 0 makes the child stretch without being measured. Only other
    // children have their estimate consulted.
    if (it->GetFixedWidth() == 0) {
      ++n;
    } else {
      UiSize sz = it->EstimateSize(Size(aw, ah));
      if (sz.cx == 0)
        ++n;
      else
        w = Clamp(sz.cx, it->GetMinWidth(), it->GetMaxWidth());
    }
    F += pad.left + pad.right + w;
    ++m;
  }
  if (m > 0) F += childPadding * (m - 1);
  Num S = n > 0 ? Max(0, (W - F) / n) : 0;

  Num x = rc.left, R = W, FR = F, adjusted = 0, k = 0;
  for (LayoutItem* it : items) {
    ++k;
    const Pad pad = PaddingOf(it);
    R -= pad.left;
    FR -= pad.left + pad.right;
    if (k > 1) FR -= childPadding;
    Num ah = Min(it->GetFixedHeight() > 0 ? it->GetFixedHeight() : it->GetMaxHeight(), H - pad.top - pad.bottom);
    UiSize sz = it->EstimateSize(Size(Min(it->GetFixedWidth() > 0 ? it->GetFixedWidth() : it->GetMaxWidth(), R), ah));
    Num w;
    // In this pass a child counts as fixed only if its fixed width is positive and its estimate is
    // nonzero. Every other child takes a share.
    if (it->GetFixedWidth() > 0 && sz.cx != 0) {
      w = Clamp(sz.cx, it->GetMinWidth(), it->GetMaxWidth());
      FR -= w;
    } else {
      ++adjusted;
      // As in the vertical layout, the last stretching child takes the remaining width R -
      // pad.right - FR, and earlier ones take S.
      w = adjusted == n ? Max(0, R - pad.right - FR) : S;
      w = Clamp(w, it->GetMinWidth(), it->GetMaxWidth());
    }
    // Height is the available height capped by the maximum and floored at 0. The minimum is
    // applied last and wins.
    Num h = Max(0, Min(ah, it->GetMaxHeight()));
    h = Max(h, it->GetMinHeight());
    Num y;
    if (valign == kAlignCenter)
      y = ((Num)rc.top + rc.bottom) / 2 - h / 2;
    else if (valign == kAlignEnd)
      y = rc.bottom - pad.bottom - h;
    else
      y = rc.top + pad.top;
    out.push_back(Rect(x + pad.left, y, x + pad.left + w, y + h));
    x += w + pad.left + pad.right + childPadding;
    R -= w + pad.right + childPadding;
  }
  return out;
}

// A tab child fills the container less its padding in each dimension where its estimate is zero.
// Otherwise it takes the estimated size, clamped to its minimum and maximum in both cases. It is
// anchored at the padded top-left. For example, rc of 400x300 with 10 of padding on every side and
// estimate {0, 50} gives a 380x50 rectangle at (10,10).
UiRect LayoutTabChild(LayoutItem* it, const UiRect& rc) {
  const Pad pad = PaddingOf(it);
  Num W2 = (Num)rc.right - rc.left - pad.left - pad.right;
  Num H2 = (Num)rc.bottom - rc.top - pad.top - pad.bottom;
  UiSize sz = it->EstimateSize(Size(W2, H2));
  Num cx = sz.cx == 0 ? Max(0, W2) : sz.cx;
  cx = Clamp(cx, it->GetMinWidth(), it->GetMaxWidth());
  Num cy = sz.cy == 0 ? Max(0, H2) : sz.cy;
  cy = Clamp(cy, it->GetMinHeight(), it->GetMaxHeight());
  Num l = rc.left + pad.left, t = rc.top + pad.top;
  return Rect(l, t, l + cx, t + cy);
}

}  // namespace SkinUI
