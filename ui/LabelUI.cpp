/*
 * Implements a text control: it keeps the text, font, colours, padding and DrawText style flags,
 * measures the size it needs and paints its text. Setters that change the room the text takes
 * clear the size cache, and some also ask the parent to lay out again, while colour setters only
 * repaint. EstimateSize caches its answer and reuses a multi-line answer only for the same
 * available size. Attributes not handled here fall through to CControlUI::SetAttribute.
 */
#include "ui/LabelUI.h"

#include <cwchar>

#include "ui/AttrSyntax.h"
#include "ui/ControlManagerUI.h"

namespace SkinUI {

CLabelUI::CLabelUI() = default;

const wchar_t* CLabelUI::GetClass() const { return L"Label"; }

void* CLabelUI::GetInterface(const wchar_t* name) {
  if (std::wcscmp(name, L"Label") == 0) return this;
  return CControlUI::GetInterface(name);
}

void CLabelUI::SetText(const std::wstring& text) {
  // Setting the same text again neither repaints nor relays out.
  if (m_sText == text) return;
  CControlUI::SetText(text);
  InvalidateSizeCache();
  // The text can change the control's size only when a side is not fixed (0), so only then is the
  // parent asked to lay out again.
  if (m_cxyFixed.cx == 0 || m_cxyFixed.cy == 0) NeedParentUpdate();
}

void CLabelUI::SetFixedWidth(int cx) {
  InvalidateSizeCache();
  CControlUI::SetFixedWidth(cx);
}

void CLabelUI::SetFixedHeight(int cy) {
  InvalidateSizeCache();
  CControlUI::SetFixedHeight(cy);
}

void CLabelUI::SetFont(int index) {
  m_iFont = index;
  InvalidateSizeCache();
  Invalidate();
}

void CLabelUI::SetTextColor(DWORD argb) {
  m_dwTextColor = argb;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD argb) {
  m_dwDisabledTextColor = argb;
  Invalidate();
}

void CLabelUI::SetTextPadding(const UiRect& rc) {
  m_rcTextPadding = rc;
  InvalidateSizeCache();
  NeedParentUpdate();
}

void CLabelUI::SetMultiLine(bool multi) {
  if (multi) {
    m_uTextStyle &= ~DT_SINGLELINE;
    m_uTextStyle |= DT_WORDBREAK;
  } else {
    m_uTextStyle &= ~DT_WORDBREAK;
    m_uTextStyle |= DT_SINGLELINE;
  }
  InvalidateSizeCache();
  Invalidate();
}

int CLabelUI::LineHeight() const {
  // 0 without a manager or when the font index has no FontInfo.
  if (!m_pManager) return 0;
  const FontInfo* fi = m_pManager->GetFontInfo(m_iFont);
  return fi ? fi->tm.tmHeight : 0;
}

UiSize CLabelUI::EstimateSize(UiSize available) {
  const UiSize fixed = ScaleSizeForDpi(m_cxyFixed, Dpi());
  // With both sides fixed the scaled fixed size is returned without measuring or caching.
  if (fixed.cx > 0 && fixed.cy > 0) return fixed;
  if (!m_pManager) return fixed;
  bool multi = IsMultiLine();
  // A single-line size does not depend on the available size, so it is reused for any; a wrapped
  // height depends on the width, so it is reused only for the same available size.
  if (m_bSizeCached && (!multi || (available.cx == m_cachedFor.cx && available.cy == m_cachedFor.cy)))
    return m_cachedSize;
  UiSize sz;
  const UiRect p = GetTextPadding();
  HDC hdc = m_pManager->GetPaintDC();
  if (!multi) {
    sz.cx = fixed.cx;
    if (sz.cx == 0) {
      SIZE t = CDrawKit::MeasureText(hdc, m_pManager, m_sText, m_iFont, m_uTextStyle);
      sz.cx = t.cx + p.left + p.right;
    }
    // With tmHeight 16, no padding and Scaled(8) giving 8, the height is 24.
    sz.cy = fixed.cy ? fixed.cy : LineHeight() + Scaled(8) + p.top + p.bottom;
  } else {
    sz.cx = fixed.cx ? fixed.cx : available.cx;
    // The 9999 height lets DrawText with DT_CALCRECT wrap at the given width and report the height
    // the text needs.
    RECT rc = {0, 0, sz.cx - p.left - p.right, 9999};
    // Padding wider than the control would give a negative width, which is clamped to 0.
    if (rc.right < 0) rc.right = 0;
    HGDIOBJ old = SelectObject(hdc, m_pManager->GetFont(m_iFont));
    ::DrawTextW(hdc, m_sText.c_str(), (int)m_sText.size(), &rc,
                (m_uTextStyle & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT | DT_NOPREFIX);
    SelectObject(hdc, old);
    sz.cy = rc.bottom - rc.top + p.top + p.bottom;
  }
  m_cachedSize = sz;
  m_cachedFor = available;
  m_bSizeCached = true;
  return sz;
}

void CLabelUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
  std::wstring n = name;
  if (n == L"align") {
    std::wstring v = value;
    // Each keyword is looked for separately, so a value with several keywords ends with the last
    // one checked: "left center" gives centred text, and right wins over both.
    if (v.find(L"left") != std::wstring::npos) {
      m_uTextStyle &= ~(DT_CENTER | DT_RIGHT);
      m_uTextStyle |= DT_LEFT;
    }
    if (v.find(L"center") != std::wstring::npos) {
      m_uTextStyle &= ~(DT_LEFT | DT_RIGHT);
      m_uTextStyle |= DT_CENTER;
    }
    if (v.find(L"right") != std::wstring::npos) {
      m_uTextStyle &= ~(DT_LEFT | DT_CENTER);
      m_uTextStyle |= DT_RIGHT;
    }
    Invalidate();
  } else if (n == L"valign") {
    std::wstring v = value;
    if (v.find(L"top") != std::wstring::npos) {
      m_uTextStyle &= ~(DT_BOTTOM | DT_VCENTER);
      m_uTextStyle |= DT_TOP;
    }
    if (v.find(L"vcenter") != std::wstring::npos) {
      m_uTextStyle &= ~(DT_TOP | DT_BOTTOM);
      m_uTextStyle |= DT_VCENTER;
    }
    if (v.find(L"bottom") != std::wstring::npos) {
      m_uTextStyle &= ~(DT_TOP | DT_VCENTER);
      m_uTextStyle |= DT_BOTTOM;
    }
    Invalidate();
  } else if (n == L"endellipsis") {
    // Only the flag changes here; no repaint is asked for.
    if (ParseBool(value))
      m_uTextStyle |= DT_END_ELLIPSIS;
    else
      m_uTextStyle &= ~DT_END_ELLIPSIS;
  } else if (n == L"multiline") {
    SetMultiLine(ParseBool(value));
  } else if (n == L"font") {
    SetFont((int)ParseLong(value));
  } else if (n == L"textcolor") {
    SetTextColor(ParseColor(value));
  } else if (n == L"disabledtextcolor") {
    SetDisabledTextColor(ParseColor(value));
  } else if (n == L"textpadding") {
    SetTextPadding(ParseRect(value));
  } else if (n == L"showhtml") {
    m_bShowHtml = ParseBool(value);
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

void CLabelUI::PaintText(HDC hdc) {
  if (m_sText.empty() || !m_pManager) return;
  // A colour of 0 means unset and takes the manager's default, so transparent black cannot be
  // chosen.
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultTextColor();
  DWORD disabled = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  RECT rc = m_rcItem;
  const UiRect pad = GetTextPadding();
  rc.left += pad.left;
  rc.top += pad.top;
  rc.right -= pad.right;
  rc.bottom -= pad.bottom;
  UINT style = m_uTextStyle;
  // Unless the style is 0 or just DT_SINGLELINE, the text's height is measured and the top edge is
  // lowered into the free space; when the text is taller than the room, the top stays where it is.
  if (style != 0 && style != DT_SINGLELINE) {
    int H = rc.bottom - rc.top;
    const int fixedWidth = GetFixedWidth();
    int width = (fixedWidth > rc.right - rc.left ? fixedWidth : rc.right - rc.left) - pad.left - pad.right;
    RECT calc = {0, 0, width < 0 ? 0 : width, 9999};
    HGDIOBJ old = SelectObject(hdc, m_pManager->GetFont(m_iFont));
    ::DrawTextW(hdc, m_sText.c_str(), (int)m_sText.size(), &calc, style | DT_CALCRECT | DT_NOPREFIX);
    SelectObject(hdc, old);
    int T = calc.bottom - calc.top;
    if (style == DT_VCENTER) {
      rc.top += H - T > 0 ? H - T : 0;
    } else {
      int d = (H - T) / 2;
      rc.top += d > 0 ? d : 0;
    }
  }
  // A disabled control draws in the disabled colour.
  CDrawKit::DrawText(hdc, m_pManager, rc, m_sText, IsEnabled() ? color : disabled, m_iFont, style);
}

}  // namespace SkinUI
