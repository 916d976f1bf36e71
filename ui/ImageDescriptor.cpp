/*
 * Parses the image attribute text into an ImageDescriptor, places a picture inside its control,
 * and cuts a picture into matching destination and source pieces for nine-part drawing.
 * ParseImageDescriptor starts with the whole text as the file name and overwrites fields as it
 * reads key='value' pairs. ImageDestination applies the dest offsets to the control rectangle.
 * NinePartPieces splits both rectangles by the corner widths into up to nine pieces, stretching or
 * tiling the middle. The corner and offset arithmetic saturates, so extreme markup numbers give
 * empty pieces that are dropped.
 */
#include "ui/ImageDescriptor.h"

#include <climits>
#include <cwchar>

#include "ui/AttrSyntax.h"

namespace SkinUI {

namespace {
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }
}  // namespace

ImageDescriptor ParseImageDescriptor(const std::wstring& text) {
  ImageDescriptor spec;
  // A plain name has no '=' after its first word, so parsing stops at once and the whole text
  // stays the file; a file or res pair replaces it.
  spec.file = text;
  const wchar_t* p = text.c_str();
  for (;;) {
    while (IsSpace(*p)) ++p;
    std::wstring key;
    while (*p && *p != L'=' && !IsSpace(*p)) key.push_back(*p++);
    while (IsSpace(*p)) ++p;
    // A pair without '=', an opening quote or a closing quote ends parsing; fields set by earlier
    // pairs are kept.
    if (*p != L'=') break;
    ++p;
    while (IsSpace(*p)) ++p;
    if (*p != L'\'') break;
    ++p;
    std::wstring value;
    while (*p && *p != L'\'') value.push_back(*p++);
    if (*p != L'\'') break;
    ++p;
    // An empty value ('') leaves its field as it was.
    if (!value.empty()) {
      const wchar_t* v = value.c_str();
      if (key == L"file" || key == L"res")
        spec.file = value;
      else if (key == L"restype")
        spec.resType = value;
      else if (key == L"color") {
        // The colour text goes into file, and the *COLOR* resType tells a colour apart from a
        // picture.
        spec.file = value;
        spec.resType = L"*COLOR*";
      } else if (key == L"dest")
        spec.dest = ParseRect(v);
      else if (key == L"source")
        spec.source = ParseRect(v);
      else if (key == L"corner" || key == L"scale9")
        spec.corner = ParseRect(v);
      else if (key == L"mask")
        spec.mask = ParseColor(v);
      else if (key == L"fade") {
        long f = ParseLong(v);
        // Clamped to 0..255: fade='300' gives 255, fade='-5' gives 0.
        spec.fade = f < 0 ? 0 : f > 255 ? 255 : (int)f;
      } else if (key == L"hole")
        spec.hole = ParseBool(v);
      else if (key == L"xtiled")
        spec.xtiled = ParseBool(v);
      else if (key == L"ytiled")
        spec.ytiled = ParseBool(v);
      else if (key == L"hsl")
        spec.hsl = ParseBool(v);
    }
    // Only a space directly after the closing quote continues to the next pair; a tab or the end
    // of the text ends parsing.
    if (*p != L' ') break;
  }
  return spec;
}

UiRect ImageDestination(const UiRect& control, const UiRect& dest) {
  UiRect rc = control;
  // An all-zero dest means the whole control.
  if (dest.left || dest.top || dest.right || dest.bottom) {
    // Offsets come from markup: add them without overflowing, and keep the
    // result small enough that its width and height still fit an int.
    auto offset = [](int base, int by) {
      long long v = (long long)base + by;
      const long long kLimit = 1 << 30;
      return (int)(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
    };
    rc.left = offset(control.left, dest.left);
    rc.top = offset(control.top, dest.top);
    // Right and bottom are offsets from the control's left and top, not from its far edges:
    // control (100,50,300,90) with dest (10,5,40,25) gives (110,55,140,75).
    rc.right = offset(control.left, dest.right);
    rc.bottom = offset(control.top, dest.bottom);
    // Only right and bottom are clipped to the control; left and top may still lie outside it.
    if (rc.right > control.right) rc.right = control.right;
    if (rc.bottom > control.bottom) rc.bottom = control.bottom;
  }
  return rc;
}

namespace {

void AddPiece(std::vector<ImagePiece>& out, const UiRect& d, const UiRect& s) {
  // Pieces with an empty destination or source are dropped, so zero-width or saturated corners
  // simply vanish.
  if (d.Empty() || s.Empty()) return;
  out.push_back(ImagePiece{d, s});
}

// Edges cut by corner widths from markup: saturating, so that hostile
// numbers give an empty piece instead of an overflow.
int Clamp(long long v) { return (int)(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v); }
int Add(int a, int b) { return Clamp((long long)a + b); }
int Sub(int a, int b) { return Clamp((long long)a - b); }

// More copies than this are not tiled but stretched: a one-pixel source over
// a huge control would otherwise cost a piece per pixel.
constexpr long long kMaxTiles = 4096;

// The middle part, stretched or tiled along each axis.
void AddMiddle(std::vector<ImagePiece>& out, const UiRect& d, const UiRect& s, bool xt, bool yt) {
  if (d.Empty() || s.Empty()) return;
  const long long dw = (long long)d.right - d.left, dh = (long long)d.bottom - d.top;
  const long long sw64 = (long long)s.right - s.left, sh64 = (long long)s.bottom - s.top;
  // Copies per tiled axis are rounded up and multiplied in 64 bits: dw 100 over sw 30 gives 4
  // across, and with ytiled off 4 in all.
  const long long tiles = (xt ? (dw + sw64 - 1) / sw64 : 1) * (yt ? (dh + sh64 - 1) / sh64 : 1);
  if ((!xt && !yt) || tiles > kMaxTiles) {
    AddPiece(out, d, s);
    return;
  }
  int sw = s.Width(), sh = s.Height();
  // An untiled axis steps by the whole destination size, so its loop runs once and that axis is
  // stretched.
  int stepX = xt ? sw : d.Width();
  int stepY = yt ? sh : d.Height();
  for (int y = d.top; y < d.bottom; y += stepY) {
    // The last copy on a tiled axis is cut: d.top 0, d.bottom 100 and sh 30 give rows of 30, 30,
    // 30 and 10, and the source is cut to its first 10 rows to match.
    int h = yt ? (d.bottom - y < sh ? d.bottom - y : sh) : d.Height();
    for (int x = d.left; x < d.right; x += stepX) {
      int w = xt ? (d.right - x < sw ? d.right - x : sw) : d.Width();
      UiRect dd = MakeRect(x, y, x + w, y + h);
      UiRect ss = s;
      if (xt) ss.right = s.left + w;
      if (yt) ss.bottom = s.top + h;
      AddPiece(out, dd, ss);
    }
  }
}

}  // namespace

std::vector<ImagePiece> NinePartPieces(const UiRect& d, const UiRect& s, const UiRect& c, const UiRect& k, bool hole,
                                       bool xtiled, bool ytiled) {
  std::vector<ImagePiece> out;
  // With no corner widths in destination or source, the whole picture is the middle part, or
  // nothing when hole is set.
  if (!(c.left || c.top || c.right || c.bottom) && !(k.left || k.top || k.right || k.bottom)) {
    if (!hole) AddMiddle(out, d, s, xtiled, ytiled);
    return out;
  }
  // Middle.
  if (!hole)
    AddMiddle(out, MakeRect(Add(d.left, c.left), Add(d.top, c.top), Sub(d.right, c.right), Sub(d.bottom, c.bottom)),
              MakeRect(Add(s.left, k.left), Add(s.top, k.top), Sub(s.right, k.right), Sub(s.bottom, k.bottom)), xtiled,
              ytiled);
  // Corners.
  AddPiece(out, MakeRect(d.left, d.top, Add(d.left, c.left), Add(d.top, c.top)),
           MakeRect(s.left, s.top, Add(s.left, k.left), Add(s.top, k.top)));
  // If the corners together exceed the width or height, the middle and edges get inverted
  // rectangles and are dropped, while the corners still draw and overlap.
  AddPiece(out, MakeRect(Sub(d.right, c.right), d.top, d.right, Add(d.top, c.top)),
           MakeRect(Sub(s.right, k.right), s.top, s.right, Add(s.top, k.top)));
  AddPiece(out, MakeRect(d.left, Sub(d.bottom, c.bottom), Add(d.left, c.left), d.bottom),
           MakeRect(s.left, Sub(s.bottom, k.bottom), Add(s.left, k.left), s.bottom));
  AddPiece(out, MakeRect(Sub(d.right, c.right), Sub(d.bottom, c.bottom), d.right, d.bottom),
           MakeRect(Sub(s.right, k.right), Sub(s.bottom, k.bottom), s.right, s.bottom));
  // Edges.
  AddPiece(out, MakeRect(Add(d.left, c.left), d.top, Sub(d.right, c.right), Add(d.top, c.top)),
           MakeRect(Add(s.left, k.left), s.top, Sub(s.right, k.right), Add(s.top, k.top)));
  AddPiece(out, MakeRect(Add(d.left, c.left), Sub(d.bottom, c.bottom), Sub(d.right, c.right), d.bottom),
           MakeRect(Add(s.left, k.left), Sub(s.bottom, k.bottom), Sub(s.right, k.right), s.bottom));
  AddPiece(out, MakeRect(d.left, Add(d.top, c.top), Add(d.left, c.left), Sub(d.bottom, c.bottom)),
           MakeRect(s.left, Add(s.top, k.top), Add(s.left, k.left), Sub(s.bottom, k.bottom)));
  AddPiece(out, MakeRect(Sub(d.right, c.right), Add(d.top, c.top), d.right, Sub(d.bottom, c.bottom)),
           MakeRect(Sub(s.right, k.right), Add(s.top, k.top), s.right, Sub(s.bottom, k.bottom)));
  return out;
}

std::vector<ImagePiece> NinePartPieces(const UiRect& d, const UiRect& s, const UiRect& c, bool hole, bool xtiled,
                                       bool ytiled) {
  // Using one corner rectangle for both sides keeps the corners at their source pixel size.
  return NinePartPieces(d, s, c, c, hole, xtiled, ytiled);
}

}  // namespace SkinUI
