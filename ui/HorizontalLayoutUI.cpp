/*
 * Gives the horizontal layout its class name and places its children through the container's
 * shared stacking routine, along the horizontal axis, aligned vertically by m_childVAlign.
 */
#include "ui/HorizontalLayoutUI.h"

#include <cwchar>

namespace SkinUI {

const wchar_t* CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }

void* CHorizontalLayoutUI::GetInterface(const wchar_t* name) {
  if (std::wcscmp(name, L"HorizontalLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::PlaceChildren(const UiRect& rc) { PlaceStacked(rc, LayoutHorizontal, m_childVAlign); }

}  // namespace SkinUI
