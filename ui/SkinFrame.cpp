/*
 * Implements the frame window described by a FrameSpec. When the window is ready the frame removes
 * its caption and maximize-box styles. After the root control's first paint it creates the drop
 * shadow, and it configures the shadow again when the DPI changes. Every shadow setting comes from
 * the skin's custom window attributes. Escape key-downs are consumed before the base class sees
 * them.
 */
#include "ui/SkinFrame.h"

#include <cwchar>

#include "ui/AttrSyntax.h"

namespace SkinUI {

// The class name is the file name up to its first '.'. For example, "main.xml" gives "main"; a
// name with no '.' is used whole.
FrameSpec FrameSpec::ForSkin(const std::wstring& skinFile, int resourceId) {
  FrameSpec s;
  s.resourceKind = kSkinArchiveResource;
  s.resourceId = resourceId;
  s.skinFile = skinFile;
  s.windowClassName = skinFile.substr(0, skinFile.find(L'.'));
  return s;
}

CSkinFrame::CSkinFrame(const FrameSpec& spec) : m_spec(spec) {}

CSkinFrame::~CSkinFrame() = default;

void CSkinFrame::OnWindowReady() {
  // Only the caption and maximize-box bits are cleared; every other style bit is kept.
  LONG style = ::GetWindowLongW(m_hWnd, GWL_STYLE);
  style &= ~(WS_CAPTION | WS_MAXIMIZEBOX);
  ::SetWindowLongW(m_hWnd, GWL_STYLE, style);
}

void CSkinFrame::OnNotification(NotifyMessage& msg) {
  // The shadow is a second layered window with a blurred copy of the
  // window's shape: it follows the first paint, so the window itself is on
  // screen without waiting for it.
  if (msg.sType == L"windowpainted" && msg.pSender == m_pm.GetRoot()) {
    const std::wstring* show = m_pm.GetCustomWindowAttribute(L"showshadow");
    // Checking GetHWND ensures the shadow window is created once; later windowpainted
    // notifications do not make another.
    if (show && EqualsNoCase(show->c_str(), L"true") && !m_shadow.GetHWND()) {
      ConfigureShadow();  // before it exists: drawn once, when it is created
      m_shadow.Create(m_hWnd);
    }
  }
  WindowImplBase::OnNotification(msg);
}

void CSkinFrame::OnWindowDpiChanged() {
  // Sizes are scaled for the current DPI, so the existing settings are recomputed here; the shadow
  // window itself is not created here.
  const std::wstring* show = m_pm.GetCustomWindowAttribute(L"showshadow");
  if (show && EqualsNoCase(show->c_str(), L"true")) ConfigureShadow();
}

void CSkinFrame::ConfigureShadow() {
  if (const std::wstring* img = m_pm.GetCustomWindowAttribute(L"shadowimage")) {
    const std::wstring* c = m_pm.GetCustomWindowAttribute(L"shadowcorner");
    const std::wstring* h = m_pm.GetCustomWindowAttribute(L"shadowholeoffset");
    // A missing corner or hole-offset attribute passes an empty rectangle.
    m_shadow.SetImage(*img, ToRECT(c ? ParseRect(c->c_str()) : UiRect()), ToRECT(h ? ParseRect(h->c_str()) : UiRect()));
  }
  if (const std::wstring* v = m_pm.GetCustomWindowAttribute(L"shadowsize"))
    m_shadow.SetSize(m_pm.Scale((int)ParseLong(v->c_str())));
  if (const std::wstring* v = m_pm.GetCustomWindowAttribute(L"shadowsharpness")) {
    long s = ParseLong(v->c_str());
    // Negative sharpness or darkness values are ignored. Size, sharpness and position are scaled
    // for DPI; darkness is not.
    if (s >= 0) m_shadow.SetSharpness((unsigned)m_pm.Scale((int)s));
  }
  if (const std::wstring* v = m_pm.GetCustomWindowAttribute(L"shadowdarkness")) {
    long d = ParseLong(v->c_str());
    if (d >= 0) m_shadow.SetDarkness((unsigned)d);
  }
  if (const std::wstring* v = m_pm.GetCustomWindowAttribute(L"shadowposition")) {
    UiSize p = ParseSize(v->c_str());
    m_shadow.SetPosition(m_pm.Scale(p.cx), m_pm.Scale(p.cy));
  }
  if (const std::wstring* v = m_pm.GetCustomWindowAttribute(L"shadowcolor")) {
    const wchar_t* t = v->c_str();
    if (*t == L'#') ++t;
    // The digits after an optional '#' are read as hexadecimal and masked to the low 24 bits. For
    // example, "#FF8000" becomes 0xFF8000.
    m_shadow.SetColor((COLORREF)(std::wcstoul(t, nullptr, 16) & 0xFFFFFF));
  }
}

LRESULT CSkinFrame::PreFilterMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) {
  if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
    bHandled = true;  // the window does not close on Escape
    return TRUE;
  }
  return WindowImplBase::PreFilterMessage(uMsg, wParam, lParam, bHandled);
}

}  // namespace SkinUI
