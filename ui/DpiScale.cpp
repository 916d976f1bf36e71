/*
 * Scales skin sizes between 96 DPI and the window's DPI with integer rounding, and picks the 1x or
 * @2x picture file for a DPI.
 */
#include "ui/DpiScale.h"

namespace SkinUI {

int ScaleForDpi(int value, int dpi) {
  if (dpi == kBaseDpi) return value;
  long long v = static_cast<long long>(value) * dpi;
  // Rounds half away from zero in 64 bits: 5 at 144 DPI gives (720 + 48) / 96 = 8, and -5 gives
  // -8.
  long long r = v >= 0 ? (v + kBaseDpi / 2) / kBaseDpi : -((-v + kBaseDpi / 2) / kBaseDpi);
  // The result is held within plus or minus 0x3FFFFFFF.
  if (r > 0x3FFFFFFF) r = 0x3FFFFFFF;
  if (r < -0x3FFFFFFF) r = -0x3FFFFFFF;
  return static_cast<int>(r);
}

int UnscaleForDpi(int value, int dpi) {
  // A zero or negative DPI returns the value unchanged instead of dividing by it.
  if (dpi == kBaseDpi || dpi <= 0) return value;
  long long v = static_cast<long long>(value) * kBaseDpi;
  long long r = v >= 0 ? (v + dpi / 2) / dpi : -((-v + dpi / 2) / dpi);
  return static_cast<int>(r);
}

UiRect ScaleRectForDpi(const UiRect& rc, int dpi) {
  return MakeRect(ScaleForDpi(rc.left, dpi), ScaleForDpi(rc.top, dpi), ScaleForDpi(rc.right, dpi),
                  ScaleForDpi(rc.bottom, dpi));
}

UiSize ScaleSizeForDpi(const UiSize& sz, int dpi) {
  UiSize s;
  s.cx = ScaleForDpi(sz.cx, dpi);
  s.cy = ScaleForDpi(sz.cy, dpi);
  return s;
}

// Anything at or below 96 DPI uses 1x pictures; 120 DPI already uses @2x.
int PictureScalePercent(int dpi) { return dpi <= kBaseDpi ? 100 : 200; }

std::wstring PictureVariantName(const std::wstring& name, int percent) {
  if (percent != 200) return name;
  size_t dot = name.rfind(L'.');
  size_t sep = name.find_last_of(L"\\/");
  // A dot that comes before the last slash belongs to a folder name, so "res.d\b" stays as it is.
  if (dot == std::wstring::npos || (sep != std::wstring::npos && dot < sep)) return name;
  return name.substr(0, dot) + L"@2x" + name.substr(dot);
}

}  // namespace SkinUI
