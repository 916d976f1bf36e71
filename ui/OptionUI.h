// Buttons with a selected state: options (optionally grouped) and check boxes.
#pragma once

#include "ui/ButtonUI.h"

namespace SkinUI {

// The selected flag lives in m_bSelected and is mirrored into the kSelected bit of m_uButtonState,
// which painting reads.
class COptionUI : public CButtonUI {
 public:
  ~COptionUI() override;
  const wchar_t* GetClass() const override;
  void* GetInterface(const wchar_t* name) override;

  bool IsChecked() const { return m_bSelected; }
  // Passing notify = false only suppresses selectchanged for this control and for the group
  // members it clears. The repaint and accessibility event still happen.
  virtual void SetChecked(bool value, bool notify = true);
  const std::wstring& GetGroup() const { return m_sGroup; }
  void SetGroup(const std::wstring& group);

  bool Activate() override;
  void SetEnabled(bool enabled = true) override;
  void SetManager(CControlManagerUI* manager, CControlUI* parent, bool init = true) override;
  void SetAttribute(const wchar_t* name, const wchar_t* value) override;
  void PaintStatusImage(HDC hdc) override;
  void PaintText(HDC hdc) override;

 protected:
  bool m_bSelected = false;
  std::wstring m_sGroup;
  // A colour of 0 means unset. Painting then falls back to the plain button fill and text colour.
  DWORD m_dwSelectedBkColor = 0, m_dwSelectedTextColor = 0;
  ImageSlot m_selectedImage, m_selectedHotImage;
};

// A check box toggles on every activation whatever its group. SetCheck and GetCheck forward to
// SetChecked and IsChecked.
class CCheckBoxUI : public COptionUI {
 public:
  const wchar_t* GetClass() const override;
  void* GetInterface(const wchar_t* name) override;
  bool Activate() override;
  void SetCheck(bool value) { SetChecked(value); }
  bool GetCheck() const { return IsChecked(); }
};

}  // namespace SkinUI
