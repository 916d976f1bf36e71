// What a screen reader is told about a control: whether it is an element of
// the window's accessibility tree, its role, its states, its default action
// and its value. Pure: the MSAA numbers are spelled out here.
#pragma once
#include <string>

namespace SkinUI {

enum class AccessibleKind { kOther, kLabel, kButton, kCheckBox, kEdit, kProgress };

struct AccessibleFacts {
  AccessibleKind kind = AccessibleKind::kOther;
  bool hasName = false;  // visible text, or a name from the markup
  bool enabled = true;
  bool focused = false;
  bool focusable = false;
  bool checked = false;
  bool onScreen = true;  // shown, with a non-empty rectangle
  bool secret = false;   // a password edit: its text is never given out
};

// MSAA roles and states (oleacc.h values).
constexpr long kRoleClient = 0x0A;
constexpr long kRoleStaticText = 0x29;
constexpr long kRoleText = 0x2A;
constexpr long kRolePushButton = 0x2B;
constexpr long kRoleCheckButton = 0x2C;
constexpr long kRoleProgressBar = 0x30;
constexpr long kStateUnavailable = 0x1;
constexpr long kStateFocused = 0x4;
constexpr long kStateChecked = 0x10;
constexpr long kStateReadOnly = 0x40;
constexpr long kStateInvisible = 0x8000;
constexpr long kStateOffscreen = 0x10000;
constexpr long kStateFocusable = 0x100000;
constexpr long kStateProtected = 0x20000000;

// Buttons, check boxes, edits and progress bars always; labels only with a
// name (spacers and pictures without a name say nothing).
bool IsAccessibleElement(const AccessibleFacts& f);
long AccessibleRole(AccessibleKind kind);
long AccessibleState(const AccessibleFacts& f);
// "Press" for buttons, "Check"/"Uncheck" for check boxes, empty otherwise.
std::wstring AccessibleDefaultAction(const AccessibleFacts& f);
// A progress bar's value as a screen reader says it: "37%".
std::wstring ProgressValueText(int value, int min, int max);

}  // namespace SkinUI
