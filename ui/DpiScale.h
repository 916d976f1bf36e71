// Screen scaling: the skins keep their numbers for 96 DPI, the toolkit
// scales them to the window's DPI, and makes each picture from the one
// drawn for the nearest scale not below it. Pure.
#pragma once
#include <string>

#include "ui/Geometry.h"

namespace SkinUI {

constexpr int kBaseDpi = 96;

// value * dpi / 96, rounded half away from zero.
int ScaleForDpi(int value, int dpi);
UiRect ScaleRectForDpi(const UiRect& rc, int dpi);
UiSize ScaleSizeForDpi(const UiSize& sz, int dpi);
// The inverse, for sizes measured on screen that the toolkit stores at 96 DPI.
int UnscaleForDpi(int value, int dpi);

// The pictures come at 100 and 200 percent: 100 up to 96 DPI, 200 above
// (shrunk to the DPI's scale below 192, stretched above it).
int PictureScalePercent(int dpi);
// "res\a\b.png" at 200 -> "res\a\b@2x.png"; any other percent (or a name
// without extension dot in its last part) stays as it is.
std::wstring PictureVariantName(const std::wstring& name, int percent);

}  // namespace SkinUI
