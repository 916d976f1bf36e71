/*
 * Builds a drop-shadow bitmap from a window shape given as one horizontal span per row. The spans
 * are placed in a canvas widened by s on every side. When sharpness exceeds size, the spans are
 * eroded p - s times. Each edge pixel of the shape is then stamped with a round kernel whose alpha
 * fades with distance, keeping the larger value per pixel. A band of rows is filled with full
 * darkness over the shape, and the pixels under the offset window are cleared.
 */
#include "ui/ShadowShape.h"

#include <cmath>

namespace SkinUI {

uint32_t ShadowPixel(uint32_t c, int a) {
  // Each channel is scaled by a / 255 to premultiply it. Red is read from the lowest byte and
  // written to bits 16..23. For example, pure red at a = 128 gives 0x80800000.
  uint32_t r = (c & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255, b = ((c >> 16) & 0xFF) * a / 255;
  return ((uint32_t)a << 24) | (r << 16) | (g << 8) | b;
}

std::vector<uint32_t> ComputeShadow(const std::vector<RowSpan>& parentRows, int w, int h, const ShadowParams& prm) {
  const int s = prm.size, p = prm.sharpness, d = prm.darkness;
  const int W = w + 2 * s, H = h + 2 * s;
  std::vector<uint32_t> bits;
  if (W <= 0 || H <= 0) return bits;
  bits.assign((size_t)W * H, 0);

  // An empty row has start W and end 0, so intersecting any row with it yields an empty span.
  const RowSpan emptyRow{W, 0};
  std::vector<RowSpan> rows(H, emptyRow);
  for (int y = 0; y < h && y < (int)parentRows.size(); ++y) {
    const RowSpan& r = parentRows[y];
    if (r.end <= r.start) continue;
    int sy = y + s;
    if (sy < 0 || sy >= H) continue;
    rows[sy] = RowSpan{r.start + s, r.end + s};
  }
  auto rowAt = [&](const std::vector<RowSpan>& v, int y) { return (y < 0 || y >= H) ? emptyRow : v[y]; };
  // Each pass intersects a row with the rows above and below and shrinks it by one pixel at each
  // end. When s >= p, no pass runs.
  for (int it = 0; it < p - s; ++it) {
    std::vector<RowSpan> next(H);
    for (int y = 0; y < H; ++y) {
      RowSpan a = rowAt(rows, y - 1), b = rows[y], c = rowAt(rows, y + 1);
      int st = a.start > b.start ? a.start : b.start;
      st = st > c.start ? st : c.start;
      int en = a.end < b.end ? a.end : b.end;
      en = en < c.end ? en : c.end;
      next[y] = RowSpan{st + 1, en - 1};
    }
    rows.swap(next);
  }

  // K is the kernel radius and E the radius of its solid core. Alpha is d inside E, falls linearly
  // over p + 1 pixels beyond it, and is 0 past K. For example, s = 10, p = 5, d = 150 gives K = 10
  // and E = 5. At r = 7.5, alpha is (1 - 2.5/6) * 150 = 87.
  const int K = s > p ? s : p;
  const int E = s - p > 0 ? s - p : 0;
  const int kw = 2 * K + 1;
  std::vector<uint32_t> kernel((size_t)kw * kw, 0);
  for (int j = -K; j <= K; ++j)
    for (int i = -K; i <= K; ++i) {
      double r = std::sqrt((double)(i * i + j * j));
      int a = 0;
      if (r < E)
        a = d;
      else if (r <= K)
        a = (int)((1.0 - (r - E) / (p + 1)) * d);
      kernel[(size_t)(j + K) * kw + (i + K)] = a > 0 ? ShadowPixel(prm.colorRef, a) : 0;
    }
  auto stamp = [&](int cx, int cy) {
    for (int j = -K; j <= K; ++j) {
      int y = cy + j;
      if (y < 0 || y >= H) continue;
      for (int i = -K; i <= K; ++i) {
        int x = cx + i;
        if (x < 0 || x >= W) continue;
        uint32_t kv = kernel[(size_t)(j + K) * kw + (i + K)];
        uint32_t& px = bits[(size_t)y * W + x];
        // Packed pixels compare as integers with alpha in the top byte, so for a single colour the
        // more opaque value wins.
        if (kv > px) px = kv;
      }
    }
  };
  // Only rows at least K from the top and bottom edges are stamped. Within a row, only the ends
  // that stick out past the neighbouring rows' spans are stamped. The interior is left for the
  // fill below.
  for (int y = K; y <= H - K - 1; ++y) {
    int a = rows[y].start, b = rows[y].end;
    if (a >= b) continue;
    RowSpan up = rowAt(rows, y - 1), down = rowAt(rows, y + 1);
    int firstEnd = (up.start > down.start ? up.start : down.start) + 1;
    if (firstEnd > b) firstEnd = b;
    for (int x = a; x < firstEnd; ++x) stamp(x, y);
    int secondStart = (up.end < down.end ? up.end : down.end) - 1;
    if (secondStart < firstEnd) secondStart = firstEnd;
    for (int x = secondStart; x < b; ++x) stamp(x, y);
  }

  const uint32_t full = ShadowPixel(prm.colorRef, d);
  // The filled band runs from s - offsetY, clipped to [0, K], up to h + s - offsetY, capped at H
  // but at least H - K. For example, s = 10, offsetY = 5, h = 100 and K = 10 give H = 120, y0 = 5
  // and y1 = 110.
  int y0 = s - prm.offsetY > 0 ? s - prm.offsetY : 0;
  if (y0 > K) y0 = K;
  int y1 = h + s - prm.offsetY < H ? h + s - prm.offsetY : H;
  if (y1 < H - K) y1 = H - K;
  for (int y = y0; y < y1 && y < H; ++y) {
    if (y < 0) continue;
    int a = rows[y].start < 0 ? 0 : rows[y].start, b = rows[y].end > W ? W : rows[y].end;
    for (int x = a; x < b; ++x) bits[(size_t)y * W + x] = full;
    // Clears the window's own row, shifted by the offset, so that no shadow remains where the
    // window covers it.
    int py = y - s + prm.offsetY;
    if (py >= 0 && py < h && py < (int)parentRows.size() && parentRows[py].end > parentRows[py].start) {
      int c0 = parentRows[py].start + s - prm.offsetX, c1 = parentRows[py].end + s - prm.offsetX;
      if (c0 < 0) c0 = 0;
      if (c1 > W) c1 = W;
      for (int x = c0; x < c1; ++x) bits[(size_t)y * W + x] = 0;
    }
  }
  return bits;
}

}  // namespace SkinUI
