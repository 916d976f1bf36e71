/*
 * Runs a window's tree of skinned controls: it owns the root, tracks which control has focus, is
 * hovered and is pressed, and turns window messages into UiEvents for those controls.
 * MessageHandler hands mouse, key, timer, paint and accessibility messages to the On* handlers.
 * TranslateMessage takes a raw MSG and walks every live manager for keyboard navigation and
 * pre-message filters. Controls report back through RaiseNotification, which calls INotifyUI
 * receivers at once or queues the message until a posted message drains the queue. Painting lays
 * the tree out when NeedUpdate has marked it, then draws into a bitmap made for that paint. SetDpi
 * rebuilds the DPI-dependent fonts and empties the name-keyed image cache.
 */
#include "ui/ControlManagerUI.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/AttrSyntax.h"
#include "ui/AccessibleWindow.h"
#include "ui/ButtonUI.h"
#include "ui/DpiScale.h"
#include "ui/ImageResample.h"
#include "ui/OptionUI.h"
#include "ui/SkinText.h"
#include "utils/StartTrace.h"

namespace SkinUI {

namespace {

// Every live manager, added by the constructor and removed by the destructor; TranslateMessage
// walks this list.
std::vector<CControlManagerUI*>& Managers() {
  static std::vector<CControlManagerUI*> list;
  return list;
}

// Fonts added with shared set, kept for the whole process and looked up after a manager's own
// fonts.
std::map<int, std::unique_ptr<FontInfo>>& SharedFonts() {
  static std::map<int, std::unique_ptr<FontInfo>> fonts;
  return fonts;
}

// Window attribute, class and custom-attribute names match in any case.
std::wstring Lowered(const std::wstring& name) {
  std::wstring n;
  n.reserve(name.size());
  for (wchar_t c : name) n.push_back((wchar_t)towlower(c));
  return n;
}

// An input event for a control, stamped now.
UiEvent MakeEvent(int type, CControlUI* sender, POINT pt, WPARAM wParam = 0, LPARAM lParam = 0) {
  UiEvent ev;
  ev.Type = type;
  ev.pSender = sender;
  ev.ptMouse = pt;
  ev.wParam = wParam;
  ev.lParam = lParam;
  ev.dwTimestamp = GetTickCount();
  return ev;
}

// GET_X_LPARAM and GET_Y_LPARAM sign-extend, so a captured mouse left of or above the window gives
// negative coordinates.
POINT PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

// A memory DC serves for measuring and creating fonts even before a window is attached, and the
// default font starts as the stock font.
CControlManagerUI::CControlManagerUI() {
  m_hMeasureDC = CreateCompatibleDC(nullptr);
  m_bOwnMeasureDC = true;
  m_defaultFont.UseStockFont(m_hMeasureDC);
  Managers().push_back(this);
}

// The manager leaves the registry first, so TranslateMessage no longer reaches it; the accessible
// object is detached and released before the tree is deleted.
CControlManagerUI::~CControlManagerUI() {
  auto& list = Managers();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (m_pAccessible) {
    m_pAccessible->Detach();
    m_pAccessible->Release();
    m_pAccessible = nullptr;
  }
  ReleaseTree();
  if (m_bOwnMeasureDC && m_hMeasureDC) DeleteDC(m_hMeasureDC);
}

void CControlManagerUI::Init(HWND hWnd) {
  m_hWnd = hWnd;
  // Without a window the DPI is left as it is.
  if (hWnd) SetDpi(WindowDpi(hWnd));
}

// GetDpiForWindow is looked up once at run time so the code still runs where user32 lacks it; then
// the screen's LOGPIXELSY serves, and any value outside 48 to 960 falls back to kBaseDpi.
int CControlManagerUI::WindowDpi(HWND hWnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && hWnd) {
    UINT dpi = getDpiForWindow(hWnd);
    if (dpi >= 48 && dpi <= 960) return static_cast<int>(dpi);
  }
  HDC dc = ::GetDC(nullptr);
  int dpi = dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : kBaseDpi;
  if (dc) ::ReleaseDC(nullptr, dc);
  return dpi >= 48 && dpi <= 960 ? dpi : kBaseDpi;
}

// Out-of-range values become kBaseDpi, and an unchanged DPI does nothing.
void CControlManagerUI::SetDpi(int dpi) {
  if (dpi < 48 || dpi > 960) dpi = kBaseDpi;
  if (dpi == m_dpi) return;
  m_dpi = dpi;
  for (auto& f : m_fonts) f.second->Create(m_hMeasureDC, m_dpi);
  if (m_defaultFont.owned)
    m_defaultFont.Create(m_hMeasureDC, m_dpi);
  else
    m_defaultFont.UseStockFont(m_hMeasureDC);
  // Cached pictures were made for the old scale, so the cache is emptied and m_imageGeneration
  // changes with it.
  m_images.clear();
  ++m_imageGeneration;
  // Every control is told about the new DPI before the relayout is requested.
  if (m_pRoot) m_pRoot->ForEachControl([](CControlUI* c) { c->OnDpiChanged(); });
  NeedUpdate();
}

int CControlManagerUI::Scale(int value) const { return ScaleForDpi(value, m_dpi); }

SIZE CControlManagerUI::ScaledSize(SIZE s) const {
  SIZE r = {ScaleForDpi(s.cx, m_dpi), ScaleForDpi(s.cy, m_dpi)};
  return r;
}

RECT CControlManagerUI::ScaledRect(RECT r) const {
  RECT o = {ScaleForDpi(r.left, m_dpi), ScaleForDpi(r.top, m_dpi), ScaleForDpi(r.right, m_dpi),
            ScaleForDpi(r.bottom, m_dpi)};
  return o;
}

// Passing true asks the control, and a container's children, to initialise with this manager.
void CControlManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
  control->SetManager(this, parent, true);
}

// Focus is taken away first, so the old focused control gets its kill-focus event and notification
// while it still exists.
bool CControlManagerUI::AttachRoot(CControlUI* root) {
  if (m_pFocus) SetFocus(nullptr);
  m_pEventHover = nullptr;
  m_pEventClick = nullptr;
  // m_pRoot is cleared before the old tree is deleted, so ReleaseControl calls made during
  // deletion do not find it as the root; attaching the same root again deletes nothing.
  if (m_pRoot && m_pRoot != root) {
    ClearTimers();
    CControlUI* old = m_pRoot;
    m_pRoot = nullptr;
    old->Delete();
  }
  m_pRoot = root;
  m_bUpdateNeeded = true;
  m_bFirstLayout = true;
  // A null root leaves the manager empty, with the old tree gone, and returns false.
  if (!root) return false;
  // Parents first: a container gives its children the manager before it initialises itself.
  root->ForEachControl([this](CControlUI* c) { (void)c; });
  // Managers are set without initialising; Init then runs on every control in pre-order, once the
  // whole tree knows its manager.
  root->SetManager(this, nullptr, false);
  root->ForEachControl([](CControlUI* c) { c->Init(); });
  BuildNameIndex();
  if (m_hWnd) {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    m_bWholeInvalid = true;
  }
  return true;
}

// Empty names are skipped, and for a repeated name the first control in pre-order is kept.
void CControlManagerUI::BuildNameIndex() {
  m_names.clear();
  if (!m_pRoot) return;
  m_pRoot->ForEachControl([this](CControlUI* c) {
    if (!c->GetName().empty() && m_names.find(c->GetName()) == m_names.end()) m_names[c->GetName()] = c;
  });
}

// The timer table gives back the native ids it held; they are killed only while there is a window.
void CControlManagerUI::ClearTimers() {
  for (unsigned id : m_timers.Clear())
    if (m_hWnd) ::KillTimer(m_hWnd, id);
}

// All pointers into the tree are cleared before it is deleted; queued notifications are dropped
// because their senders are gone.
void CControlManagerUI::ReleaseTree() {
  ClearTimers();
  m_pFocus = m_pEventHover = m_pEventClick = nullptr;
  m_names.clear();
  CControlUI* root = m_pRoot;
  m_pRoot = nullptr;
  if (root) root->Delete();
  m_delayed.clear();
}

// Scrubs every reference this manager holds to the control: focus, hover, press, root, its timers,
// its names and its queued notifications.
void CControlManagerUI::ReleaseControl(CControlUI* c) {
  if (m_pFocus == c) m_pFocus = nullptr;
  if (m_pEventHover == c) m_pEventHover = nullptr;
  if (m_pEventClick == c) m_pEventClick = nullptr;
  if (m_pRoot == c) m_pRoot = nullptr;
  for (unsigned id : m_timers.RemoveOwner(c))
    if (m_hWnd) ::KillTimer(m_hWnd, id);
  for (auto it = m_names.begin(); it != m_names.end();) {
    if (it->second == c)
      it = m_names.erase(it);
    else
      ++it;
  }
  m_delayed.erase(
      std::remove_if(m_delayed.begin(), m_delayed.end(), [c](const NotifyMessage& m) { return m.pSender == c; }),
      m_delayed.end());
}

CControlUI* CControlManagerUI::FindByName(const std::wstring& name) const {
  auto it = m_names.find(name);
  return it == m_names.end() ? nullptr : it->second;
}

CControlUI* CControlManagerUI::FindControlAt(POINT pt) const {
  return m_pRoot ? m_pRoot->FindControlFromPoint(pt) : nullptr;
}

// Adding a receiver twice keeps one entry, so it is called once per notification.
void CControlManagerUI::AddNotifier(INotifyUI* r) {
  if (std::find(m_notifiers.begin(), m_notifiers.end(), r) == m_notifiers.end()) m_notifiers.push_back(r);
}
void CControlManagerUI::RemoveNotifier(INotifyUI* r) {
  m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), r), m_notifiers.end());
}
void CControlManagerUI::AddPreMessageFilter(IMessageFilterUI* f) {
  if (std::find(m_preFilters.begin(), m_preFilters.end(), f) == m_preFilters.end()) m_preFilters.push_back(f);
}
void CControlManagerUI::RemovePreMessageFilter(IMessageFilterUI* f) {
  m_preFilters.erase(std::remove(m_preFilters.begin(), m_preFilters.end(), f), m_preFilters.end());
}

void CControlManagerUI::RaiseNotification(CControlUI* sender, const wchar_t* type, WPARAM wParam, LPARAM lParam,
                                          bool delayed) {
  NotifyMessage msg;
  msg.sType = type;
  msg.pSender = sender;
  msg.dwTimestamp = GetTickCount();
  msg.ptMouse = m_ptLastMousePos;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // Delayed messages are merged per sender and type: a second "x" from the same control before the
  // drain updates the queued one's parameters, time and mouse point instead of queuing again.
  if (delayed) {
    for (NotifyMessage& q : m_delayed) {
      if (q.pSender == sender && q.sType == msg.sType) {
        q.wParam = wParam;
        q.lParam = lParam;
        q.dwTimestamp = msg.dwTimestamp;
        q.ptMouse = msg.ptMouse;
        return;
      }
    }
    m_delayed.push_back(msg);
    // Only the message that makes the queue non-empty posts the drain message; later ones are
    // delivered by that same post, and without a window nothing is posted.
    if (m_delayed.size() == 1 && m_hWnd) ::PostMessageW(m_hWnd, WM_SKINUI_DELAYED_NOTIFY, 0, 0);
    return;
  }
  // A receiver may remove itself while being called: iterate over a copy.
  std::vector<INotifyUI*> receivers = m_notifiers;
  for (INotifyUI* r : receivers) {
    if (std::find(m_notifiers.begin(), m_notifiers.end(), r) == m_notifiers.end()) continue;
    r->OnNotification(msg);
  }
}

// First in, first out; each message is copied and removed before delivery, so a receiver that
// queues more delayed messages has them delivered in this same loop.
void CControlManagerUI::DrainDelayed() {
  while (!m_delayed.empty()) {
    NotifyMessage msg = m_delayed.front();
    m_delayed.erase(m_delayed.begin());
    std::vector<INotifyUI*> receivers = m_notifiers;
    for (INotifyUI* r : receivers) r->OnNotification(msg);
  }
}

// The timer table maps the control and its local id to a native id on this window; SetTimer with
// an id already running restarts it with the new interval.
bool CControlManagerUI::StartControlTimer(CControlUI* control, int localId, UINT elapse) {
  unsigned nativeId = 0;
  TimerTable::StartResult r = m_timers.Start(control, m_hWnd, localId, &nativeId);
  if (r == TimerTable::StartResult::kFailed) return false;
  if (m_hWnd) ::SetTimer(m_hWnd, nativeId, elapse, nullptr);
  return true;
}

bool CControlManagerUI::StopControlTimer(CControlUI* control, int localId) {
  unsigned nativeId = 0;
  if (!m_timers.Stop(control, m_hWnd, localId, &nativeId)) return false;
  if (m_hWnd) ::KillTimer(m_hWnd, nativeId);
  return true;
}

// With takeWindowFocus and a control, Windows focus moves to this window unless it is already
// there or in one of its native children; SetFocus(nullptr) never touches window focus.
void CControlManagerUI::SetFocus(CControlUI* control, bool takeWindowFocus) {
  if (m_hWnd && takeWindowFocus && ::GetFocus() != m_hWnd && control) {
    HWND f = ::GetFocus();
    if (!f || !::IsChild(m_hWnd, f)) ::SetFocus(m_hWnd);
  }
  if (control == m_pFocus) return;
  if (m_pFocus) {
    UiEvent ev;
    ev.Type = UIEVENT_KILLFOCUS;
    // The kill-focus event names the new control, or null, as its sender.
    ev.pSender = control;
    ev.dwTimestamp = GetTickCount();
    CControlUI* old = m_pFocus;
    // m_pFocus is cleared before the old control hears of it, so its handlers see no focus.
    m_pFocus = nullptr;
    if (m_bFocusRing) Invalidate(FocusRingRect(old));
    old->Event(ev);
    RaiseNotification(old, L"killfocus");
  }
  if (!control) return;
  // A control of another manager, or a hidden or disabled one, is refused, and focus then stays
  // empty.
  if (control->GetManager() != this || !control->IsVisible() || !control->IsEnabled()) return;
  m_pFocus = control;
  if (m_bFocusRing) Invalidate(FocusRingRect(control));
  NotifyAccessible(EVENT_OBJECT_FOCUS, control);
  UiEvent ev;
  ev.Type = UIEVENT_SETFOCUS;
  ev.pSender = control;
  ev.dwTimestamp = GetTickCount();
  control->Event(ev);
  RaiseNotification(control, L"setfocus");
}

// Tab stops in pre-order, which is document order, kept only when enabled and shown on screen.
std::vector<CControlUI*> CControlManagerUI::TabStops() const {
  std::vector<CControlUI*> stops;
  if (!m_pRoot) return stops;
  m_pRoot->ForEachControl([&stops](CControlUI* c) {
    if (c->IsTabStop() && c->IsEnabled() && c->IsShownOnScreen()) stops.push_back(c);
  });
  return stops;
}

// Among stops, forward from index i goes to (i+1) mod n and backward to (i+n-1) mod n: with 3
// stops, forward from 2 gives 0 and backward from 0 gives 2.
bool CControlManagerUI::MoveFocus(bool forward) {
  std::vector<CControlUI*> stops = TabStops();
  if (stops.empty()) return false;
  auto it = std::find(stops.begin(), stops.end(), m_pFocus);
  size_t next;
  if (it == stops.end()) {
    // Focus on a page or nothing: start from the first stop after it in
    // document order (or before it, backwards).
    std::vector<CControlUI*> all;
    if (m_pRoot) m_pRoot->ForEachControl([&all](CControlUI* c) { all.push_back(c); });
    // With no focus, at equals the list size, so the first stop (or the last, backwards) is taken.
    size_t at = std::find(all.begin(), all.end(), m_pFocus) - all.begin();
    auto pos = [&all](CControlUI* c) { return (size_t)(std::find(all.begin(), all.end(), c) - all.begin()); };
    next = forward ? 0 : stops.size() - 1;
    if (at < all.size()) {
      if (forward) {
        for (size_t i = 0; i < stops.size(); ++i)
          if (pos(stops[i]) > at) {
            next = i;
            break;
          }
      } else {
        for (size_t i = stops.size(); i-- > 0;)
          if (pos(stops[i]) < at) {
            next = i;
            break;
          }
      }
    }
  } else {
    size_t i = it - stops.begin();
    next = forward ? (i + 1) % stops.size() : (i + stops.size() - 1) % stops.size();
  }
  // The keyboard leaves a native child (the edit box) for the window, so
  // that the child closes and the next keys reach the new control.
  if (m_hWnd && ::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
  SetFocus(stops[next]);
  // True only when SetFocus accepted the control.
  return m_pFocus == stops[next];
}

// The first control in pre-order of the given subtree, or the whole tree, that is a default
// action, a tab stop, enabled and shown.
CControlUI* CControlManagerUI::FindDefaultAction(CControlUI* within) const {
  CControlUI* start = within ? within : m_pRoot;
  CControlUI* found = nullptr;
  if (!start) return nullptr;
  start->ForEachControl([&found](CControlUI* c) {
    if (!found && c->IsDefaultAction() && c->IsTabStop() && c->IsEnabled() && c->IsShownOnScreen()) found = c;
  });
  return found;
}

bool CControlManagerUI::FocusDefaultAction(CControlUI* within) {
  CControlUI* c = FindDefaultAction(within);
  if (!c) return false;
  // False keeps Windows focus where it is.
  SetFocus(c, false);
  return m_pFocus == c;
}

// Calls after the first do nothing; only the focused control's ring area is repainted.
void CControlManagerUI::ShowFocusRing() {
  if (m_bFocusRing) return;
  m_bFocusRing = true;
  if (m_pFocus) Invalidate(FocusRingRect(m_pFocus));
}

// The ring rectangle grows on every side by the scaled gap plus the pen width.
RECT CControlManagerUI::FocusRingRect(CControlUI* control) const {
  RECT rc = control->GetPos();
  int grow = Scale(kFocusRingGap + kFocusRingWidth);
  ::InflateRect(&rc, grow, grow);
  return rc;
}

// Drawn only while the ring is on and the focused control is a shown tab stop.
void CControlManagerUI::PaintFocusRing(HDC hdc) {
  if (!m_bFocusRing || !m_pFocus || !m_pFocus->IsTabStop() || !m_pFocus->IsShownOnScreen()) return;
  RECT rc = FocusRingRect(m_pFocus);
  // The ring is cut to the client area so a control at the window's edge still shows it.
  if (m_hWnd) {
    // Inside the window: a ring at the edge is drawn just within it.
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    ::IntersectRect(&rc, &rc, &client);
  }
  // PS_INSIDEFRAME keeps the whole pen width inside the rectangle; the null brush leaves the
  // control inside unpainted.
  HPEN pen = ::CreatePen(PS_INSIDEFRAME, Scale(kFocusRingWidth), ToColorRef(m_dwAccentColor));
  HGDIOBJ oldPen = ::SelectObject(hdc, pen);
  HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
  ::RoundRect(hdc, rc.left, rc.top, rc.right, rc.bottom, Scale(2 * kFocusRingRadius), Scale(2 * kFocusRingRadius));
  ::SelectObject(hdc, oldBrush);
  ::SelectObject(hdc, oldPen);
  ::DeleteObject(pen);
}

// Alt shows the ring but lets the key through; Ctrl+Tab is left alone; Tab moves forward and
// Shift+Tab backward, since GetKeyState is negative while a key is down.
bool CControlManagerUI::HandleKeyboardNavigation(const MSG& msg) {
  if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_MENU) {
    ShowFocusRing();
    return false;
  }
  if (msg.message != WM_KEYDOWN) return false;
  if (msg.wParam == VK_TAB) {
    if (::GetKeyState(VK_CONTROL) < 0) return false;
    ShowFocusRing();
    MoveFocus(::GetKeyState(VK_SHIFT) >= 0);
    return true;
  }
  if (msg.wParam == VK_RETURN) {
    // A push button presses itself; from anything else Return presses
    // the main action, when the window has one.
    CControlUI* f = m_pFocus;
    // A shown focused button that is not an option presses itself, so Return is left to it.
    if (f && f->IsShownOnScreen() && f->GetInterface(L"Button") && !f->GetInterface(L"Option")) return false;
    CControlUI* action = FindDefaultAction();
    if (!action) return false;
    if (CButtonUI* button = static_cast<CButtonUI*>(action->GetInterface(L"Button"))) {
      if (m_hWnd && ::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
      SetFocus(button);
      button->Activate();
    }
    // Return is consumed whenever a default action exists, even when it is not a button.
    return true;
  }
  return false;
}

void CControlManagerUI::NotifyAccessible(DWORD event, CControlUI* control) {
  if (!m_hWnd || !m_pRoot) return;
  long id = CAccessibleWindow::ChildIdOf(*this, control);
  // A control not found among the accessible children gets no event.
  if (id > 0) ::NotifyWinEvent(event, m_hWnd, OBJID_CLIENT, id);
}

// Names match in any case; sizes and rectangles are stored unscaled, and unknown names go into
// m_customWindowAttrs under their lowercase name.
void CControlManagerUI::SetWindowAttribute(const wchar_t* name, const wchar_t* value) {
  const std::wstring n = Lowered(name);
  if (n == L"size") {
    UiSize s = ParseSize(value);
    m_szInitWindowSize.cx = s.cx;
    m_szInitWindowSize.cy = s.cy;
    // Only before a root is attached does "size" also resize the window now, scaled to the DPI.
    if (!m_pRoot && m_hWnd)
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, Scale(s.cx), Scale(s.cy), SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  } else if (n == L"caption") {
    m_rcCaption = ToRECT(ParseRect(value));
  } else if (n == L"roundcorner") {
    UiSize s = ParseSize(value);
    m_szRoundCorner.cx = s.cx;
    m_szRoundCorner.cy = s.cy;
  } else if (n == L"sizebox") {
    m_rcSizeBox = ToRECT(ParseRect(value));
  } else if (n == L"mininfo") {
    UiSize s = ParseSize(value);
    m_szMinWindow.cx = s.cx;
    m_szMinWindow.cy = s.cy;
  } else if (n == L"maxinfo") {
    UiSize s = ParseSize(value);
    m_szMaxWindow.cx = s.cx;
    m_szMaxWindow.cy = s.cy;
  } else if (n == L"defaultfontcolor") {
    m_dwDefaultFontColor = ParseColor(value);
  } else if (n == L"disabledfontcolor") {
    m_dwDefaultDisabledColor = ParseColor(value);
  } else if (n == L"linkfontcolor") {
    m_dwDefaultLinkColor = ParseColor(value);
  } else if (n == L"linkhoverfontcolor") {
    m_dwDefaultLinkHoverColor = ParseColor(value);
  } else if (n == L"accentcolor") {
    m_dwAccentColor = ParseColor(value);
  } else if (n == L"selectedcolor") {
    m_dwDefaultSelectedBkColor = ParseColor(value);
  } else if (n == L"showdirty" || n == L"noactivate" || n == L"opacity" || n == L"layeredopacity" ||
             n == L"layeredimage") {
    m_customWindowAttrs[n] = value;  // accepted; not used by these windows
  } else {
    m_customWindowAttrs[n] = value;
  }
}

const std::wstring* CControlManagerUI::GetCustomWindowAttribute(const std::wstring& name) const {
  const std::wstring n = Lowered(name);
  auto it = m_customWindowAttrs.find(n);
  return it == m_customWindowAttrs.end() ? nullptr : &it->second;
}

void CControlManagerUI::AddFont(int id, const std::wstring& face, int size, bool bold, bool underline, bool italic,
                                bool isDefault, bool shared) {
  std::unique_ptr<FontInfo> fi(new FontInfo());
  fi->id = id;
  // The face is cut to 31 characters, the most a LOGFONT face name holds besides its terminator.
  fi->face = MapFontFace(face).substr(0, 31);
  fi->size = size;
  fi->bold = bold;
  fi->underline = underline;
  fi->italic = italic;
  // A font that cannot be created is not added, and the default font stays as it was.
  if (!fi->Create(m_hMeasureDC, m_dpi)) return;
  // A default font copies these settings into m_defaultFont and builds its own handle.
  if (isDefault) {
    m_defaultFont.face = fi->face;
    m_defaultFont.size = size;
    m_defaultFont.bold = bold;
    m_defaultFont.underline = underline;
    m_defaultFont.italic = italic;
    m_defaultFont.Create(m_hMeasureDC, m_dpi);
  }
  // A shared font replaces any shared font with the same id, for every manager.
  if (shared)
    SharedFonts()[id] = std::move(fi);
  else
    m_fonts[id] = std::move(fi);
}

// A manager's own font wins over a shared one with the same id; a negative or unknown id gives the
// default font, so the result is never null.
const FontInfo* CControlManagerUI::GetFontInfo(int index) const {
  if (index >= 0) {
    auto it = m_fonts.find(index);
    if (it != m_fonts.end()) return it->second.get();
    auto sit = SharedFonts().find(index);
    if (sit != SharedFonts().end()) return sit->second.get();
  }
  return &m_defaultFont;
}

HFONT CControlManagerUI::GetFont(int index) const { return GetFontInfo(index)->hFont; }

// The cache is keyed by name alone, so the first load under a name decides its type and mask; a
// failed load is not cached and is tried again next time.
ImageInfo* CControlManagerUI::GetImage(const std::wstring& name, const std::wstring& type, DWORD mask) {
  auto it = m_images.find(name);
  if (it != m_images.end()) return it->second.get();
  DecodedImage px;
  int pictureDpi = kBaseDpi;
  // Only an untyped name above base DPI looks for a 2x variant; otherwise the picture itself is
  // loaded.
  if (type.empty() && m_dpi > kBaseDpi && CDrawKit::LoadPixels(PictureVariantName(name, 200), type, mask, px)) {
    // The 2x picture, shrunk once here to the window's scale when that is
    // smaller, so that drawing copies its pixels one to one. The 96-DPI
    // picture is stretched only when there is no 2x one.
    pictureDpi = 2 * kBaseDpi;
    if (m_dpi < pictureDpi) {
      auto side = [this](int side2x) {
        // The +kBaseDpi rounds to nearest: a side of 200 at 1.5 times base DPI gives (300+1)/2 =
        // 150, and no side falls below 1.
        const int s = (int)(((long long)side2x * m_dpi + kBaseDpi) / (2 * kBaseDpi));
        return s < 1 ? 1 : s;
      };
      DecodedImage shrunk;
      // When shrinking fails the 2x pixels stay, marked as 2x.
      if (ShrinkImage(px, side(px.width), side(px.height), shrunk)) {
        px = std::move(shrunk);
        pictureDpi = m_dpi;
      }
    }
  } else if (!CDrawKit::LoadPixels(name, type, mask, px)) {
    return nullptr;
  }
  std::unique_ptr<ImageInfo> img = CDrawKit::FromPixels(px.pixels.data(), px.width, px.height, px.hasAlpha);
  if (!img) return nullptr;
  // The scale the pixels were made for.
  img->pictureDpi = pictureDpi;
  ImageInfo* p = img.get();
  m_images[name] = std::move(img);
  return p;
}

// Class names match in any case, and a later list for the same class replaces the earlier one.
void CControlManagerUI::AddDefaultAttributeList(const std::wstring& cls, const std::wstring& list) {
  const std::wstring n = Lowered(cls);
  m_defaultAttrs[n] = list;
}

const std::wstring* CControlManagerUI::GetDefaultAttributeList(const std::wstring& cls) const {
  const std::wstring n = Lowered(cls);
  auto it = m_defaultAttrs.find(n);
  return it == m_defaultAttrs.end() ? nullptr : &it->second;
}

// A group is created on its first option, and an option is listed once.
void CControlManagerUI::AddOptionGroup(const std::wstring& g, COptionUI* o) {
  auto& v = m_optionGroups[g];
  if (std::find(v.begin(), v.end(), o) == v.end()) v.push_back(o);
}

void CControlManagerUI::RemoveOptionGroup(const std::wstring& g, COptionUI* o) {
  auto it = m_optionGroups.find(g);
  if (it == m_optionGroups.end()) return;
  it->second.erase(std::remove(it->second.begin(), it->second.end(), o), it->second.end());
}

// A copy of the group, empty when it is unknown.
std::vector<COptionUI*> CControlManagerUI::GetOptionGroup(const std::wstring& g) const {
  auto it = m_optionGroups.find(g);
  return it == m_optionGroups.end() ? std::vector<COptionUI*>() : it->second;
}

// Each invalidation is a call into the window system: while the whole window
// waits for its next paint (a skin being built sets hundreds of attributes),
// none is made again.
void CControlManagerUI::NeedUpdate() {
  // m_bWholeInvalid is reset only in OnPaint, right after BeginPaint.
  m_bUpdateNeeded = true;
  if (m_hWnd && !m_bWholeInvalid) {
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    m_bWholeInvalid = true;
  }
}

// Skipped while the whole window already waits for a paint.
void CControlManagerUI::Invalidate(const RECT& rc) {
  if (m_hWnd && !m_bWholeInvalid) ::InvalidateRect(m_hWnd, &rc, FALSE);
}

void CControlManagerUI::LayoutIfNeeded(int w, int h) {
  if (!m_pRoot || !m_bUpdateNeeded) return;
  // The flag is cleared before layout, so NeedUpdate during layout asks for another pass.
  m_bUpdateNeeded = false;
  RECT rc = {0, 0, w, h};
  m_pRoot->SetPos(rc, false);
  // "windowinit" goes out once per attached root, after its first layout; AttachRoot sets
  // m_bFirstLayout again.
  if (m_bFirstLayout) {
    m_bFirstLayout = false;
    RaiseNotification(m_pRoot, L"windowinit");
  }
}

void CControlManagerUI::PaintTo(HDC hdc, const RECT& rcPaint, int width, int height) {
  LayoutIfNeeded(width, height);
  if (!m_pRoot) return;
  m_pRoot->DoPaint(hdc, rcPaint);
  PaintFocusRing(hdc);
}

// The off-window point {-1,-1} ends the press away from every control.
void CControlManagerUI::EndHoverAndPress() {
  LeaveHover();
  ReleasePress(MakeEvent(UIEVENT_BUTTONUP, nullptr, {-1, -1}));
}

void CControlManagerUI::LeaveHover() {
  if (!m_pEventHover) return;
  CControlUI* c = m_pEventHover;
  // Hover is cleared before the event so a handler that ends hover again finds nothing to do.
  m_pEventHover = nullptr;
  UiEvent ev = MakeEvent(UIEVENT_MOUSELEAVE, nullptr, {-1, -1});
  c->Event(ev);
}

// Filters run in order on a copy of the list; the first that sets handled wins, and its result
// becomes lRes.
bool CControlManagerUI::PreMessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  std::vector<IMessageFilterUI*> filters = m_preFilters;
  for (IMessageFilterUI* f : filters) {
    bool handled = false;
    LRESULT r = f->PreFilterMessage(uMsg, wParam, lParam, handled);
    if (handled) {
      lRes = r;
      return true;
    }
  }
  return false;
}

bool CControlManagerUI::TranslateMessage(const MSG* msg) {
  if (!msg->hwnd) return false;
  // Copy: a filter may close a window and remove its manager.
  std::vector<CControlManagerUI*> list = Managers();
  for (CControlManagerUI* m : list) {
    // A handler may destroy a manager, so each one is checked to still be live.
    if (std::find(Managers().begin(), Managers().end(), m) == Managers().end()) continue;
    if (!m->m_hWnd) continue;
    // A message belongs to a manager when it targets its window or any descendant.
    if (msg->hwnd == m->m_hWnd || ::IsChild(m->m_hWnd, msg->hwnd)) {
      if (m->HandleKeyboardNavigation(*msg)) return true;
      LRESULT r = 0;
      if (m->PreMessageHandler(msg->message, msg->wParam, msg->lParam, r)) return true;
    }
  }
  return false;
}

// True means handled with lRes as the result; mouse, key and size messages return false so the
// default window procedure still runs.
bool CControlManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (!m_hWnd) return false;
  lRes = 0;
  switch (uMsg) {
    case WM_SKINUI_DELAYED_NOTIFY:
      DrainDelayed();
      return true;
    case WM_GETOBJECT:
    case WM_SKINUI_ACCESSIBLE_ACTION:
      return OnAccessibleMessage(uMsg, wParam, lParam, lRes);
    case WM_CLOSE:
      OnClose();
      return false;  // the default procedure destroys the window
    // Non-zero tells Windows the background is done; OnPaint fills the area itself, so there is no
    // separate erase.
    case WM_ERASEBKGND:
      lRes = 1;
      return true;
    case WM_PAINT:
      OnPaint();
      return true;
    case WM_SIZE:
      OnSize();
      return false;
    case WM_TIMER:
      OnTimer(wParam);
      return true;
    case WM_MOUSEHOVER:
      return false;
    case WM_MOUSELEAVE:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      OnMouseMessage(uMsg, wParam, lParam);
      return false;
    case WM_SETCURSOR:
      // TRUE tells Windows the cursor is set.
      if (!OnSetCursor(wParam, lParam)) return false;
      lRes = TRUE;
      return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      OnKeyMessage(uMsg, wParam, lParam);
      return false;
    default:
      return false;
  }
}

bool CControlManagerUI::OnAccessibleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  if (uMsg == WM_GETOBJECT) {
    // Only the client object is answered.
    if (static_cast<LONG>(lParam) != static_cast<LONG>(OBJID_CLIENT)) return false;
    // The accessible object is created on the first request.
    if (!m_pAccessible) {
      // The tree is marshalled through COM, which this thread needs.
      static thread_local HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      (void)com;
      m_pAccessible = new CAccessibleWindow(this);
    }
    lRes = ::LresultFromObject(IID_IAccessible, wParam, m_pAccessible);
    return true;
  }
  // A screen reader's "press": only a shown, enabled button of this window.
  CControlUI* c = reinterpret_cast<CControlUI*>(lParam);
  std::vector<CControlUI*> all = CAccessibleWindow::Elements(*this);
  if (std::find(all.begin(), all.end(), c) == all.end() || !c->IsEnabled()) return true;
  if (auto* button = static_cast<CButtonUI*>(c->GetInterface(L"Button"))) {
    SetFocus(button);
    button->Activate();
  }
  return true;
}

void CControlManagerUI::OnClose() {
  EndHoverAndPress();
  SetFocus(nullptr);
  // Keyboard focus goes back to the owner window, when there is one.
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (owner) ::SetFocus(owner);
}

void CControlManagerUI::OnPaint() {
  RECT rcClient;
  ::GetClientRect(m_hWnd, &rcClient);
  int w = rcClient.right, h = rcClient.bottom;
  // Layout runs before BeginPaint and the whole window is invalidated, so the paint covers
  // everything the layout moved.
  if (m_pRoot && m_bUpdateNeeded) {
    LayoutIfNeeded(w, h);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  PAINTSTRUCT ps;
  HDC hdc = ::BeginPaint(m_hWnd, &ps);
  m_bWholeInvalid = false;  // the paint has validated the window
  const RECT& rc = ps.rcPaint;
  const int pw = rc.right - rc.left, ph = rc.bottom - rc.top;
  void* bits = nullptr;
  // Drawn off screen into a bitmap of just the area to paint, made for this
  // paint only: an idle window holds no copy of itself. Its origin is the
  // area's corner, so the controls draw in window coordinates as ever.
  HBITMAP offscreen = (w > 0 && h > 0 && pw > 0 && ph > 0) ? CDrawKit::CreateDib32(pw, ph, &bits) : nullptr;
  if (offscreen) {
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, offscreen);
    // With a paint area {100,50,300,150} the bitmap is 200 by 100, and a control drawing at window
    // point (100,50) lands on its pixel (0,0).
    SetViewportOrgEx(mem, -rc.left, -rc.top, nullptr);
    IntersectClipRect(mem, rc.left, rc.top, rc.right, rc.bottom);
    // A white base under controls that do not cover their whole area.
    FillRect(mem, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    PaintTo(mem, rc, w, h);
    SelectClipRgn(mem, nullptr);
    BitBlt(hdc, rc.left, rc.top, pw, ph, mem, rc.left, rc.top, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(offscreen);
  }
  ::EndPaint(m_hWnd, &ps);
  // The first paint is marked once, and "windowpainted" is queued so receivers run after this
  // paint has finished.
  if (!m_bPainted) {
    // Work the window leaves until it is on screen waits for this.
    m_bPainted = true;
    Utils::StartMark("first paint");
    RaiseNotification(m_pRoot, L"windowpainted", 0, 0, true);
  }
}

// The focused control hears of the resize; the layout waits for the next paint.
void CControlManagerUI::OnSize() {
  if (m_pFocus) {
    UiEvent ev = MakeEvent(UIEVENT_WINDOWSIZE, nullptr, {0, 0});
    m_pFocus->Event(ev);
  }
  NeedUpdate();
}

// Only a native id still live on this window reaches a control; stale ids are ignored.
void CControlManagerUI::OnTimer(WPARAM id) {
  const TimerRecord* rec = m_timers.FindLive(m_hWnd, (unsigned)id);
  if (!rec) return;
  auto* owner = (CControlUI*)rec->owner;
  // The event's wParam carries the control's local timer id.
  UiEvent ev = MakeEvent(UIEVENT_TIMER, owner, m_ptLastMousePos, (WPARAM)rec->localId);
  owner->Event(ev);
}

void CControlManagerUI::OnMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_MOUSELEAVE:
      OnMouseLeave();
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(wParam, lParam);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(uMsg, wParam, lParam);
      break;
    case WM_LBUTTONUP:
      OnButtonUp(wParam, lParam);
      break;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press ends off-window and no click happens.
      if (m_bMouseCapture && (HWND)lParam != m_hWnd) {
        m_bMouseCapture = false;
        ReleasePress(MakeEvent(UIEVENT_BUTTONUP, nullptr, {-1, -1}));
      }
      break;
    case WM_CONTEXTMENU: {
      POINT pt = PointOf(lParam);
      ::ScreenToClient(m_hWnd, &pt);
      CControlUI* c = FindControlAt(pt);
      if (c) {
        // lParam carries the control under the point.
        UiEvent ev = MakeEvent(UIEVENT_CONTEXTMENU, c, pt, wParam, (LPARAM)c);
        c->Event(ev);
      }
      break;
    }
    case WM_MOUSEWHEEL:
      // The wheel goes to the focused control, not to the one under the cursor.
      if (m_pFocus) {
        UiEvent ev = MakeEvent(UIEVENT_SCROLLWHEEL, m_pFocus, {0, 0}, wParam, lParam);
        m_pFocus->Event(ev);
      }
      break;
  }
}

void CControlManagerUI::ReleasePress(UiEvent ev) {
  if (!m_pEventClick) return;
  ev.pSender = m_pEventClick;
  CControlUI* c = m_pEventClick;
  // The press is cleared before the event, so the handler can start a new one.
  m_pEventClick = nullptr;
  c->Event(ev);
}

// TrackMouseEvent fires once, so tracking must be asked for again on the next move.
void CControlManagerUI::OnMouseLeave() {
  m_bMouseTracking = false;
  if (!m_pEventHover) return;
  POINT pt;
  ::GetCursorPos(&pt);
  ::ScreenToClient(m_hWnd, &pt);
  RECT rc;
  ::GetClientRect(m_hWnd, &rc);
  // While captured and the cursor is still in the client area, hover is kept.
  if (::PtInRect(&rc, pt) && m_bMouseCapture) return;
  m_ptLastMousePos = {-1, -1};
  LeaveHover();
}

void CControlManagerUI::OnMouseMove(WPARAM wParam, LPARAM lParam) {
  if (!m_bMouseTracking) {
    TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&tme);
    m_bMouseTracking = true;
  }
  POINT pt = PointOf(lParam);
  m_ptLastMousePos = pt;
  UiEvent ev = MakeEvent(UIEVENT_MOUSEMOVE, nullptr, pt, wParam, lParam);
  ev.wKeyState = (WORD)wParam;
  // While captured, every move goes to the pressed control alone and hover does not change.
  if (m_bMouseCapture && m_pEventClick) {
    ev.pSender = m_pEventClick;
    m_pEventClick->Event(ev);
    return;
  }
  CControlUI* c = FindControlAt(pt);
  // When the control under the cursor changes, the old one gets leave and the new one enter, and
  // then the current hover gets the move.
  if (c != m_pEventHover) {
    if (m_pEventHover) {
      ev.Type = UIEVENT_MOUSELEAVE;
      ev.pSender = m_pEventHover;
      CControlUI* old = m_pEventHover;
      m_pEventHover = nullptr;
      old->Event(ev);
    }
    if (c) {
      m_pEventHover = c;
      ev.Type = UIEVENT_MOUSEENTER;
      ev.pSender = c;
      c->Event(ev);
    }
  }
  if (m_pEventHover) {
    ev.Type = UIEVENT_MOUSEMOVE;
    ev.pSender = m_pEventHover;
    m_pEventHover->Event(ev);
  }
}

// Any press takes Windows focus for this window, even on empty space.
void CControlManagerUI::OnButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  ::SetFocus(m_hWnd);
  POINT pt = PointOf(lParam);
  m_ptLastMousePos = pt;
  CControlUI* c = FindControlAt(pt);
  if (!c) return;
  // The press is recorded before focus moves, so focus handlers can see or change it.
  m_pEventClick = c;
  // A double click does not move control focus.
  if (uMsg == WM_LBUTTONDOWN) SetFocus(c);
  ::SetCapture(m_hWnd);
  m_bMouseCapture = true;
  UiEvent ev = MakeEvent(uMsg == WM_LBUTTONDOWN ? UIEVENT_BUTTONDOWN : UIEVENT_DBLCLICK, c, pt, wParam, lParam);
  ev.wKeyState = (WORD)wParam;
  // Taking focus may have run handlers that moved the press elsewhere.
  if (m_pEventClick == c) c->Event(ev);
}

void CControlManagerUI::OnButtonUp(WPARAM wParam, LPARAM lParam) {
  POINT pt = PointOf(lParam);
  m_ptLastMousePos = pt;
  // The capture is released before the button-up event reaches the pressed control.
  if (m_bMouseCapture) {
    m_bMouseCapture = false;
    ::ReleaseCapture();
  }
  UiEvent ev = MakeEvent(UIEVENT_BUTTONUP, nullptr, pt, wParam, lParam);
  ev.wKeyState = (WORD)wParam;
  ReleasePress(ev);
}

bool CControlManagerUI::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(lParam) != HTCLIENT) return false;
  POINT pt;
  ::GetCursorPos(&pt);
  ::ScreenToClient(m_hWnd, &pt);
  CControlUI* c = FindControlAt(pt);
  if (!c) return false;
  UiEvent ev = MakeEvent(UIEVENT_SETCURSOR, c, pt, wParam, lParam);
  c->Event(ev);
  // True whenever a control is under the cursor, whether or not it changed the cursor.
  return true;
}

void CControlManagerUI::OnKeyMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!m_pFocus) return;
  UiEvent ev = MakeEvent(uMsg == WM_KEYDOWN ? UIEVENT_KEYDOWN
                         : uMsg == WM_KEYUP ? UIEVENT_KEYUP
                                            : UIEVENT_CHAR,
                         m_pFocus, m_ptLastMousePos, wParam, lParam);
  // For WM_CHAR this is the character; for key-down and key-up it is the virtual key code.
  ev.chKey = (wchar_t)wParam;
  m_pFocus->Event(ev);
}

}  // namespace SkinUI
