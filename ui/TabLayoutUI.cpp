/*
 * Keeps one child of the container shown at a time. m_iCurSel holds the index of the shown child,
 * or -1 when none is shown. AddAt, Remove and RemoveAll keep that index in step as children move,
 * and new children are hidden unless they become the first shown one. SelectChild switches the
 * visibility of the children, may move the focus into the new page and raises "tabselect".
 * PlaceChildren lays out only the children that are visible themselves.
 */
#include "ui/TabLayoutUI.h"

#include <cwchar>

#include "ui/AttrSyntax.h"
#include "ui/ControlManagerUI.h"

namespace SkinUI {

const wchar_t* CTabLayoutUI::GetClass() const { return L"TabLayout"; }

void* CTabLayoutUI::GetInterface(const wchar_t* name) {
  if (std::wcscmp(name, L"TabLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

bool CTabLayoutUI::Add(CControlUI* c) { return AddAt(c, GetCount()); }

// The first child that is itself visible while nothing is shown becomes the shown one. Every other
// new child is hidden. Inserting at or before the shown index pushes the shown child one place on:
// shown 1, insert at 0, and the shown index becomes 2.
bool CTabLayoutUI::AddAt(CControlUI* c, int index) {
  if (!CContainerUI::AddAt(c, index)) return false;
  if (m_iCurSel == -1 && c->IsOwnVisible()) {
    m_iCurSel = GetItemIndex(c);
  } else if (m_iCurSel != -1 && index <= m_iCurSel) {
    ++m_iCurSel;
    c->SetVisible(false);
  } else {
    c->SetVisible(false);
  }
  return true;
}

// The shown index is found before removal, because after RemoveAt the same index names the next
// child.
bool CTabLayoutUI::Remove(CControlUI* c) {
  int index = GetItemIndex(c);
  if (index < 0) return false;
  if (!CContainerUI::RemoveAt(index)) return false;
  // m_iCurSel is reset first so that SelectChild does not take the new child at this index for the
  // one already shown. Example: removing the shown child 2 of 4 shows child 1. Removing the shown
  // child 0 shows the child that moved into place 0.
  if (m_iCurSel == index) {
    m_iCurSel = -1;
    if (GetCount() > 0) SelectChild(index > 0 ? index - 1 : 0, false);
  } else if (m_iCurSel > index) {
    --m_iCurSel;
  }
  return true;
}

void CTabLayoutUI::RemoveAll() {
  m_iCurSel = -1;
  CContainerUI::RemoveAll();
}

// The focus walk climbs the parent chain from the focused control. It takes the focus only when
// nothing has focus or the focus lies inside this layout. The notification carries the new index
// in wParam and the old one, possibly -1, in lParam.
bool CTabLayoutUI::SelectChild(int index, bool notify) {
  if (index < 0 || index >= GetCount()) return false;
  if (index == m_iCurSel) return true;
  int old = m_iCurSel;
  m_iCurSel = index;
  // The shown page takes the focus, and within it its main action, unless
  // the focus is elsewhere in the window (a title-bar tab switching its
  // page must not pull the focus out of the content).
  bool takeFocus = false;
  if (m_pManager) {
    CControlUI* f = m_pManager->GetFocus();
    while (f && f != this) f = f->GetParent();
    takeFocus = !m_pManager->GetFocus() || f == this;
  }
  for (int i = 0; i < GetCount(); ++i) {
    if (i == index) {
      m_items[i]->SetVisible(true);
      if (takeFocus) {
        m_items[i]->SetFocus();
        m_pManager->FocusDefaultAction(m_items[i]);
      }
    } else {
      m_items[i]->SetVisible(false);
    }
  }
  NeedUpdate();
  if (m_pManager && notify) m_pManager->RaiseNotification(this, L"tabselect", (WPARAM)index, (LPARAM)old);
  return true;
}

void CTabLayoutUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
  // The attribute value selects and notifies at once. An index outside the current children is
  // ignored by SelectChild.
  if (std::wcscmp(name, L"selectedid") == 0)
    SelectChild((int)ParseLong(value));
  else
    CContainerUI::SetAttribute(name, value);
}

void CTabLayoutUI::PlaceChildren(const UiRect& rc) {
  for (CControlUI* c : m_items) {
    if (!c->IsOwnVisible()) continue;
    if (c->IsFloat()) {
      PlaceFloat(c);
      continue;
    }
    c->SetPos(ToRECT(LayoutTabChild(c, rc)), false);
  }
}

}  // namespace SkinUI
