/*
 * Joins a painted edit control (CEditUI) to a native Edit window (CEditWnd) that exists only while
 * the user edits. Focus, or a click on the focused enabled control, opens the box over the text
 * area. After each message the box handles, a modified flag is turned into OnBoxText and a
 * "textchanged" notification. Losing focus closes the box and clears the manager's focus, and
 * WM_NCDESTROY calls OnBoxGone and deletes the CEditWnd. The "WndX" window property links the HWND
 * to its CEditWnd, and clearing it cuts that link. While no box is open, the control paints its
 * own text, with password masking and a tip value when the text is empty.
 */
#include "ui/EditUI.h"

#include <cwchar>

#include "ui/AttrSyntax.h"
#include "ui/ControlManagerUI.h"

namespace SkinUI {

// The system Edit procedure, saved when the class is first registered; every message that is not
// used here goes to it.
WNDPROC CEditWnd::s_editProc = nullptr;

// For example, control 0,0,100,30 with padding 4,3,4,3 gives 4,3,96,27; with a 16-pixel font line
// the box is centred to 7..23.
RECT CEditWnd::BoxRect(CEditUI* owner) {
  RECT rc = owner->GetPos();
  UiRect p = owner->GetTextPadding();
  rc.left += p.left;
  rc.top += p.top;
  rc.right -= p.right;
  rc.bottom -= p.bottom;
  CControlManagerUI* m = owner->GetManager();
  const FontInfo* fi = m ? m->GetFontInfo(owner->GetFont()) : nullptr;
  int lineHeight = fi ? fi->tm.tmHeight : 0;
  if (lineHeight > 0 && lineHeight < rc.bottom - rc.top) {
    rc.top += (rc.bottom - rc.top - lineHeight) / 2;
    rc.bottom = rc.top + lineHeight;
  }
  // The box is clipped to every ancestor; a hidden ancestor or no overlap gives an empty
  // rectangle.
  for (CControlUI* a = owner->GetParent(); a; a = a->GetParent()) {
    if (!a->IsVisible()) return RECT{0, 0, 0, 0};
    RECT ap = a->GetPos(), out;
    if (!IntersectRect(&out, &rc, &ap)) return RECT{0, 0, 0, 0};
    rc = out;
  }
  if (!owner->IsVisible()) return RECT{0, 0, 0, 0};
  return rc;
}

CEditWnd* CEditWnd::Open(CEditUI* owner) {
  CControlManagerUI* m = owner->GetManager();
  if (!m || !m->GetPaintWindow()) return nullptr;
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {sizeof wc};
  // Registers "EditWnd" once per process as a copy of the system Edit class that uses WndProc as
  // its procedure.
  if (!GetClassInfoExW(inst, L"EditWnd", &wc)) {
    WNDCLASSEXW sys = {sizeof sys};
    if (!GetClassInfoExW(nullptr, L"Edit", &sys)) return nullptr;
    s_editProc = sys.lpfnWndProc;
    sys.lpfnWndProc = &CEditWnd::WndProc;
    sys.hInstance = inst;
    sys.lpszClassName = L"EditWnd";
    if (!RegisterClassExW(&sys)) return nullptr;
  }
  // The CEditWnd deletes itself on WM_NCDESTROY; only the failed-creation path below deletes it
  // here.
  CEditWnd* w = new CEditWnd();
  w->m_pOwner = owner;
  RECT rc = BoxRect(owner);
  UINT style = WS_CHILD | ES_AUTOHSCROLL;
  UINT align = owner->GetTextStyle();
  // A centred style takes priority over right alignment.
  if (align & DT_CENTER)
    style |= ES_CENTER;
  else if (align & DT_RIGHT)
    style |= ES_RIGHT;
  if (owner->IsPassword()) style |= ES_PASSWORD;
  if (owner->IsReadOnly()) style |= ES_READONLY;
  HWND h = CreateWindowExW(0, L"EditWnd", nullptr, style, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                           m->GetPaintWindow(), nullptr, inst, nullptr);
  if (!h) {
    delete w;
    return nullptr;
  }
  w->m_hWnd = h;
  // Until this property is set, including during CreateWindowExW, WndProc sends messages straight
  // to the system procedure.
  SetPropW(h, L"WndX", (HANDLE)w);
  SendMessageW(h, WM_SETFONT, (WPARAM)m->GetFont(owner->GetFont()), TRUE);
  // Margins are zero because BoxRect has already applied the text padding.
  SendMessageW(h, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  SendMessageW(h, EM_LIMITTEXT, owner->GetMaxChar(), 0);
  std::wstring text = owner->GetText();
  SetWindowTextW(h, text.c_str());
  // Clearing the modified flag keeps the starting text from being reported as a user change.
  SendMessageW(h, EM_SETMODIFY, FALSE, 0);
  int len = GetWindowTextLengthW(h);
  if (owner->m_bAutoSelAll)
    SendMessageW(h, EM_SETSEL, 0, -1);
  else
    SendMessageW(h, EM_SETSEL, len, len);
  ShowWindow(h, SW_SHOWNOACTIVATE);
  ::SetFocus(h);
  return w;
}

void CEditWnd::Close() {
  // m_bClosing stops re-entry, because DestroyWindow sends WM_KILLFOCUS, which would call Close
  // again.
  if (m_hWnd && !m_bClosing) {
    m_bClosing = true;
    DestroyWindow(m_hWnd);
  }
}

LRESULT CALLBACK CEditWnd::WndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  CEditWnd* self = (CEditWnd*)GetPropW(h, L"WndX");
  // With no property (while the window is created, or after the destructor detached it), the
  // system procedure handles the message.
  if (!self) return CallWindowProcW(s_editProc, h, msg, wp, lp);
  return self->HandleMessage(msg, wp, lp);
}

LRESULT CEditWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = m_hWnd;
  switch (msg) {
    case WM_KEYDOWN:
      if (wp == VK_RETURN) {
        // Return raises "return" and is not passed on to the box.
        if (m_pOwner && m_pOwner->GetManager()) m_pOwner->GetManager()->RaiseNotification(m_pOwner, L"return");
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == VK_RETURN) return 0;  // Return inserts nothing
      // numberonly drops printable characters other than ASCII digits, while control characters
      // below 32, such as Backspace, still pass.
      if (m_pOwner && m_pOwner->m_bNumberOnly && wp >= 32 && !(wp >= L'0' && wp <= L'9')) return 0;
      break;
    case WM_KILLFOCUS: {
      LRESULT r = CallWindowProcW(s_editProc, h, msg, wp, lp);
      if (!m_bClosing) {
        // The owner is saved in a local, because Close may destroy and delete this object.
        CEditUI* owner = m_pOwner;
        HWND target = (HWND)wp;
        HWND parent = GetParent(h);
        SyncText();
        if (GetPropW(h, L"WndX") == (HANDLE)this) Close();
        // Focus moving to the main paint window is left to the manager; focus going anywhere else
        // clears the manager's focus.
        if (owner && owner->GetManager() && target != parent) owner->GetManager()->SetFocus(nullptr);
      }
      return r;
    }
    case WM_NCDESTROY: {
      LRESULT r = CallWindowProcW(s_editProc, h, msg, wp, lp);
      // After the property is removed, late messages go to the system procedure; delete this must
      // come last.
      RemovePropW(h, L"WndX");
      if (m_pOwner) m_pOwner->OnBoxGone();
      if (m_hBkBrush) DeleteObject(m_hBkBrush);
      delete this;
      return r;
    }
    default:
      break;
  }
  LRESULT r = CallWindowProcW(s_editProc, h, msg, wp, lp);
  // Text reaches the box by typing, but also by the input method, the
  // box's own context menu (paste, cut, delete, undo) and edit messages:
  // whatever the path, the box marks itself modified. The program's own
  // WM_SETTEXT is not a user change.
  // (The box may have gone while the message was handled.)
  if (msg != WM_SETTEXT && GetPropW(h, L"WndX") == (HANDLE)this) SyncText();
  return r;
}

void CEditWnd::SyncText() {
  // m_bSyncing blocks re-entry from the messages that GetWindowTextW sends through HandleMessage.
  if (m_bSyncing || !m_pOwner || !m_hWnd) return;
  m_bSyncing = true;
  if (SendMessageW(m_hWnd, EM_GETMODIFY, 0, 0)) {
    // The flag is cleared first, so each change is reported only once.
    SendMessageW(m_hWnd, EM_SETMODIFY, FALSE, 0);
    int len = GetWindowTextLengthW(m_hWnd);
    std::wstring text(len + 1, L'\0');
    GetWindowTextW(m_hWnd, &text[0], len + 1);
    text.resize(len);
    // Released before OnBoxText, so a handler of "textchanged" can cause new syncs.
    m_bSyncing = false;
    m_pOwner->OnBoxText(text);
    return;
  }
  m_bSyncing = false;
}

// ---- control ---------------------------------------------------------------

CEditUI::CEditUI() {
  // The default text padding is 4,3,4,3 at 96 DPI, on a white background.
  m_rcTextPadding = MakeRect(4, 3, 4, 3);
  SetBkColor(0xFFFFFFFF);
}

CEditUI::~CEditUI() {
  if (m_pWindow) {
    CEditWnd* w = m_pWindow;
    m_pWindow = nullptr;
    // the box must not call back into a control that is going away
    SetPropW(w->GetHWND(), L"WndX", nullptr);
    DestroyWindow(w->GetHWND());
    // The property was cleared, so WM_NCDESTROY does not reach HandleMessage, and the destructor
    // deletes the object itself.
    delete w;
  }
}

const wchar_t* CEditUI::GetClass() const { return L"Edit"; }

void* CEditUI::GetInterface(const wchar_t* name) {
  if (std::wcscmp(name, L"Edit") == 0) return this;
  return CLabelUI::GetInterface(name);
}

// An open box is updated too, and its modified flag is cleared so the program's change is not
// reported back as "textchanged".
void CEditUI::SetText(const std::wstring& text) {
  CLabelUI::SetText(text);
  if (m_pWindow) {
    SetWindowTextW(m_pWindow->GetHWND(), m_sText.c_str());
    SendMessageW(m_pWindow->GetHWND(), EM_SETMODIFY, FALSE, 0);
  }
}

void CEditUI::OnBoxText(const std::wstring& text) {
  // The text is stored directly rather than through SetText, so it is not pushed back into the
  // box.
  m_sText = text;
  if (m_pManager) m_pManager->RaiseNotification(this, L"textchanged");
}

void CEditUI::SetEnabled(bool enabled) {
  CLabelUI::SetEnabled(enabled);
  if (!enabled && m_pWindow) m_pWindow->Close();
}

void CEditUI::SetVisible(bool visible) {
  CLabelUI::SetVisible(visible);
  // IsVisible covers both own and inherited visibility, so hiding by either path closes the box.
  if (!IsVisible() && m_pWindow) m_pWindow->Close();
}

void CEditUI::SetInternVisible(bool visible) {
  CLabelUI::SetInternVisible(visible);
  if (!IsVisible() && m_pWindow) m_pWindow->Close();
}

void CEditUI::SetPos(RECT rc, bool invalidate) {
  CLabelUI::SetPos(rc, invalidate);
  if (m_pWindow) {
    // The box follows the control's new layout position.
    RECT b = CEditWnd::BoxRect(this);
    SetWindowPos(m_pWindow->GetHWND(), nullptr, b.left, b.top, b.right - b.left, b.bottom - b.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

UiSize CEditUI::EstimateSize(UiSize) {
  UiSize sz = ScaleSizeForDpi(m_cxyFixed, Dpi());
  // Without a fixed height, the height is the line height plus 8 pixels; the width is the fixed
  // width, which is 0 when unset.
  if (sz.cy == 0) sz.cy = LineHeight() + 8;
  return sz;
}

void CEditUI::SetAttribute(const wchar_t* name, const wchar_t* value) {
  std::wstring n = name;
  if (n == L"readonly")
    m_bReadOnly = ParseBool(value);
  else if (n == L"password")
    m_bPassword = ParseBool(value);
  else if (n == L"numberonly")
    m_bNumberOnly = ParseBool(value);
  else if (n == L"autoselall")
    m_bAutoSelAll = ParseBool(value);
  else if (n == L"maxchar")
    m_iMaxChar = (int)ParseLong(value);
  else if (n == L"normalimage")
    m_normalImage.Set(value);
  else if (n == L"hotimage")
    m_hotImage.Set(value);
  else if (n == L"focusedimage")
    m_focusedImage.Set(value);
  else if (n == L"disabledimage")
    m_disabledImage.Set(value);
  else if (n == L"nativebkcolor")
    m_dwNativeBkColor = ParseColor(value);
  else if (n == L"nativetextcolor")
    m_dwNativeTextColor = ParseColor(value);
  else if (n == L"tipvalue")
    m_sTipValue = value;
  else if (n == L"tipvaluecolor")
    m_dwTipValueColor = ParseColor(value);
  else
    CLabelUI::SetAttribute(name, value);
}

void CEditUI::DoEvent(UiEvent& event) {
  // With mouse input disabled, events strictly between UIEVENT_SYSKEY and UIEVENT_KILLFOCUS go to
  // the parent instead.
  if (!IsMouseEnabled() && event.Type > UIEVENT_SYSKEY && event.Type < UIEVENT_KILLFOCUS) {
    if (m_pParent) m_pParent->DoEvent(event);
    return;
  }
  switch (event.Type) {
    case UIEVENT_SETCURSOR:
      SetCursor(LoadCursor(nullptr, IsEnabled() ? IDC_IBEAM : IDC_ARROW));
      return;
    case UIEVENT_WINDOWSIZE:
      if (m_pWindow) m_pManager->SetFocus(nullptr);
      return;
    case UIEVENT_SETFOCUS:
      m_bFocused = true;
      // Focus opens a box only when the control is enabled and no box is open.
      if (IsEnabled() && !m_pWindow) m_pWindow = CEditWnd::Open(this);
      Invalidate();
      return;
    case UIEVENT_KILLFOCUS:
      m_bFocused = false;
      Invalidate();
      return;
    case UIEVENT_BUTTONDOWN:
    case UIEVENT_DBLCLICK:
      if (IsEnabled()) {
        // A click on a focused control without a box reopens it; with a box open, the click point
        // is converted into box coordinates and the caret moves to the character that
        // EM_CHARFROMPOS returns in its low word.
        if (IsFocused() && !m_pWindow) {
          m_pWindow = CEditWnd::Open(this);
        } else if (m_pWindow) {
          HWND h = m_pWindow->GetHWND();
          RECT wr;
          GetWindowRect(h, &wr);
          POINT pt = event.ptMouse;
          ClientToScreen(m_pManager->GetPaintWindow(), &pt);
          ScreenToClient(h, &pt);
          LRESULT pos = SendMessageW(h, EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y));
          int ch = LOWORD(pos);
          SendMessageW(h, EM_SETSEL, ch, ch);
        }
      }
      return;
    case UIEVENT_MOUSEENTER:
      if (IsEnabled()) {
        m_bHot = true;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSELEAVE:
      if (IsEnabled()) {
        m_bHot = false;
        Invalidate();
      }
      return;
    case UIEVENT_MOUSEMOVE:
    // These events are taken here so that CLabelUI does not act on them.
    case UIEVENT_BUTTONUP:
    case UIEVENT_CONTEXTMENU:
      return;
    default:
      CLabelUI::DoEvent(event);
  }
}

void CEditUI::PaintStatusImage(HDC hdc) {
  // Order is disabled, then focused, then hot; each one falls back to normalimage when its picture
  // draws nothing.
  if (!IsEnabled()) {
    if (DrawImage(hdc, m_disabledImage)) return;
  } else if (m_bFocused) {
    if (DrawImage(hdc, m_focusedImage)) return;
  } else if (m_bHot) {
    if (DrawImage(hdc, m_hotImage)) return;
  }
  DrawImage(hdc, m_normalImage);
}

void CEditUI::PaintText(HDC hdc) {
  if (!m_pManager) return;
  std::wstring text = m_sText;
  DWORD color = m_dwTextColor ? m_dwTextColor : m_pManager->GetDefaultTextColor();
  // Empty text shows tipvalue in tipvaluecolor, password text becomes one '*' per character, and a
  // disabled control overrides both colours.
  if (text.empty()) {
    text = m_sTipValue;
    color = m_dwTipValueColor;
  } else if (m_bPassword) {
    text.assign(m_sText.size(), L'*');
  }
  if (!IsEnabled()) color = m_dwDisabledTextColor ? m_dwDisabledTextColor : m_pManager->GetDefaultDisabledColor();
  RECT rc = m_rcItem;
  const UiRect pad = GetTextPadding();
  rc.left += pad.left;
  rc.top += pad.top;
  rc.right -= pad.right;
  rc.bottom -= pad.bottom;
  // Word breaking is removed and single-line drawing is forced, to match the single-line box.
  UINT style = (m_uTextStyle & ~DT_WORDBREAK) | DT_SINGLELINE;
  CDrawKit::DrawText(hdc, m_pManager, rc, text, color, m_iFont, style);
}

}  // namespace SkinUI
