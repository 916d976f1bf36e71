// Shrinking a decoded picture to the pixel size a screen scale needs (the
// 2x picture made smaller for 125 or 150 percent, for example). Each new
// pixel is the area-weighted average of the pixels it covers, on the
// premultiplied channels, so edges stay crisp and transparent pixels do not
// darken their neighbours. Pure.
#pragma once

#include "ui/ImageDecode.h"

namespace SkinUI {

// The picture at width x height, which must not exceed the source in either
// direction (nor be zero); false (and `out` empty) otherwise.
bool ShrinkImage(const DecodedImage& src, int width, int height, DecodedImage& out);

}  // namespace SkinUI
