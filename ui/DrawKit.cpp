/*
 * Turns named pictures into 32-bit DIB sections and draws pictures, fills, borders and text into a
 * device context. Loading runs LoadImage, then LoadPixels (skin archive, resource folder, the
 * plain path, a program resource, or a colour), then DecodeImage, and FromPixels copies the pixels
 * into a new DIB. DrawImage parses an ImageSlot's descriptor once, fetches its picture from the
 * window manager's cache again when the cache generation changes, and works out the destination
 * and source rectangles at the window and picture DPI. DrawImagePieces then splits them into nine
 * parts and copies each part that meets the paint rectangle. Every GDI object selected into a DC
 * is put back, and every object created here is deleted before returning.
 */
#include "ui/DrawKit.h"

#include "ui/DpiScale.h"

#include <cstring>
#include <vector>

#include "ui/ControlManagerUI.h"
#include "ui/AttrSyntax.h"
#include "ui/ImageDecode.h"
#include "ui/SkinArchive.h"
#include "ui/UIDefs.h"

namespace SkinUI {

ImageInfo::~ImageInfo() {
  // The pixel memory that bits points at belongs to the DIB section, so deleting the bitmap also
  // frees it.
  if (hBitmap) DeleteObject(hBitmap);
}

HBITMAP CDrawKit::CreateDib32(int width, int height, void** bits) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down: row 0 is the top row, and pixel (x, y) is bits[y *
  // width + x].
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  *bits = nullptr;
  return CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, bits, nullptr, 0);
}

std::unique_ptr<ImageInfo> CDrawKit::FromPixels(const uint32_t* argb, int width, int height, bool hasAlpha) {
  // An empty or negative size gives nullptr without creating a bitmap.
  if (width <= 0 || height <= 0) return nullptr;
  void* bits = nullptr;
  HBITMAP hbm = CreateDib32(width, height, &bits);
  if (!hbm) return nullptr;
  std::unique_ptr<ImageInfo> info(new ImageInfo());
  info->hBitmap = hbm;
  info->bits = (uint32_t*)bits;
  info->width = width;
  info->height = height;
  info->hasAlpha = hasAlpha;
  // Copies width * height 32-bit values, so argb must hold at least that many; for example, 4 by 3
  // copies 48 bytes.
  std::memcpy(bits, argb, (size_t)width * height * 4);
  return info;
}

std::unique_ptr<ImageInfo> CDrawKit::LoadImage(const std::wstring& name, const std::wstring& type, uint32_t mask) {
  DecodedImage img;
  if (!LoadPixels(name, type, mask, img)) return nullptr;
  return FromPixels(img.pixels.data(), img.width, img.height, img.hasAlpha);
}

bool CDrawKit::LoadPixels(const std::wstring& name, const std::wstring& type, uint32_t mask, DecodedImage& out) {
  // Reset first so that every false return leaves out empty.
  out = DecodedImage();
  if (name.empty()) return false;
  // With this type, name is colour text and the result is a solid image; no file is read.
  if (type == L"*COLOR*") {
    out = SolidColorImage(ParseColor(name.c_str()));
    return true;
  }
  std::vector<uint8_t> bytes;
  if (type.empty()) {
    SkinArchive* arc = SkinArchive::Current();
    if (arc) {
      // The window keeps the decoded picture: the unpacked file is not
      // needed any more.
      int idx = arc->Find(name);
      // The archive's unpacked copy is released only when extraction succeeded.
      if (idx >= 0 && arc->Extract(idx, bytes)) arc->Release(idx);
    } else {
      // Without an open archive, the name is taken relative to the resource folder.
      ReadWholeFile(SkinArchive::ResourcePath() + name, bytes);
    }
    // If neither source gave bytes, the name is tried as a path as given.
    if (bytes.empty()) ReadWholeFile(name, bytes);
  } else {
    // Any other type is looked up as a resource of the program's own module.
    HRSRC res = FindResourceW(nullptr, name.c_str(), type.c_str());
    if (res) {
      HGLOBAL h = LoadResource(nullptr, res);
      DWORD size = SizeofResource(nullptr, res);
      const uint8_t* p = h ? (const uint8_t*)LockResource(h) : nullptr;
      // The locked resource memory is copied so that bytes owns its data.
      if (p && size) bytes.assign(p, p + size);
    }
  }
  if (bytes.empty()) return false;
  return DecodeImage(bytes.data(), bytes.size(), mask, out);
}

bool CDrawKit::DrawImage(HDC hdc, CControlManagerUI* manager, const RECT& rcControl, const RECT& rcPaint,
                         ImageSlot& slot) {
  if (slot.text.empty() || !manager) return false;
  // The descriptor is parsed once per text, because ImageSlot::Set clears parsed.
  if (!slot.parsed) {
    slot.spec = ParseImageDescriptor(slot.text);
    slot.parsed = true;
  }
  if (slot.generation != manager->ImageGeneration()) {
    // The window's DPI changed: its pictures were dropped.
    slot.info = nullptr;
    // Clearing loadAttempted lets a picture that failed under the old cache be tried again.
    slot.loadAttempted = false;
    slot.generation = manager->ImageGeneration();
  }
  if (!slot.info) {
    // A failed load is remembered, so later paints return at once without asking the cache again.
    if (slot.loadAttempted) return false;
    slot.loadAttempted = true;
    // The pointer belongs to the manager's cache; the slot only borrows it.
    slot.info = manager->GetImage(slot.spec.file, slot.spec.resType, slot.spec.mask);
    if (!slot.info) return false;
  }
  const ImageInfo* img = slot.info;
  // Destinations are 96-DPI numbers in the control; source and corners
  // are pixels of the 96-DPI picture, found at the picture's own scale.
  const int dpi = manager->GetDpi();
  const int pictureDpi = img->pictureDpi;
  // The skin's dest rectangle is scaled to the window DPI before ImageDestination places it within
  // the control.
  UiRect dst = ImageDestination(ToUiRect(rcControl), ScaleRectForDpi(slot.spec.dest, dpi));
  RECT rcDst = ToRECT(dst), tmp;
  // Nothing is drawn when the destination lies outside the control or outside the area being
  // repainted.
  if (!IntersectRect(&tmp, &rcDst, &rcControl)) return false;
  if (!IntersectRect(&tmp, &rcDst, &rcPaint)) return false;
  // The source is scaled by the picture's DPI: source 0,0,20,10 on a picture whose pictureDpi is
  // 192 becomes 0,0,40,20 pixels.
  RECT src = ToRECT(ScaleRectForDpi(slot.spec.source, pictureDpi));
  // An all-zero source means the whole picture.
  if (src.left == 0 && src.top == 0 && src.right == 0 && src.bottom == 0) {
    src.right = img->width;
    src.bottom = img->height;
  }
  // A source larger than the picture is cut down to the picture's size.
  if (src.right > img->width) src.right = img->width;
  if (src.bottom > img->height) src.bottom = img->height;
  // Corners are scaled twice: a corner of 4 at 144 DPI on a 192-DPI picture covers 6 screen
  // pixels, taken from 8 picture pixels.
  RECT corner = ToRECT(ScaleRectForDpi(slot.spec.corner, dpi));
  RECT sourceCorner = ToRECT(ScaleRectForDpi(slot.spec.corner, pictureDpi));
  DrawImagePieces(hdc, img, rcDst, src, corner, slot.spec.fade, slot.spec.hole, slot.spec.xtiled, slot.spec.ytiled,
                  rcPaint, &sourceCorner);
  return true;
}

void CDrawKit::DrawImagePieces(HDC hdc, const ImageInfo* img, const RECT& rcDest, const RECT& rcSource,
                               const RECT& rcCorner, int fade, bool hole, bool xtiled, bool ytiled, const RECT& rcPaint,
                               const RECT* rcSourceCorner) {
  if (!img || !img->hBitmap) return;
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, img->hBitmap);
  int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
  // AlphaBlend is used only for pictures with alpha or a fade below 255; other pieces are copied
  // directly.
  bool blend = img->hasAlpha || fade < 255;
  // AC_SRC_ALPHA applies per-pixel alpha, so the pixels must be premultiplied; fade scales the
  // whole piece on top of that.
  BLENDFUNCTION bf = {AC_SRC_OVER, 0, (BYTE)fade, AC_SRC_ALPHA};
  auto pieces = NinePartPieces(ToUiRect(rcDest), ToUiRect(rcSource), ToUiRect(rcCorner),
                               ToUiRect(rcSourceCorner ? *rcSourceCorner : rcCorner), hole, xtiled, ytiled);
  for (const ImagePiece& pc : pieces) {
    RECT d = ToRECT(pc.dst), tmp;
    // Pieces that miss the paint rectangle are skipped.
    if (!IntersectRect(&tmp, &d, &rcPaint)) continue;
    int dw = pc.dst.Width(), dh = pc.dst.Height(), sw = pc.src.Width(), sh = pc.src.Height();
    if (blend) {
      AlphaBlend(hdc, d.left, d.top, dw, dh, mem, pc.src.left, pc.src.top, sw, sh, bf);
    } else if (dw == sw && dh == sh) {
      BitBlt(hdc, d.left, d.top, dw, dh, mem, pc.src.left, pc.src.top, SRCCOPY);
    } else {
      StretchBlt(hdc, d.left, d.top, dw, dh, mem, pc.src.left, pc.src.top, sw, sh, SRCCOPY);
    }
  }
  SetStretchBltMode(hdc, oldMode);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void CDrawKit::FillColor(HDC hdc, const RECT& rc, DWORD argb) {
  BYTE a = (BYTE)(argb >> 24);
  // Zero alpha, the value 0 itself, or an empty rectangle draws nothing.
  if (argb == 0 || a == 0 || IsRectEmpty(&rc)) return;
  if (a == 255) {
    HBRUSH br = CreateSolidBrush(ToColorRef(argb));
    FillRect(hdc, &rc, br);
    DeleteObject(br);
    return;
  }
  // A partly transparent colour becomes a 1x1 alpha picture that AlphaBlend stretches over the
  // rectangle.
  DecodedImage px = SolidColorImage(argb);
  auto img = FromPixels(px.pixels.data(), 1, 1, true);
  if (!img) return;
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, img->hBitmap);
  BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, mem, 0, 0, 1, 1, bf);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void CDrawKit::FillGradient(HDC hdc, const RECT& rc, DWORD c1, DWORD c2) {
  TRIVERTEX v[2];
  v[0].x = rc.left;
  v[0].y = rc.top;
  // TRIVERTEX channels are 16-bit, so each 8-bit channel moves into the high byte (0xFF becomes
  // 0xFF00); both ends are opaque, whatever alpha the colours carry.
  v[0].Red = (COLOR16)(((c1 >> 16) & 0xFF) << 8);
  v[0].Green = (COLOR16)(((c1 >> 8) & 0xFF) << 8);
  v[0].Blue = (COLOR16)((c1 & 0xFF) << 8);
  v[0].Alpha = 0xFF00;
  v[1].x = rc.right;
  v[1].y = rc.bottom;
  v[1].Red = (COLOR16)(((c2 >> 16) & 0xFF) << 8);
  v[1].Green = (COLOR16)(((c2 >> 8) & 0xFF) << 8);
  v[1].Blue = (COLOR16)((c2 & 0xFF) << 8);
  v[1].Alpha = 0xFF00;
  // The vertical mode fades from c1 at the top edge to c2 at the bottom edge.
  GRADIENT_RECT gr = {0, 1};
  GradientFill(hdc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
}

void CDrawKit::DrawRectBorder(HDC hdc, const RECT& rc, int size, DWORD argb, int style) {
  // PS_INSIDEFRAME keeps the pen's whole width inside rc, so a thick border does not reach past
  // the rectangle.
  HPEN pen = CreatePen(PS_INSIDEFRAME | style, size, ToColorRef(argb));
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  // The hollow brush leaves the inside unfilled, so only the outline is drawn.
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
  Rectangle(hdc, rc.left, rc.top, rc.right, rc.bottom);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  DeleteObject(pen);
}

void CDrawKit::DrawRoundBorder(HDC hdc, const RECT& rc, int size, int cx, int cy, DWORD argb, int style) {
  HPEN pen = CreatePen(PS_INSIDEFRAME | style, size, ToColorRef(argb));
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(HOLLOW_BRUSH));
  // cx and cy are the width and height of the ellipse that rounds each corner.
  RoundRect(hdc, rc.left, rc.top, rc.right, rc.bottom, cx, cy);
  SelectObject(hdc, oldBrush);
  SelectObject(hdc, oldPen);
  DeleteObject(pen);
}

void CDrawKit::DrawLine(HDC hdc, const RECT& rc, int size, DWORD argb, int style) {
  // The line runs from rc's top-left point to its bottom-right point, so a horizontal line needs
  // equal top and bottom values.
  HPEN pen = CreatePen(style, size, ToColorRef(argb));
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  MoveToEx(hdc, rc.left, rc.top, nullptr);
  LineTo(hdc, rc.right, rc.bottom);
  SelectObject(hdc, oldPen);
  DeleteObject(pen);
}

void CDrawKit::DrawText(HDC hdc, CControlManagerUI* manager, RECT& rc, const std::wstring& text, DWORD argb, int font,
                        UINT style) {
  if (text.empty() || !manager) return;
  // Transparent mode keeps the background that is already painted between the glyphs.
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, ToColorRef(argb));
  HGDIOBJ old = SelectObject(hdc, manager->GetFont(font));
  ::DrawTextW(hdc, text.c_str(), (int)text.size(), &rc, style | DT_NOPREFIX);
  SelectObject(hdc, old);
}

// The style is ignored, and every character is measured on one line with no wrapping.
SIZE CDrawKit::MeasureText(HDC hdc, CControlManagerUI* manager, const std::wstring& text, int font, UINT) {
  SIZE sz = {0, 0};
  if (!manager) return sz;
  HGDIOBJ old = SelectObject(hdc, manager->GetFont(font));
  GetTextExtentPoint32W(hdc, text.c_str(), (int)text.size(), &sz);
  SelectObject(hdc, old);
  return sz;
}

}  // namespace SkinUI
