// A button whose background picture is replaced frame by frame on a timer.
#pragma once

#include "ui/ButtonUI.h"
#include "ui/SequenceControlUI.h"

namespace SkinUI {

class CSequenceButtonUI : public CSequenceControlUI<CButtonUI> {
 public:
  CSequenceButtonUI() : CSequenceControlUI(L"SequenceButton", 60, true) {}
};

}  // namespace SkinUI
