/*
 * Manages a control's ordered list of child controls, which it owns and deletes on removal or with
 * itself. Every change to the list, inset or padding calls NeedUpdate so the tree is laid out
 * again. SetPos places the children inside the content rectangle, the control's rectangle shrunk
 * by the DPI-scaled inset, through the virtual PlaceChildren, which box layouts replace with
 * PlaceStacked. Manager, visibility and painting pass down to the children. Hit testing asks the
 * children from last to first.
 */
#include "ui/ContainerUI.h"

#include <cwchar>

#include "ui/AttrSyntax.h"
#include "ui/ControlManagerUI.h"

namespace SkinUI {

CContainerUI::CContainerUI() = default;

// Children are owned, so each one is deleted with the container.
CContainerUI::~CContainerUI() {
  for (CControlUI* c : m_items) c->Delete();
  m_items.clear();
}

const wchar_t* CContainerUI::GetClass() const { return L"Container"; }

void* CContainerUI::GetInterface(const wchar_t* name) {
  if (std::wcscmp(name, L"IContainer") == 0) return static_cast<IContainerUI*>(this);
  if (std::wcscmp(name, L"Container") == 0) return this;
  return CControlUI::GetInterface(name);
}

// An index out of range gives nullptr instead of failing: with 3 items, GetItemAt(3) is nullptr.
CControlUI* CContainerUI::GetItemAt(int i) const { return (i >= 0 && i < (int)m_items.size()) ? m_items[i] : nullptr; }

int CContainerUI::GetItemIndex(CControlUI* c) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i] == c) return (int)i;
  return -1;
}

// The index is the child's final position, so it must be below the count: in [A,B,C], moving A to
// 2 gives [B,C,A].
bool CContainerUI::SetItemIndex(CControlUI* c, int index) {
  int cur = GetItemIndex(c);
  if (cur < 0 || index < 0 || index >= (int)m_items.size()) return false;
  m_items.erase(m_items.begin() + cur);
  m_items.insert(m_items.begin() + index, c);
  NeedUpdate();
  return true;
}

int CContainerUI::GetCount() const { return (int)m_items.size(); }

bool CContainerUI::Add(CControlUI* c) { return AddAt(c, (int)m_items.size()); }

// The index may equal the count, which appends; any larger index or a null child is refused.
bool CContainerUI::AddAt(CControlUI* c, int index) {
  if (!c || index < 0 || index > (int)m_items.size()) return false;
  // The child gets the manager before it joins the list.
  if (m_pManager) m_pManager->InitControls(c, this);
  // A child added to a hidden container starts hidden inside it.
  if (!IsVisible()) c->SetInternVisible(false);
  m_items.insert(m_items.begin() + index, c);
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* c) {
  int i = GetItemIndex(c);
  return i >= 0 && RemoveAt(i);
}

bool CContainerUI::RemoveAt(int index) {
  CControlUI* c = GetItemAt(index);
  if (!c) return false;
  m_items.erase(m_items.begin() + index);
  // The child is destroyed here, so the caller's pointer is dead after a true result.
  c->Delete();
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  for (CControlUI* c : m_items) c->Delete();
  m_items.clear();
  NeedUpdate();
}

void CContainerUI::SetInset(const UiRect& rc) {
  m_rcInset = rc;
  NeedUpdate();
}

void CContainerUI::SetChildPadding(int p) {
  m_iChildPadding = p;
  NeedUpdate();
}

// Children get the manager before the container itself, with this container as their parent.
void CContainerUI::SetManager(CControlManagerUI* manager, CControlUI* parent, bool init) {
  for (CControlUI* c : m_items) c->SetManager(manager, this, init);
  CControlUI::SetManager(manager, parent, init);
}

// An unchanged value returns early, so the children are not walked again.
void CContainerUI::SetVisible(bool visible) {
  if (m_bVisible == visible) return;
  CControlUI::SetVisible(visible);
  // Children follow the container's effective visibility, not the value passed in.
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetInternVisible(bool visible) {
  CControlUI::SetInternVisible(visible);
  for (CControlUI* c : m_items) c->SetInternVisible(IsVisible());
}

void CContainerUI::SetEnabled(bool enabled) { CControlUI::SetEnabled(enabled); }

// With m_rcItem {0,0,100,50} and a scaled inset of 5 on every side, the content is {5,5,95,45}.
RECT CContainerUI::ContentRect() const {
  RECT rc = m_rcItem;
  const UiRect inset = GetInset();
  rc.left += inset.left;
  rc.top += inset.top;
  rc.right -= inset.right;
  rc.bottom -= inset.bottom;
  return rc;
}

// Hidden and float children are skipped; both lists are filled in the same order, so the i-th
// rectangle from a layout belongs to controls[i].
std::vector<LayoutItem*> CContainerUI::StackedChildren(std::vector<CControlUI*>& controls) const {
  std::vector<LayoutItem*> items;
  for (CControlUI* c : m_items) {
    if (!c->IsOwnVisible()) continue;
    if (c->IsFloat()) continue;
    controls.push_back(c);
    items.push_back(c);
  }
  return items;
}

void CContainerUI::PlaceStacked(const UiRect& rc, StackLayout layout, ChildAlign align) {
  std::vector<CControlUI*> controls;
  std::vector<LayoutItem*> items = StackedChildren(controls);
  std::vector<UiRect> rects = layout(items, rc, GetChildPadding(), align);
  for (size_t i = 0; i < controls.size(); ++i) controls[i]->SetPos(ToRECT(rects[i]), false);
  // Floats are placed after the stacked children and take no part in the layout.
  for (CControlUI* c : m_items)
    if (c->IsOwnVisible() && c->IsFloat()) PlaceFloat(c);
}

void CContainerUI::PlaceFloat(CControlUI* c) {
  // Float children sit at their fixed size at the content's top-left.
  RECT rc = ContentRect();
  // A float gets its fixed size with no padding, whatever the container's size.
  RECT r = {rc.left, rc.top, rc.left + c->GetFixedWidth(), rc.top + c->GetFixedHeight()};
  c->SetPos(r, false);
}

void CContainerUI::PlaceChildren(const UiRect& rc) {
  // A plain container gives every child the whole content rectangle.
  for (CControlUI* c : m_items) {
    if (!c->IsOwnVisible()) continue;
    if (c->IsFloat()) {
      PlaceFloat(c);
      continue;
    }
    UiRect pad = c->GetPadding();
    // Each child gets the content rectangle shrunk by its own padding: content {5,5,95,45} with
    // padding 2 gives {7,7,93,43}.
    RECT r = {rc.left + pad.left, rc.top + pad.top, rc.right - pad.right, rc.bottom - pad.bottom};
    c->SetPos(r, false);
  }
}

void CContainerUI::SetPos(RECT rc, bool invalidate) {
  CControlUI::SetPos(rc, invalidate);
  // An empty container places nothing after moving itself.
  if (m_items.empty()) return;
  PlaceChildren(ToUiRect(ContentRect()));
}

void CContainerUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
  std::wstring n = name;
  if (n == L"inset") {
    SetInset(ParseRect(value));
  } else if (n == L"childpadding") {
    SetChildPadding((int)ParseLong(value));
  } else if (n == L"childalign") {
    std::wstring v = value;
    // Any other value, including an unknown one, gives kAlignStart.
    m_childAlign = v == L"center" ? kAlignCenter : v == L"right" ? kAlignEnd : kAlignStart;
  } else if (n == L"childvalign") {
    std::wstring v = value;
    m_childVAlign = v == L"vcenter" ? kAlignCenter : v == L"bottom" ? kAlignEnd : kAlignStart;
  } else if (n == L"mousechild") {
    m_bMouseChildEnabled = ParseBool(value);
  } else {
    CControlUI::SetAttribute(name, value);
  }
}

void CContainerUI::DoEvent(UiEvent& event) { CControlUI::DoEvent(event); }

void CContainerUI::DoPaint(HDC hdc, const RECT& rcPaint) {
  RECT rcTemp;
  // Nothing is drawn when the paint area misses this control.
  if (!IntersectRect(&rcTemp, &rcPaint, &m_rcItem)) return;
  CControlUI::DoPaint(hdc, rcPaint);
  if (m_items.empty()) return;
  RECT rcContent = ContentRect();
  RECT rcChildPaint;
  if (!IntersectRect(&rcChildPaint, &rcPaint, &rcContent)) return;
  // The clip is saved and restored so the children cannot draw outside the content area and the
  // clip does not leak to later siblings.
  int saved = SaveDC(hdc);
  IntersectClipRect(hdc, rcContent.left, rcContent.top, rcContent.right, rcContent.bottom);
  for (CControlUI* c : m_items) {
    if (!c->IsVisible()) continue;
    RECT pos = c->GetPos();
    if (!IntersectRect(&rcTemp, &rcChildPaint, &pos)) continue;
    // Each child gets the area limited to the content, not the full paint rectangle.
    c->DoPaint(hdc, rcChildPaint);
  }
  RestoreDC(hdc, saved);
}

CControlUI* CContainerUI::FindControlFromPoint(POINT pt) {
  if (!IsVisible() || !PtInRect(&m_rcItem, pt)) return nullptr;
  if (m_bMouseChildEnabled) {
    RECT rcContent = ContentRect();
    // Children are tested last to first, so the one drawn on top wins.
    for (int i = (int)m_items.size() - 1; i >= 0; --i) {
      CControlUI* c = m_items[i];
      CControlUI* hit = c->FindControlFromPoint(pt);
      if (!hit) continue;
      // A non-float child's hit counts only inside the content rectangle; a float's counts
      // anywhere inside the container.
      if (c->IsFloat() || PtInRect(&rcContent, pt)) return hit;
    }
  }
  // With no child hit, the container answers for itself only when it takes the mouse.
  return m_bMouseEnabled ? this : nullptr;
}

void CContainerUI::ForEachControl(const std::function<void(CControlUI*)>& fn) {
  // Pre-order: each control comes before its children, which gives the document order used for tab
  // stops and name lookup.
  fn(this);
  for (CControlUI* c : m_items) c->ForEachControl(fn);
}

}  // namespace SkinUI
