// The base of every control: layout inputs, state, attributes, events and
// the painting steps (background colour, background picture, state
// picture, text, border).
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "ui/DpiScale.h"
#include "ui/DrawKit.h"
#include "ui/LayoutMath.h"
#include "ui/UIDefs.h"

namespace SkinUI {

class CControlManagerUI;

class CControlUI : public LayoutItem {
 public:
  CControlUI();
  ~CControlUI() override;
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;
  virtual void Delete();

  const std::wstring& GetName() const { return m_sName; }
  virtual void SetName(const std::wstring& name) { m_sName = name; }
  virtual const wchar_t* GetClass() const;
  // Interface query by class name ("Control", "Label", ...).
  virtual void* GetInterface(const wchar_t* name);

  CControlManagerUI* GetManager() const { return m_pManager; }
  virtual void SetManager(CControlManagerUI* manager, CControlUI* parent, bool init = true);
  CControlUI* GetParent() const { return m_pParent; }

  virtual std::wstring GetText() const { return m_sText; }
  // The name a screen reader gives a control without text ("accname").
  const std::wstring& GetAccessibleName() const { return m_sAccName; }
  virtual void SetText(const std::wstring& text);

  RECT GetPos() const { return m_rcItem; }
  virtual void SetPos(RECT rc, bool invalidate = true);
  int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
  int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }

  // Sizes are kept as the skin gives them (96 DPI); the getters give them
  // at the window's DPI, the setters take 96-DPI numbers.
  UiRect GetPadding() const override { return ScaleRectForDpi(m_rcPadding, Dpi()); }
  void SetPadding(const UiRect& rc);
  int GetFixedWidth() const override { return ScaleForDpi(m_cxyFixed.cx, Dpi()); }
  int GetFixedHeight() const override { return ScaleForDpi(m_cxyFixed.cy, Dpi()); }
  int GetMinWidth() const override { return ScaleForDpi(m_cxyMin.cx, Dpi()); }
  int GetMinHeight() const override { return ScaleForDpi(m_cxyMin.cy, Dpi()); }
  int GetMaxWidth() const override { return ScaleForDpi(m_cxyMax.cx, Dpi()); }
  int GetMaxHeight() const override { return ScaleForDpi(m_cxyMax.cy, Dpi()); }
  // The window's DPI (96 without a window).
  int Dpi() const;
  int Scaled(int value) const { return ScaleForDpi(value, Dpi()); }
  // The window's DPI changed (fonts and pictures are already renewed).
  virtual void OnDpiChanged() {}
  virtual void SetFixedWidth(int cx);
  virtual void SetFixedHeight(int cy);
  void SetMinWidth(int cx);
  void SetMinHeight(int cy);
  void SetMaxWidth(int cx);
  void SetMaxHeight(int cy);

  // Visible as set by the attribute or SetVisible, and not hidden by an ancestor.
  bool IsVisible() const { return m_bVisible && m_bInternVisible; }
  bool IsOwnVisible() const { return m_bVisible; }
  virtual void SetVisible(bool visible = true);
  virtual void SetInternVisible(bool visible = true);
  bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool enabled = true);
  bool IsMouseEnabled() const { return m_bMouseEnabled; }
  void SetMouseEnabled(bool e) { m_bMouseEnabled = e; }
  bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
  void SetKeyboardEnabled(bool e) { m_bKeyboardEnabled = e; }
  bool IsFocused() const { return m_bFocused; }
  // Reached with Tab and Shift+Tab (buttons, options, edits).
  virtual bool IsTabStop() const { return false; }
  // The main action of its page or prompt ("default" attribute): focused
  // when the page opens, pressed by Return from a control that has no use
  // for it (an edit, an option, no control).
  bool IsDefaultAction() const { return m_bDefaultAction; }
  // Shown and not hidden by any ancestor.
  bool IsShownOnScreen() const;
  void SetFocused(bool f) { m_bFocused = f; }
  virtual void SetFocus();
  bool IsFloat() const { return m_bFloat; }
  bool IsContextMenuUsed() const { return m_bMenuUsed; }

  // The top-most visible, mouse-enabled control at the point (or nullptr).
  virtual CControlUI* FindControlFromPoint(POINT pt);
  // Calls fn for this control and every descendant, parents first, in document order.
  virtual void ForEachControl(const std::function<void(CControlUI*)>& fn);

  void Init();
  virtual void DoInit() {}
  void Event(UiEvent& event);
  virtual void DoEvent(UiEvent& event);

  virtual void SetAttribute(const wchar_t* name, const wchar_t* value);
  void ApplyAttributeList(const std::wstring& list);
  // Unknown attributes are kept here; empty when absent.
  std::wstring GetCustomAttribute(const std::wstring& name) const;

  UiSize EstimateSize(UiSize available) override;

  virtual void DoPaint(HDC hdc, const RECT& rcPaint);
  virtual void PaintBkColor(HDC hdc);
  virtual void PaintBkImage(HDC hdc);
  virtual void PaintStatusImage(HDC hdc);
  virtual void PaintText(HDC hdc);
  virtual void PaintBorder(HDC hdc);

  void Invalidate();
  void NeedUpdate();
  void NeedParentUpdate();

  DWORD GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(DWORD argb);
  const std::wstring& GetBkImage() const { return m_bkImage.text; }
  void SetBkImage(const std::wstring& image);
  void SetBorderColor(DWORD argb);
  void SetBorderSize(int size);

  UINT_PTR GetTag() const { return m_tag; }
  void SetTag(UINT_PTR tag) { m_tag = tag; }

 protected:
  // Draws an image attribute into this control; false if nothing was drawn.
  bool DrawImage(HDC hdc, ImageSlot& slot);

  CControlManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  std::wstring m_sName, m_sText, m_sToolTip, m_sUserData, m_sAccName;
  RECT m_rcItem = {0, 0, 0, 0};
  RECT m_rcPaint = {0, 0, 0, 0};
  UiRect m_rcPadding;
  UiSize m_cxyFixed;
  UiSize m_cxyMin{0, 0};
  UiSize m_cxyMax{9999, 9999};
  bool m_bVisible = true, m_bInternVisible = true, m_bEnabled = true, m_bMouseEnabled = true, m_bKeyboardEnabled = true,
       m_bFocused = false, m_bFloat = false, m_bMenuUsed = false, m_bDefaultAction = false;
  DWORD m_dwBackColor = 0, m_dwBackColor2 = 0, m_dwBackColor3 = 0;
  DWORD m_dwBorderColor = 0, m_dwFocusBorderColor = 0;
  UiRect m_rcBorderSize;
  SIZE m_cxyBorderRound = {0, 0};
  int m_nBorderStyle = PS_SOLID;
  ImageSlot m_bkImage;
  UINT_PTR m_tag = 0;
  std::map<std::wstring, std::wstring> m_customAttributes;
};

}  // namespace SkinUI
