/*
 * Stacks the container's children top to bottom.
 */
#include "ui/VerticalLayoutUI.h"

#include <cwchar>

namespace SkinUI {

const wchar_t* CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }

void* CVerticalLayoutUI::GetInterface(const wchar_t* name) {
  if (std::wcscmp(name, L"VerticalLayout") == 0) return this;
  return CContainerUI::GetInterface(name);
}

// The child alignment read from the markup is passed through to the stacking.
void CVerticalLayoutUI::PlaceChildren(const UiRect& rc) { PlaceStacked(rc, LayoutVertical, m_childAlign); }

}  // namespace SkinUI
