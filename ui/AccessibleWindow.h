// The window's accessibility tree for screen readers (MSAA): the client
// object of the window, whose children are its shown controls as simple
// elements (child ids 1..n in document order). Answered to WM_GETOBJECT.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "ui/AccessibleRules.h"

namespace SkinUI {

class CControlManagerUI;
class CControlUI;

class CAccessibleWindow : public IAccessible {
 public:
  explicit CAccessibleWindow(CControlManagerUI* manager);
  // The window is going away: later calls fail.
  void Detach() { m_pManager = nullptr; }

  // The elements of the tree now, and the child id of a control (0 when it
  // is not an element).
  static std::vector<CControlUI*> Elements(CControlManagerUI& manager);
  static long ChildIdOf(CControlManagerUI& manager, CControlUI* control);
  static AccessibleFacts FactsOf(CControlUI* control, CControlUI* focus);
  // The name a screen reader gives the control: its text, or the markup's
  // "accname" for a control without one.
  static std::wstring NameOf(CControlUI* control);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch (not offered: clients use the vtable)
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long dir, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  virtual ~CAccessibleWindow() = default;
  // The control for a child id (nullptr for the window itself); false for
  // an id that names nothing or a window that is gone.
  bool Resolve(const VARIANT& child, CControlUI** control);

  LONG m_refs = 1;
  CControlManagerUI* m_pManager;
};

}  // namespace SkinUI
