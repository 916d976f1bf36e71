/*
 * Wraps one native window. CreateWindowEx gets the object as its create parameter. WindowProc
 * stores it in GWLP_USERDATA at WM_NCCREATE and routes each later message to the virtual
 * OnWindowMessage. At WM_NCDESTROY it clears the link and calls OnWindowGone. RunModal runs its
 * own message loop with the owner disabled. It shares m_pModalRet and m_hModalOwner with
 * OnModalClose and WindowProc, which store the result and give the owner back on WM_CLOSE.
 */
#include "ui/WindowWnd.h"

#include "ui/ControlManagerUI.h"
#include "utils/StartTrace.h"

namespace SkinUI {

// With DefWindowProcW as the previous procedure, OnWindowMessage falls back to default handling
// when the window is not subclassed.
CWindowWnd::CWindowWnd() : m_OldWndProc(::DefWindowProcW) {}

// The user data is cleared first, so the destroy messages go to DefWindowProcW and not to this
// object; OnWindowGone is therefore not called on this path.
CWindowWnd::~CWindowWnd() {
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    HWND h = m_hWnd;
    ::SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    m_hWnd = nullptr;
    ::DestroyWindow(h);
  }
}

bool CWindowWnd::RegisterWindowClass() {
  WNDCLASSW wc = {};
  wc.style = GetClassStyle();
  wc.lpfnWndProc = &CWindowWnd::WindowProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = nullptr;
  wc.lpszClassName = WindowClassName();
  ATOM a = ::RegisterClassW(&wc);
  // An already registered class counts as success, so many windows share it.
  return a != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, const wchar_t* pstrName, DWORD dwStyle, DWORD dwExStyle, int x, int y, int cx,
                        int cy) {
  if (!RegisterWindowClass()) return nullptr;
  m_hWnd = ::CreateWindowExW(dwExStyle, WindowClassName(), pstrName, dwStyle, x, y, cx, cy, hwndParent, nullptr,
                             ::GetModuleHandleW(nullptr), this);
  return m_hWnd;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  if (!::IsWindow(m_hWnd)) return;
  ::ShowWindow(m_hWnd, bShow ? (bTakeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

// The loop ends when the window is gone, on WM_QUIT or on a GetMessage error. Only WM_QUIT is
// posted again, so that the outer loop ends too. The result is whatever OnModalClose stored from a
// WM_CLOSE's wParam, 0 if none came.
UINT CWindowWnd::RunModal() {
  if (!::IsWindow(m_hWnd)) return 0;
  UINT nRet = 0;
  HWND hWndParent = ::GetWindow(m_hWnd, GW_OWNER);
  Utils::StartMark("show");
  ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
  if (hWndParent) ::EnableWindow(hWndParent, FALSE);
  m_pModalRet = &nRet;
  m_hModalOwner = hWndParent;
  MSG msg = {};
  HWND self = m_hWnd;
  bool quit = false;
  while (::IsWindow(self)) {
    BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0 || r == -1) {
      quit = r == 0;
      break;
    }
    if (msg.hwnd == self && msg.message == WM_CLOSE) OnModalClose((UINT)msg.wParam);
    if (!CControlManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  // The window's final message has cleared the modal state already.
  if (::IsWindow(self)) {
    m_pModalRet = nullptr;
    m_hModalOwner = nullptr;
  }
  if (hWndParent) {
    ::EnableWindow(hWndParent, TRUE);
    ::SetFocus(hWndParent);
  }
  if (quit) ::PostQuitMessage((int)msg.wParam);
  return nRet;
}

// Stores the result and re-enables the owner while the window still exists. Setting the focus on
// the owner needs the owner enabled.
void CWindowWnd::OnModalClose(UINT nRet) {
  if (!m_pModalRet) return;
  *m_pModalRet = nRet;
  if (m_hModalOwner) {
    ::EnableWindow(m_hModalOwner, TRUE);
    ::SetFocus(m_hModalOwner);
  }
}

void CWindowWnd::EndWindow(UINT nRet) {
  if (!::IsWindow(m_hWnd)) return;
  ::PostMessageW(m_hWnd, WM_CLOSE, (WPARAM)nRet, 0);
}

// Centres on the owner, or on the work area when there is no owner or it is minimised, then clamps
// into the work area. Example: work area x 0..1920, owner x 1700..2100, width 400: x = 1900 - 200
// = 1700, and 1700 + 400 > 1920, so x = 1520.
void CWindowWnd::CenterOnOwner() {
  if (!::IsWindow(m_hWnd)) return;
  RECT rcDlg;
  ::GetWindowRect(m_hWnd, &rcDlg);
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  HMONITOR mon = ::MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi = {sizeof mi};
  ::GetMonitorInfoW(mon, &mi);
  RECT rcArea = mi.rcWork, rcCenter;
  if (owner && !::IsIconic(owner))
    ::GetWindowRect(owner, &rcCenter);
  else
    rcCenter = rcArea;
  int w = rcDlg.right - rcDlg.left, h = rcDlg.bottom - rcDlg.top;
  int x = (rcCenter.left + rcCenter.right) / 2 - w / 2;
  int y = (rcCenter.top + rcCenter.bottom) / 2 - h / 2;
  if (x < rcArea.left)
    x = rcArea.left;
  else if (x + w > rcArea.right)
    x = rcArea.right - w;
  if (y < rcArea.top)
    y = rcArea.top;
  else if (y + h > rcArea.bottom)
    y = rcArea.bottom - h;
  ::SetWindowPos(m_hWnd, nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::SetIcon(UINT nRes) {
  HINSTANCE inst = ::GetModuleHandleW(nullptr);
  // The same icon resource is loaded at the system's large and small icon sizes.
  HICON big = (HICON)::LoadImageW(inst, MAKEINTRESOURCEW(nRes), IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
                                  ::GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
  if (big) ::SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, (LPARAM)big);
  HICON small = (HICON)::LoadImageW(inst, MAKEINTRESOURCEW(nRes), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                    ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
  if (small) ::SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, (LPARAM)small);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::OnWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcW(m_OldWndProc, m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnWindowGone(HWND) {}

// Messages before WM_NCCREATE find no object and go to DefWindowProcW.
LRESULT CALLBACK CWindowWnd::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* self = nullptr;
  if (uMsg == WM_NCCREATE) {
    LPCREATESTRUCTW cs = (LPCREATESTRUCTW)lParam;
    self = (CWindowWnd*)cs->lpCreateParams;
    self->m_hWnd = hWnd;
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, (LONG_PTR)self);
  } else {
    self = (CWindowWnd*)::GetWindowLongPtrW(hWnd, GWLP_USERDATA);
    if (uMsg == WM_NCDESTROY && self) {
      // At WM_NCDESTROY the previous procedure runs first. Then the link, the subclassing and the
      // modal state are cleared, so nothing reaches the object once OnWindowGone has run.
      LRESULT r = ::CallWindowProcW(self->m_OldWndProc, hWnd, uMsg, wParam, lParam);
      ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
      if (self->m_bSubclassed) ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)self->m_OldWndProc);
      self->m_hWnd = nullptr;
      self->m_pModalRet = nullptr;
      self->m_hModalOwner = nullptr;
      self->OnWindowGone(hWnd);
      return r;
    }
  }
  // A close message sent rather than posted (the system menu's close,
  // Alt+F4) never passes the modal loop: the owner is given back here,
  // before the window is destroyed, or the system would hand the
  // activation to some other program's window.
  if (self && uMsg == WM_CLOSE) self->OnModalClose((UINT)wParam);
  if (self) return self->OnWindowMessage(uMsg, wParam, lParam);
  return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

}  // namespace SkinUI
