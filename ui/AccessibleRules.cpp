/*
 * Turns plain facts about one control into what MSAA reports for it. The window's accessibility
 * object gathers the facts and calls these functions for each control, so none of them touch a
 * control or a window.
 */
#include "ui/AccessibleRules.h"

namespace SkinUI {

bool IsAccessibleElement(const AccessibleFacts& f) {
  switch (f.kind) {
    case AccessibleKind::kButton:
    case AccessibleKind::kCheckBox:
    case AccessibleKind::kEdit:
    case AccessibleKind::kProgress:
      return true;
    case AccessibleKind::kLabel:
      return f.hasName;
    default:
      return false;
  }
}

long AccessibleRole(AccessibleKind kind) {
  switch (kind) {
    case AccessibleKind::kButton:
      return kRolePushButton;
    case AccessibleKind::kCheckBox:
      return kRoleCheckButton;
    case AccessibleKind::kEdit:
      return kRoleText;
    case AccessibleKind::kProgress:
      return kRoleProgressBar;
    case AccessibleKind::kLabel:
      return kRoleStaticText;
    default:
      return kRoleClient;
  }
}

long AccessibleState(const AccessibleFacts& f) {
  long s = 0;
  if (!f.enabled) s |= kStateUnavailable;
  // Focusable is reported only while the control is enabled, so a disabled tab stop gets the
  // unavailable state alone.
  if (f.focusable && f.enabled) s |= kStateFocusable;
  if (f.focused) s |= kStateFocused;
  if (f.kind == AccessibleKind::kCheckBox && f.checked) s |= kStateChecked;
  if (f.kind == AccessibleKind::kLabel || f.kind == AccessibleKind::kProgress) s |= kStateReadOnly;
  // A hidden or zero-size control gets both the invisible and the offscreen bits.
  if (!f.onScreen) s |= kStateInvisible | kStateOffscreen;
  if (f.secret) s |= kStateProtected;
  return s;
}

std::wstring AccessibleDefaultAction(const AccessibleFacts& f) {
  if (f.kind == AccessibleKind::kButton) return L"Press";
  if (f.kind == AccessibleKind::kCheckBox) return f.checked ? L"Uncheck" : L"Check";
  return std::wstring();
}

std::wstring ProgressValueText(int value, int min, int max) {
  // An empty or inverted range becomes one unit wide, so the division below never divides by zero.
  // With min 5, max 5 and value 9, the range becomes 5..6, the value clamps to 6 and the text is
  // 100%.
  if (max <= min) max = min + 1;
  if (value < min) value = min;
  if (value > max) value = max;
  // Widened to long long so that max - min and the product by 100 stay exact for any int range;
  // value 37 in 0..100 gives 37%.
  long long percent = (static_cast<long long>(value) - min) * 100 / (static_cast<long long>(max) - min);
  return std::to_wstring(percent) + L"%";
}

}  // namespace SkinUI
