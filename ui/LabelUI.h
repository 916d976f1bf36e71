// Text with font, colour, alignment and padding.
#pragma once

#include "ui/ControlUI.h"

namespace SkinUI {

// A label keeps its text style flags, colours, padding and font index. EstimateSize results can be
// cached, and InvalidateSizeCache clears that cache.
class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  const wchar_t* GetClass() const override;
  void* GetInterface(const wchar_t* name) override;

  void SetText(const std::wstring& text) override;
  void SetFixedWidth(int cx) override;
  void SetFixedHeight(int cy) override;
  void SetFont(int index);
  int GetFont() const { return m_iFont; }
  void SetTextColor(DWORD argb);
  DWORD GetTextColor() const { return m_dwTextColor; }
  void SetDisabledTextColor(DWORD argb);
  void SetTextPadding(const UiRect& rc);
  // m_rcTextPadding is stored unscaled. The getter returns it scaled for the control's current
  // DPI, so callers get device pixels.
  UiRect GetTextPadding() const { return ScaleRectForDpi(m_rcTextPadding, Dpi()); }
  UINT GetTextStyle() const { return m_uTextStyle; }
  // Multi-line means DT_SINGLELINE is cleared from the style flags. No separate flag is kept.
  bool IsMultiLine() const { return (m_uTextStyle & DT_SINGLELINE) == 0; }
  void SetMultiLine(bool multi);

  UiSize EstimateSize(UiSize available) override;
  // A DPI change drops the cached estimate, so the next EstimateSize measures again.
  void OnDpiChanged() override { InvalidateSizeCache(); }
  void SetAttribute(const wchar_t* name, const wchar_t* value) override;
  void PaintText(HDC hdc) override;

 protected:
  void InvalidateSizeCache() { m_bSizeCached = false; }
  // The line height of the label's font.
  int LineHeight() const;

  int m_iFont = -1;
  DWORD m_dwTextColor = 0, m_dwDisabledTextColor = 0;
  UiRect m_rcTextPadding;
  // By default the text sits on one line, at the left and vertically centred.
  UINT m_uTextStyle = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  bool m_bShowHtml = false;
  bool m_bSizeCached = false;
  UiSize m_cachedFor{-1, -1};
  UiSize m_cachedSize;
};

}  // namespace SkinUI
