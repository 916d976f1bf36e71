// A label whose background picture is replaced frame by frame on a timer.
#pragma once

#include "ui/LabelUI.h"
#include "ui/SequenceControlUI.h"

namespace SkinUI {

class CSequenceLabelUI : public CSequenceControlUI<CLabelUI> {
 public:
  CSequenceLabelUI() : CSequenceControlUI(L"SequenceLabel", 30, false) {}
};

}  // namespace SkinUI
