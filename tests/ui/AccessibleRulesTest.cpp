// What screen readers are told about each kind of control.
#include <gtest/gtest.h>

#include "ui/AccessibleRules.h"

using namespace SkinUI;

TEST(AccessibleRules, ElementsRolesStatesAndActions) {
  const struct {
    AccessibleFacts f;
    bool element;
    long role;
    long state;
    const wchar_t* action;
  } cases[] = {
      // an enabled, focused push button
      {{AccessibleKind::kButton, true, true, true, true, false, true},
       true,
       kRolePushButton,
       kStateFocusable | kStateFocused,
       L"Press"},
      // a picture button without a name is still a button
      {{AccessibleKind::kButton, false, true, false, true, false, true},
       true,
       kRolePushButton,
       kStateFocusable,
       L"Press"},
      // disabled: unavailable and not focusable
      {{AccessibleKind::kButton, true, false, false, true, false, true},
       true,
       kRolePushButton,
       kStateUnavailable,
       L"Press"},
      {{AccessibleKind::kCheckBox, true, true, false, true, true, true},
       true,
       kRoleCheckButton,
       kStateFocusable | kStateChecked,
       L"Uncheck"},
      {{AccessibleKind::kCheckBox, true, true, false, true, false, true},
       true,
       kRoleCheckButton,
       kStateFocusable,
       L"Check"},
      {{AccessibleKind::kEdit, true, true, true, true, false, true},
       true,
       kRoleText,
       kStateFocusable | kStateFocused,
       L""},
      {{AccessibleKind::kProgress, false, true, false, false, false, true},
       true,
       kRoleProgressBar,
       kStateReadOnly,
       L""},
      {{AccessibleKind::kLabel, true, true, false, false, false, true}, true, kRoleStaticText, kStateReadOnly, L""},
      // a label with nothing to say, a spacer
      {{AccessibleKind::kLabel, false, true, false, false, false, true}, false, kRoleStaticText, kStateReadOnly, L""},
      {{AccessibleKind::kOther, true, true, false, false, false, true}, false, kRoleClient, 0, L""},
      // a password edit is protected
      {{AccessibleKind::kEdit, true, true, false, true, false, true, true},
       true,
       kRoleText,
       kStateFocusable | kStateProtected,
       L""},
      // cut away by its ancestors
      {{AccessibleKind::kLabel, true, true, false, false, false, false},
       true,
       kRoleStaticText,
       kStateReadOnly | kStateInvisible | kStateOffscreen,
       L""},
  };
  int i = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(IsAccessibleElement(c.f), c.element) << "case " << i;
    EXPECT_EQ(AccessibleRole(c.f.kind), c.role) << "case " << i;
    EXPECT_EQ(AccessibleState(c.f), c.state) << "case " << i;
    EXPECT_EQ(AccessibleDefaultAction(c.f), c.action) << "case " << i;
    ++i;
  }
}

TEST(AccessibleRules, ProgressValueIsThePercentOfTheRange) {
  EXPECT_EQ(ProgressValueText(37, 0, 100), L"37%");
  EXPECT_EQ(ProgressValueText(0, 0, 100), L"0%");
  EXPECT_EQ(ProgressValueText(100, 0, 100), L"100%");
  EXPECT_EQ(ProgressValueText(150, 0, 100), L"100%");  // clamped like the bar
  EXPECT_EQ(ProgressValueText(-5, 0, 100), L"0%");
  EXPECT_EQ(ProgressValueText(5, 0, 10), L"50%");
  EXPECT_EQ(ProgressValueText(3, 3, 3), L"0%");                                // an empty range counts as one step
  EXPECT_EQ(ProgressValueText(2000000000, -2000000000, 2000000000), L"100%");  // no overflow
}
