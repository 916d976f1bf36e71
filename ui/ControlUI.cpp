/*
 * CControlUI is the base element of a skin tree. It holds a rectangle, size limits, padding,
 * colours, a border and a background image, and fills these from skin attributes. It paints them
 * in a fixed order, clipped to a rounded shape when one is set. Size and padding changes ask the
 * manager for a new layout, while purely visual changes only invalidate the control's rectangle.
 * Events the control does not handle itself go up the parent chain, and the destructor has the
 * manager drop its raw pointers to the control.
 */
#include "ui/ControlUI.h"

#include <cwchar>

#include "ui/AttrSyntax.h"
#include "ui/ControlManagerUI.h"
#include "ui/SkinText.h"

namespace SkinUI {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  // The manager keeps raw pointers to controls for focus, hover, press and the name index; without
  // this call those pointers would dangle once the control is gone.
  if (m_pManager) m_pManager->ReleaseControl(this);
}

void CControlUI::Delete() { delete this; }

const wchar_t* CControlUI::GetClass() const { return L"Control"; }

// Only the exact name "Control" yields this control; any other name gives null.
void* CControlUI::GetInterface(const wchar_t* name) {
  if (std::wcscmp(name, L"Control") == 0) return this;
  return nullptr;
}

// Init runs only when it is asked for and a parent is given, so a control bound with a null parent
// is not initialised here.
void CControlUI::SetManager(CControlManagerUI* manager, CControlUI* parent, bool init) {
  m_pManager = manager;
  m_pParent = parent;
  if (init && parent) Init();
}

void CControlUI::SetText(const std::wstring& text) {
  // Equal text returns early, so it causes no repaint and no screen-reader name-change event.
  if (m_sText == text) return;
  m_sText = text;
  Invalidate();
  if (m_pManager) m_pManager->NotifyAccessible(EVENT_OBJECT_NAMECHANGE, this);
}

void CControlUI::SetPos(RECT rc, bool invalidate) {
  // An inverted rectangle collapses to zero size: left 10 and right 4 becomes right 10.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  // Invalidating before and after the move repaints both the old area and the new one, so no trace
  // of the old position stays on screen.
  if (invalidate) Invalidate();
  m_rcItem = rc;
  if (invalidate) Invalidate();
}

void CControlUI::SetPadding(const UiRect& rc) {
  m_rcPadding = rc;
  NeedParentUpdate();
}
void CControlUI::SetFixedWidth(int cx) {
  // A negative value is ignored and the previous limit kept; the same holds for every min, max and
  // fixed setter below.
  if (cx < 0) return;
  m_cxyFixed.cx = cx;
  NeedParentUpdate();
}
void CControlUI::SetFixedHeight(int cy) {
  if (cy < 0) return;
  m_cxyFixed.cy = cy;
  NeedParentUpdate();
}
void CControlUI::SetMinWidth(int cx) {
  if (cx < 0) return;
  m_cxyMin.cx = cx;
  NeedParentUpdate();
}
void CControlUI::SetMinHeight(int cy) {
  if (cy < 0) return;
  m_cxyMin.cy = cy;
  NeedParentUpdate();
}
void CControlUI::SetMaxWidth(int cx) {
  if (cx < 0) return;
  m_cxyMax.cx = cx;
  NeedParentUpdate();
}
void CControlUI::SetMaxHeight(int cy) {
  if (cy < 0) return;
  m_cxyMax.cy = cy;
  NeedParentUpdate();
}

void CControlUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  // Visibility is compared through IsVisible() before and after, and a layout is requested only
  // when that result actually changes.
  bool wasVisible = IsVisible();
  m_bVisible = visible;
  if (m_bFocused && !visible) m_bFocused = false;
  // Focus is taken back from the manager so it does not keep focusing a hidden control.
  if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
  if (IsVisible() != wasVisible) NeedParentUpdate();
  Invalidate();
}

void CControlUI::SetInternVisible(bool visible) {
  // Unlike SetVisible, this requests neither a layout nor a repaint; it only drops the manager's
  // focus when hiding.
  m_bInternVisible = visible;
  if (!visible && m_pManager && m_pManager->GetFocus() == this) m_pManager->SetFocus(nullptr);
}

void CControlUI::SetEnabled(bool enabled) {
  if (m_bEnabled == enabled) return;
  m_bEnabled = enabled;
  Invalidate();
}

void CControlUI::SetFocus() {
  if (m_pManager) m_pManager->SetFocus(this);
}

CControlUI* CControlUI::FindControlFromPoint(POINT pt) {
  if (!IsVisible() || !PtInRect(&m_rcItem, pt)) return nullptr;
  // A control with the mouse disabled gives null even when the point is inside it, so it is never
  // chosen as a hit.
  return m_bMouseEnabled ? this : nullptr;
}

void CControlUI::ForEachControl(const std::function<void(CControlUI*)>& fn) { fn(this); }

void CControlUI::Init() { DoInit(); }

void CControlUI::Event(UiEvent& event) { DoEvent(event); }

// Handled types stop here; anything else, including a context menu when "menu" is off, bubbles to
// the parent, and is dropped at the top of the tree.
void CControlUI::DoEvent(UiEvent& event) {
  if (event.Type == UIEVENT_SETCURSOR) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return;
  }
  if (event.Type == UIEVENT_SETFOCUS) {
    m_bFocused = true;
    Invalidate();
    return;
  }
  if (event.Type == UIEVENT_KILLFOCUS) {
    m_bFocused = false;
    Invalidate();
    return;
  }
  if (event.Type == UIEVENT_TIMER) {
    if (m_pManager) m_pManager->RaiseNotification(this, L"timer", event.wParam, event.lParam);
    return;
  }
  if (event.Type == UIEVENT_CONTEXTMENU && m_bMenuUsed) {
    if (m_pManager) m_pManager->RaiseNotification(this, L"menu", event.wParam, event.lParam);
    return;
  }
  if (m_pParent) m_pParent->DoEvent(event);
}

void CControlUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
  std::wstring n = name;
  if (n == L"pos") {
    // "pos" keeps only the size: for "10,20,110,50" the width is 100 and the height 30; the
    // offsets themselves are not stored.
    UiRect r = ParseRect(value);
    SetFixedWidth(r.right - r.left);
    SetFixedHeight(r.bottom - r.top);
  } else if (n == L"padding") {
    SetPadding(ParseRect(value));
  } else if (n == L"bkcolor" || n == L"bkcolor1") {
    SetBkColor(ParseColor(value));
  } else if (n == L"bkcolor2") {
    m_dwBackColor2 = ParseColor(value);
    Invalidate();
  } else if (n == L"bkcolor3") {
    m_dwBackColor3 = ParseColor(value);
    Invalidate();
  } else if (n == L"bordercolor") {
    SetBorderColor(ParseColor(value));
  } else if (n == L"focusbordercolor") {
    // This stores the colour without a repaint; PaintBorder uses it only while the control is
    // focused.
    m_dwFocusBorderColor = ParseColor(value);
  } else if (n == L"bordersize") {
    std::wstring v = value;
    // A single number sets all four sides: "2" gives 2,2,2,2. A value with commas is read as
    // separate left, top, right and bottom sizes.
    if (v.find(L',') == std::wstring::npos) {
      int s = (int)ParseLong(value);
      m_rcBorderSize = MakeRect(s, s, s, s);
    } else {
      m_rcBorderSize = ParseRect(value);
    }
    Invalidate();
  } else if (n == L"borderround") {
    UiSize s = ParseSize(value);
    m_cxyBorderRound.cx = s.cx;
    m_cxyBorderRound.cy = s.cy;
    Invalidate();
  } else if (n == L"borderstyle") {
    m_nBorderStyle = (int)ParseLong(value);
  } else if (n == L"bkimage") {
    SetBkImage(value);
  } else if (n == L"width") {
    SetFixedWidth((int)ParseLong(value));
  } else if (n == L"height") {
    SetFixedHeight((int)ParseLong(value));
  } else if (n == L"minwidth") {
    SetMinWidth((int)ParseLong(value));
  } else if (n == L"minheight") {
    SetMinHeight((int)ParseLong(value));
  } else if (n == L"maxwidth") {
    SetMaxWidth((int)ParseLong(value));
  } else if (n == L"maxheight") {
    SetMaxHeight((int)ParseLong(value));
  } else if (n == L"name") {
    SetName(value);
  } else if (n == L"text") {
    SetText(ResolveSkinText(value));
  } else if (n == L"tooltip") {
    m_sToolTip = ResolveSkinText(value);
  } else if (n == L"userdata") {
    m_sUserData = value;
  } else if (n == L"tag") {
    m_tag = (UINT_PTR)ParseLong(value);
  } else if (n == L"enabled") {
    SetEnabled(ParseBool(value));
  } else if (n == L"mouse") {
    SetMouseEnabled(ParseBool(value));
  } else if (n == L"keyboard") {
    SetKeyboardEnabled(ParseBool(value));
  } else if (n == L"visible") {
    SetVisible(ParseBool(value));
  } else if (n == L"float") {
    // Any value containing a comma also turns float on, whatever ParseBool makes of it.
    m_bFloat = ParseBool(value) || std::wcschr(value, L',') != nullptr;
  } else if (n == L"menu") {
    m_bMenuUsed = ParseBool(value);
  } else if (n == L"accname") {
    m_sAccName = ResolveSkinText(value);
  } else if (n == L"default") {
    m_bDefaultAction = ParseBool(value);
  } else {
    // Unknown names are kept as text and can be read back with GetCustomAttribute.
    m_customAttributes[n] = value;
  }
}

// Without a manager, sizes are scaled for kBaseDpi.
int CControlUI::Dpi() const { return m_pManager ? m_pManager->GetDpi() : kBaseDpi; }

bool CControlUI::IsShownOnScreen() const {
  // Walks up to the root; a single hidden ancestor makes the control not shown.
  for (const CControlUI* c = this; c; c = c->m_pParent)
    if (!c->IsVisible()) return false;
  return true;
}

// Characters up to code 32 count as spaces. For width="20" height="30" this makes two SetAttribute
// calls. A value ends at the next quote and cannot contain escapes.
void CControlUI::ApplyAttributeList(const std::wstring& list) {
  // name="value" pairs, as in the markup.
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && list[i] <= 32) ++i;
    size_t ns = i;
    while (i < list.size() && list[i] != L'=' && list[i] > 32) ++i;
    std::wstring name = list.substr(ns, i - ns);
    while (i < list.size() && list[i] <= 32) ++i;
    // A malformed pair ends parsing silently; the pairs before it stay applied.
    if (i >= list.size() || list[i] != L'=') return;
    ++i;
    while (i < list.size() && list[i] <= 32) ++i;
    if (i >= list.size() || list[i] != L'"') return;
    ++i;
    size_t vs = i;
    while (i < list.size() && list[i] != L'"') ++i;
    if (i >= list.size()) return;
    std::wstring value = list.substr(vs, i - vs);
    ++i;
    SetAttribute(name.c_str(), value.c_str());
  }
}

std::wstring CControlUI::GetCustomAttribute(const std::wstring& name) const {
  auto it = m_customAttributes.find(name);
  // A missing name and a stored empty value both come back as an empty string.
  return it == m_customAttributes.end() ? std::wstring() : it->second;
}

// The available size is ignored: the fixed size, scaled from 96 to the window's DPI, is the
// estimate.
UiSize CControlUI::EstimateSize(UiSize) { return ScaleSizeForDpi(m_cxyFixed, Dpi()); }

bool CControlUI::DrawImage(HDC hdc, ImageSlot& slot) {
  return CDrawKit::DrawImage(hdc, m_pManager, m_rcItem, m_rcPaint, slot);
}

void CControlUI::DoPaint(HDC hdc, const RECT& rcPaint) {
  // m_rcPaint keeps the visible part of the control for DrawImage; when it does not overlap the
  // paint area, nothing is drawn.
  if (!IntersectRect(&m_rcPaint, &rcPaint, &m_rcItem)) return;
  bool round = m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0;
  int saved = 0;
  if (round) {
    saved = SaveDC(hdc);
    // GDI leaves the right and bottom edges out of the region, hence the +1.
    HRGN rgn = CreateRoundRectRgn(m_rcItem.left, m_rcItem.top, m_rcItem.right + 1, m_rcItem.bottom + 1,
                                  Scaled(m_cxyBorderRound.cx), Scaled(m_cxyBorderRound.cy));
    // A clip region is in device pixels: moved by the drawing's origin.
    POINT origin = {0, 0};
    GetViewportOrgEx(hdc, &origin);
    OffsetRgn(rgn, origin.x, origin.y);
    // RGN_AND keeps the clip that was already set, and SaveDC/RestoreDC bring it back after
    // painting.
    ExtSelectClipRgn(hdc, rgn, RGN_AND);
    DeleteObject(rgn);
  }
  // The border is painted last so that it lies on top of the background, the images and the text.
  PaintBkColor(hdc);
  PaintBkImage(hdc);
  PaintStatusImage(hdc);
  PaintText(hdc);
  PaintBorder(hdc);
  if (round) RestoreDC(hdc, saved);
}

void CControlUI::PaintBkColor(HDC hdc) {
  // Zero means no background; bkcolor3 has an effect only when bkcolor2 is set.
  if (m_dwBackColor == 0) return;
  if (m_dwBackColor2 != 0) {
    if (m_dwBackColor3 != 0) {
      RECT top = m_rcItem, bottom = m_rcItem;
      // With three colours, the rectangle is split at its middle row: for top 0 and bottom 100,
      // colour 1 runs to 2 over 0–50 and colour 2 runs to 3 over 50–100.
      top.bottom = (m_rcItem.top + m_rcItem.bottom) / 2;
      bottom.top = top.bottom;
      CDrawKit::FillGradient(hdc, top, m_dwBackColor, m_dwBackColor2);
      CDrawKit::FillGradient(hdc, bottom, m_dwBackColor2, m_dwBackColor3);
    } else {
      CDrawKit::FillGradient(hdc, m_rcItem, m_dwBackColor, m_dwBackColor2);
    }
    return;
  }
  CDrawKit::FillColor(hdc, m_rcItem, m_dwBackColor);
}

void CControlUI::PaintBkImage(HDC hdc) { DrawImage(hdc, m_bkImage); }

void CControlUI::PaintStatusImage(HDC) {}

void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC hdc) {
  // The focus colour is used only while the control is focused and that colour is non-zero.
  DWORD color = (m_bFocused && m_dwFocusBorderColor) ? m_dwFocusBorderColor : m_dwBorderColor;
  if (color == 0) return;
  const UiRect b = ScaleRectForDpi(m_rcBorderSize, Dpi());
  if (b.left <= 0 && b.top <= 0 && b.right <= 0 && b.bottom <= 0) return;
  if (m_cxyBorderRound.cx > 0 || m_cxyBorderRound.cy > 0) {
    // A rounded border is drawn with the left width alone.
    if (b.left > 0)
      CDrawKit::DrawRoundBorder(hdc, m_rcItem, b.left, Scaled(m_cxyBorderRound.cx), Scaled(m_cxyBorderRound.cy), color,
                                m_nBorderStyle);
    return;
  }
  // Only equal sides use the border style; unequal sides are filled as solid strips with the alpha
  // forced opaque. Sizes 1,0,1,2 give a 1-pixel left strip, a 1-pixel right strip and a 2-pixel
  // bottom strip.
  if (b.left == b.top && b.left == b.right && b.left == b.bottom) {
    CDrawKit::DrawRectBorder(hdc, m_rcItem, b.left, color, m_nBorderStyle);
    return;
  }
  RECT rc;
  if (b.left > 0) {
    rc = {m_rcItem.left, m_rcItem.top, m_rcItem.left + b.left, m_rcItem.bottom};
    CDrawKit::FillColor(hdc, rc, color | 0xFF000000);
  }
  if (b.top > 0) {
    rc = {m_rcItem.left, m_rcItem.top, m_rcItem.right, m_rcItem.top + b.top};
    CDrawKit::FillColor(hdc, rc, color | 0xFF000000);
  }
  if (b.right > 0) {
    rc = {m_rcItem.right - b.right, m_rcItem.top, m_rcItem.right, m_rcItem.bottom};
    CDrawKit::FillColor(hdc, rc, color | 0xFF000000);
  }
  if (b.bottom > 0) {
    rc = {m_rcItem.left, m_rcItem.bottom - b.bottom, m_rcItem.right, m_rcItem.bottom};
    CDrawKit::FillColor(hdc, rc, color | 0xFF000000);
  }
}

void CControlUI::Invalidate() {
  // Nothing is invalidated without a manager or while IsVisible() is false.
  if (m_pManager && IsVisible()) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  // Like NeedUpdate, this asks for a layout of the whole window, not just of the parent.
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::SetBkColor(DWORD argb) {
  if (m_dwBackColor == argb) return;
  m_dwBackColor = argb;
  Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& image) {
  // Setting the same non-empty image again is skipped, but an empty one is always set again and
  // repainted.
  if (m_bkImage.text == image && !image.empty()) return;
  m_bkImage.Set(image);
  Invalidate();
}

void CControlUI::SetBorderColor(DWORD argb) {
  // There is no equality check, so every call repaints.
  m_dwBorderColor = argb;
  Invalidate();
}

void CControlUI::SetBorderSize(int size) {
  m_rcBorderSize = MakeRect(size, size, size, size);
  Invalidate();
}

}  // namespace SkinUI
