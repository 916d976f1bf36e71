/*
 * A progress bar built on the label. SetProgress clamps the value to [min, max], skips unchanged
 * values and reports value changes for accessibility. Painting stretches the fore image over the
 * part of the control the value fills. ForeDestination first repairs an empty or inverted range
 * and an out-of-range value in place, then computes that part relative to the control's top-left
 * corner.
 */
#include "ui/ProgressUI.h"

#include "ui/ControlManagerUI.h"

#include <cwchar>

#include "ui/AttrSyntax.h"

namespace SkinUI {

CProgressUI::CProgressUI() {
  m_uTextStyle = DT_SINGLELINE | DT_CENTER;
  // The default bar is 12 pixels high, with centred single-line text.
  m_cxyFixed.cy = 12;
}

const wchar_t* CProgressUI::GetClass() const { return L"Progress"; }

void* CProgressUI::GetInterface(const wchar_t* name) {
  if (std::wcscmp(name, L"Progress") == 0) return this;
  return CLabelUI::GetInterface(name);
}

// Changing a bound does not re-clamp the current value. ForeDestination does that at paint time.
void CProgressUI::SetMinValue(int v) {
  m_nMin = v;
  Invalidate();
}

void CProgressUI::SetMaxValue(int v) {
  m_nMax = v;
  Invalidate();
}

void CProgressUI::SetProgress(int v) {
  if (v < m_nMin) v = m_nMin;
  if (v > m_nMax) v = m_nMax;
  if (v == m_nValue) return;
  m_nValue = v;
  Invalidate();
  if (m_pManager) m_pManager->NotifyAccessible(EVENT_OBJECT_VALUECHANGE, this);
}

RECT CProgressUI::ForeDestination() {
  // An empty or inverted range becomes one unit wide, which also keeps the division below from
  // dividing by zero. For example, min = max = 50 makes max 51.
  if (m_nMax <= m_nMin) m_nMax = m_nMin + 1;
  if (m_nValue > m_nMax) m_nValue = m_nMax;
  if (m_nValue < m_nMin) m_nValue = m_nMin;
  int w = m_rcItem.right - m_rcItem.left, h = m_rcItem.bottom - m_rcItem.top;
  long long range = (long long)m_nMax - m_nMin;
  // Horizontal bars fill from the left. With w = 200 and a range of 0..100, value 25 gives right =
  // 50. Vertical bars fill from the bottom, so h = 100 and value 25 give top = 75.
  if (m_bHorizontal) return RECT{0, 0, (int)((long long)w * (m_nValue - m_nMin) / range), h};
  return RECT{0, (int)((long long)h * (m_nMax - m_nValue) / range), w, h};
}

void CProgressUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
  std::wstring n = name;
  if (n == L"foreimage")
    m_foreImage.Set(value);
  else if (n == L"hor")
    m_bHorizontal = ParseBool(value);
  else if (n == L"min")
    SetMinValue((int)ParseLong(value));
  else if (n == L"max")
    SetMaxValue((int)ParseLong(value));
  else if (n == L"value")
    SetProgress((int)ParseLong(value));
  else
    CLabelUI::SetAttribute(name, value);
}

void CProgressUI::PaintStatusImage(HDC hdc) {
  RECT d = ForeDestination();
  // Nothing is drawn when the value sits at the minimum (an empty rectangle) or no fore image is
  // set.
  if (d.right <= d.left || d.bottom <= d.top || m_foreImage.Empty()) return;
  // Draw the fore picture into the filled part: the destination is set
  // as the attribute's "dest" for this draw.
  if (!m_foreImage.parsed) {
    m_foreImage.spec = ParseImageDescriptor(m_foreImage.text);
    m_foreImage.parsed = true;
  }
  // The filled rectangle is swapped in as dest for this one draw and then restored, so the stored
  // descriptor keeps its own dest.
  UiRect saved = m_foreImage.spec.dest;
  m_foreImage.spec.dest = ToUiRect(d);
  DrawImage(hdc, m_foreImage);
  m_foreImage.spec.dest = saved;
}

}  // namespace SkinUI
