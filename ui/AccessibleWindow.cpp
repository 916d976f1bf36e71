/*
 * Serves the MSAA client object of a skinned window. Each call rebuilds the element list from the
 * control tree, so child ids 1..n follow the controls shown right now and shift when one appears
 * or disappears. Resolve turns a child VARIANT into a control or the window itself, and it fails
 * once Detach has cleared the manager; this guards every member that calls it first. FactsOf
 * collects a control's facts and passes them to the pure rules for role, state and action, while
 * names and values come from the controls' own text.
 */
#include "ui/AccessibleWindow.h"

#include "ui/ButtonUI.h"
#include "ui/ControlManagerUI.h"
#include "ui/EditUI.h"
#include "ui/OptionUI.h"
#include "ui/ProgressUI.h"

namespace SkinUI {

namespace {

// Allocates with the exact length of the string instead of scanning for a terminator; the caller
// of the IAccessible method frees the BSTR.
BSTR ToBstr(const std::wstring& s) { return ::SysAllocStringLen(s.data(), static_cast<UINT>(s.size())); }

// The most specific interface is tested first because one control can answer several names; a
// button, for example, passes names it does not know on to its label base.
AccessibleKind KindOf(CControlUI* c) {
  if (c->GetInterface(L"Progress")) return AccessibleKind::kProgress;
  if (c->GetInterface(L"Edit")) return AccessibleKind::kEdit;
  if (c->GetInterface(L"Option")) return AccessibleKind::kCheckBox;
  if (c->GetInterface(L"Button")) return AccessibleKind::kButton;
  if (c->GetInterface(L"Label")) return AccessibleKind::kLabel;
  return AccessibleKind::kOther;
}

}  // namespace

CAccessibleWindow::CAccessibleWindow(CControlManagerUI* manager) : m_pManager(manager) {}

std::wstring CAccessibleWindow::NameOf(CControlUI* c) {
  const std::wstring& acc = c->GetAccessibleName();
  if (KindOf(c) == AccessibleKind::kEdit) return acc;  // an edit's text is its value
  // Controls other than edits use their visible text and fall back to the accessible name only
  // when that text is empty.
  std::wstring text = c->GetText();
  return text.empty() ? acc : text;
}

// Focus is passed in so that one lookup of the manager's focus serves a whole walk. Callers that
// need only the kind pass nullptr, which leaves focused false.
AccessibleFacts CAccessibleWindow::FactsOf(CControlUI* c, CControlUI* focus) {
  AccessibleFacts f;
  f.kind = KindOf(c);
  f.hasName = !NameOf(c).empty();
  f.enabled = c->IsEnabled();
  f.focusable = c->IsTabStop();
  f.focused = c == focus;
  if (auto* o = static_cast<COptionUI*>(c->GetInterface(L"Option"))) f.checked = o->IsChecked();
  if (auto* e = static_cast<CEditUI*>(c->GetInterface(L"Edit"))) f.secret = e->IsPassword();
  RECT rc = c->GetPos();
  // A control counts as on screen only when it is shown and its rectangle has positive width and
  // height.
  f.onScreen = c->IsShownOnScreen() && rc.right > rc.left && rc.bottom > rc.top;
  return f;
}

// Walks the whole tree in the order ForEachControl visits it. Hidden controls are dropped before
// FactsOf runs, and the rules then drop unnamed labels and controls of other kinds.
std::vector<CControlUI*> CAccessibleWindow::Elements(CControlManagerUI& manager) {
  std::vector<CControlUI*> out;
  CControlUI* root = manager.GetRoot();
  if (!root) return out;
  CControlUI* focus = manager.GetFocus();
  root->ForEachControl([&out, focus](CControlUI* c) {
    if (!c->IsShownOnScreen()) return;
    if (IsAccessibleElement(FactsOf(c, focus))) out.push_back(c);
  });
  return out;
}

// A linear search over a freshly built list. The id is the 1-based position, so the third element
// gets 3; a control not in the list gets 0, which is also the value of CHILDID_SELF.
long CAccessibleWindow::ChildIdOf(CControlManagerUI& manager, CControlUI* control) {
  std::vector<CControlUI*> all = Elements(manager);
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == control) return static_cast<long>(i + 1);
  return 0;
}

bool CAccessibleWindow::Resolve(const VARIANT& child, CControlUI** control) {
  *control = nullptr;
  if (!m_pManager || !m_pManager->GetPaintWindow()) return false;
  // Only VT_I4 ids are accepted; any other variant type makes callers report an invalid argument.
  if (child.vt != VT_I4) return false;
  if (child.lVal == CHILDID_SELF) return true;
  std::vector<CControlUI*> all = Elements(*m_pManager);
  // Ids are 1-based: with three elements, ids 1..3 resolve, 0 was handled above, and 4 or a
  // negative id fails.
  if (child.lVal < 1 || static_cast<size_t>(child.lVal) > all.size()) return false;
  *control = all[child.lVal - 1];
  return true;
}

HRESULT CAccessibleWindow::QueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  // IAccessible derives from IDispatch and IUnknown, so one pointer answers all three interface
  // ids, and each answer adds its own reference.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
    *out = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// The count starts at 1 for the creator; the increment is interlocked so references taken on
// different threads stay consistent.
ULONG CAccessibleWindow::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }

ULONG CAccessibleWindow::Release() {
  LONG n = ::InterlockedDecrement(&m_refs);
  // The destructor is private, so the last Release is the only way the object is freed; the
  // returned count comes from the decrement, not from the freed object.
  if (n == 0) delete this;
  return static_cast<ULONG>(n);
}

HRESULT CAccessibleWindow::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}
HRESULT CAccessibleWindow::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT CAccessibleWindow::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
HRESULT CAccessibleWindow::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
  return E_NOTIMPL;
}

HRESULT CAccessibleWindow::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  // The window handle itself must still exist, not just the manager, because the system builds the
  // parent object from that handle.
  if (!m_pManager || !m_pManager->GetPaintWindow()) return E_FAIL;
  // The window object the system makes for the frame around this client.
  return ::AccessibleObjectFromWindow(m_pManager->GetPaintWindow(), static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                      reinterpret_cast<void**>(parent));
}

HRESULT CAccessibleWindow::get_accChildCount(long* count) {
  if (!count) return E_POINTER;
  *count = m_pManager ? static_cast<long>(Elements(*m_pManager).size()) : 0;
  return S_OK;
}

HRESULT CAccessibleWindow::get_accChild(VARIANT child, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  CControlUI* c = nullptr;
  if (!Resolve(child, &c)) return E_INVALIDARG;
  return S_FALSE;  // the children are simple elements
}

HRESULT CAccessibleWindow::get_accName(VARIANT child, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  CControlUI* c = nullptr;
  if (!Resolve(child, &c)) return E_INVALIDARG;
  // A null control means CHILDID_SELF. The window's own title names the client object, cut to 255
  // characters by the buffer.
  if (!c) {
    wchar_t title[256] = {};
    ::GetWindowTextW(m_pManager->GetPaintWindow(), title, 256);
    *name = ::SysAllocString(title);
    return S_OK;
  }
  std::wstring n = NameOf(c);
  // A control with no name returns S_FALSE and a null BSTR rather than an empty string.
  if (n.empty()) return S_FALSE;
  *name = ToBstr(n);
  return S_OK;
}

HRESULT CAccessibleWindow::get_accValue(VARIANT child, BSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  CControlUI* c = nullptr;
  if (!Resolve(child, &c)) return E_INVALIDARG;
  if (!c) return S_FALSE;
  // Progress bars report a percentage of their range rather than the raw number.
  if (auto* p = static_cast<CProgressUI*>(c->GetInterface(L"Progress"))) {
    *value = ToBstr(ProgressValueText(p->ProgressValue(), p->GetMinValue(), p->GetMaxValue()));
    return S_OK;
  }
  if (auto* e = static_cast<CEditUI*>(c->GetInterface(L"Edit"))) {
    if (e->IsPassword()) return S_FALSE;  // a screen reader never reads a password out
    *value = ToBstr(c->GetText());
    return S_OK;
  }
  // Buttons, check boxes, labels and the window itself have no value.
  return S_FALSE;
}

HRESULT CAccessibleWindow::get_accDescription(VARIANT child, BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  CControlUI* c = nullptr;
  // No description is ever given, but the child is still checked so that a bad id reports
  // E_INVALIDARG; get_accHelp and get_accKeyboardShortcut follow the same pattern.
  return Resolve(child, &c) ? S_FALSE : E_INVALIDARG;
}

HRESULT CAccessibleWindow::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  ::VariantInit(role);
  CControlUI* c = nullptr;
  if (!Resolve(child, &c)) return E_INVALIDARG;
  role->vt = VT_I4;
  // Only the kind matters for the role, so no focus is looked up; the window itself reports the
  // client role.
  role->lVal = c ? AccessibleRole(FactsOf(c, nullptr).kind) : ROLE_SYSTEM_CLIENT;
  return S_OK;
}

HRESULT CAccessibleWindow::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  ::VariantInit(state);
  CControlUI* c = nullptr;
  if (!Resolve(child, &c)) return E_INVALIDARG;
  state->vt = VT_I4;
  if (!c) {
    HWND h = m_pManager->GetPaintWindow();
    // The window itself is always focusable; the other bits come from the Win32 window, not from
    // any control.
    long s = STATE_SYSTEM_FOCUSABLE;
    if (!::IsWindowVisible(h)) s |= STATE_SYSTEM_INVISIBLE;
    if (!::IsWindowEnabled(h)) s |= STATE_SYSTEM_UNAVAILABLE;
    if (::GetFocus() == h) s |= STATE_SYSTEM_FOCUSED;
    state->lVal = s;
    return S_OK;
  }
  state->lVal = AccessibleState(FactsOf(c, m_pManager->GetFocus()));
  return S_OK;
}

HRESULT CAccessibleWindow::get_accHelp(VARIANT child, BSTR* help) {
  if (!help) return E_POINTER;
  *help = nullptr;
  CControlUI* c = nullptr;
  return Resolve(child, &c) ? S_FALSE : E_INVALIDARG;
}

HRESULT CAccessibleWindow::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file) *file = nullptr;
  // No child has a help topic: the file is null and the topic is -1.
  if (topic) *topic = -1;
  return S_FALSE;
}

HRESULT CAccessibleWindow::get_accKeyboardShortcut(VARIANT child, BSTR* keys) {
  if (!keys) return E_POINTER;
  *keys = nullptr;
  CControlUI* c = nullptr;
  return Resolve(child, &c) ? S_FALSE : E_INVALIDARG;
}

HRESULT CAccessibleWindow::get_accFocus(VARIANT* focus) {
  if (!focus) return E_POINTER;
  ::VariantInit(focus);
  if (!m_pManager) return E_FAIL;
  // If there is no focused control, or it is not an element, this gives 0. The window then reports
  // itself only when it holds Win32 keyboard focus; otherwise the result is S_FALSE with an empty
  // VARIANT.
  long id = ChildIdOf(*m_pManager, m_pManager->GetFocus());
  if (id == 0) {
    if (::GetFocus() != m_pManager->GetPaintWindow()) return S_FALSE;
    id = CHILDID_SELF;
  }
  focus->vt = VT_I4;
  focus->lVal = id;
  return S_OK;
}

HRESULT CAccessibleWindow::get_accSelection(VARIANT* selection) {
  if (selection) ::VariantInit(selection);
  return S_FALSE;
}

HRESULT CAccessibleWindow::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (!action) return E_POINTER;
  *action = nullptr;
  CControlUI* c = nullptr;
  if (!Resolve(child, &c)) return E_INVALIDARG;
  if (!c) return S_FALSE;
  std::wstring a = AccessibleDefaultAction(FactsOf(c, nullptr));
  if (a.empty()) return S_FALSE;
  *action = ToBstr(a);
  return S_OK;
}

HRESULT CAccessibleWindow::accSelect(long flags, VARIANT child) {
  CControlUI* c = nullptr;
  if (!Resolve(child, &c)) return E_INVALIDARG;
  // Only SELFLAG_TAKEFOCUS is honored, and only for a control; other flags, or the window itself,
  // return S_FALSE and change nothing.
  if (!c || !(flags & SELFLAG_TAKEFOCUS)) return S_FALSE;
  m_pManager->SetFocus(c);
  return S_OK;
}

HRESULT CAccessibleWindow::accLocation(long* left, long* top, long* width, long* height, VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  CControlUI* c = nullptr;
  if (!Resolve(child, &c)) return E_INVALIDARG;
  HWND h = m_pManager->GetPaintWindow();
  RECT rc;
  if (c) {
    rc = c->GetPos();
  } else {
    ::GetClientRect(h, &rc);
  }
  // Control rectangles and GetClientRect both give client coordinates of the paint window, so only
  // the top-left corner is converted to screen space; width and height need no conversion.
  POINT tl = {rc.left, rc.top};
  ::ClientToScreen(h, &tl);
  *left = tl.x;
  *top = tl.y;
  *width = rc.right - rc.left;
  *height = rc.bottom - rc.top;
  return S_OK;
}

HRESULT CAccessibleWindow::accNavigate(long dir, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  ::VariantInit(end);
  CControlUI* c = nullptr;
  if (!Resolve(start, &c)) return E_INVALIDARG;
  long count = static_cast<long>(Elements(*m_pManager).size());
  long id = c ? ChildIdOf(*m_pManager, c) : CHILDID_SELF;
  long next = 0;
  // From the window itself, only first-child and last-child moves exist; from an element, only
  // next and previous do. With three elements, NEXT from id 3 leaves next at 0 and returns
  // S_FALSE.
  if (id == CHILDID_SELF) {
    if (dir == NAVDIR_FIRSTCHILD && count > 0) next = 1;
    if (dir == NAVDIR_LASTCHILD && count > 0) next = count;
  } else {
    if (dir == NAVDIR_NEXT && id < count) next = id + 1;
    if (dir == NAVDIR_PREVIOUS && id > 1) next = id - 1;
  }
  if (next == 0) return S_FALSE;
  end->vt = VT_I4;
  end->lVal = next;
  return S_OK;
}

HRESULT CAccessibleWindow::accHitTest(long x, long y, VARIANT* child) {
  if (!child) return E_POINTER;
  ::VariantInit(child);
  if (!m_pManager || !m_pManager->GetPaintWindow()) return E_FAIL;
  POINT pt = {x, y};
  ::ScreenToClient(m_pManager->GetPaintWindow(), &pt);
  RECT client;
  ::GetClientRect(m_pManager->GetPaintWindow(), &client);
  // A point outside the client area answers S_FALSE with an empty VARIANT.
  if (!::PtInRect(&client, pt)) return S_FALSE;
  // The last element under the point: elements later in the document are drawn on top.
  std::vector<CControlUI*> all = Elements(*m_pManager);
  long id = CHILDID_SELF;
  // Every element is tested, and a later match replaces an earlier one; when nothing matches, the
  // window itself (CHILDID_SELF) is the hit.
  for (size_t i = 0; i < all.size(); ++i) {
    RECT rc = all[i]->GetPos();
    if (::PtInRect(&rc, pt)) id = static_cast<long>(i + 1);
  }
  child->vt = VT_I4;
  child->lVal = id;
  return S_OK;
}

HRESULT CAccessibleWindow::accDoDefaultAction(VARIANT child) {
  CControlUI* c = nullptr;
  if (!Resolve(child, &c)) return E_INVALIDARG;
  // The window itself and controls with no default action (labels, edits, progress bars) report
  // DISP_E_MEMBERNOTFOUND.
  if (!c || AccessibleDefaultAction(FactsOf(c, nullptr)).empty()) return DISP_E_MEMBERNOTFOUND;
  // Pressed from the window's own message loop: the press may open a modal
  // prompt, which must not run inside this call.
  ::PostMessageW(m_pManager->GetPaintWindow(), WM_SKINUI_ACCESSIBLE_ACTION, 0, reinterpret_cast<LPARAM>(c));
  return S_OK;
}

// Names and values are read-only through this object.
HRESULT CAccessibleWindow::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT CAccessibleWindow::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace SkinUI
