// A screen reader's view of a window, from another process, through MSAA:
//   MsaaProbe.exe tree TITLE              the client object and its children
//   MsaaProbe.exe do TITLE NAME           the default action of the child named NAME
//   MsaaProbe.exe events TITLE SECONDS    focus, name, value and state events meanwhile
// TITLE is the exact window title. Lines are UTF-8, fields tab-separated:
//   window  ROLE STATE NAME
//   child   ID ROLE STATE LEFT,TOP,WIDTH,HEIGHT NAME VALUE ACTION
//   event   KIND ID NAME VALUE
// Exit code 0, or 2 for bad arguments, 3 when the window or child is missing,
// 4 when the window gives no accessibility tree.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), &s[0], n, nullptr, nullptr);
  return s;
}

// Tabs and line breaks inside a field would break the line format.
std::string Field(BSTR b) {
  std::wstring w = b ? std::wstring(b, SysStringLen(b)) : std::wstring();
  for (wchar_t& c : w)
    if (c == L'\t' || c == L'\r' || c == L'\n') c = L' ';
  return Utf8(w);
}

VARIANT Child(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

std::string Text(IAccessible* acc, long id, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
  BSTR b = nullptr;
  std::string s;
  if ((acc->*get)(Child(id), &b) == S_OK) s = Field(b);
  SysFreeString(b);
  return s;
}

long Number(IAccessible* acc, long id, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
  VARIANT v;
  VariantInit(&v);
  long n = -1;
  if ((acc->*get)(Child(id), &v) == S_OK && v.vt == VT_I4) n = v.lVal;
  VariantClear(&v);
  return n;
}

void PrintChild(IAccessible* acc, long id) {
  long l = 0, t = 0, w = 0, h = 0;
  acc->accLocation(&l, &t, &w, &h, Child(id));
  std::printf("child\t%ld\t0x%lX\t0x%lX\t%ld,%ld,%ld,%ld\t%s\t%s\t%s\n", id, Number(acc, id, &IAccessible::get_accRole),
              Number(acc, id, &IAccessible::get_accState), l, t, w, h, Text(acc, id, &IAccessible::get_accName).c_str(),
              Text(acc, id, &IAccessible::get_accValue).c_str(),
              Text(acc, id, &IAccessible::get_accDefaultAction).c_str());
}

IAccessible* Open(const wchar_t* title, HWND* hwnd) {
  *hwnd = FindWindowW(nullptr, title);
  if (!*hwnd) return nullptr;
  IAccessible* acc = nullptr;
  if (FAILED(AccessibleObjectFromWindow(*hwnd, (DWORD)OBJID_CLIENT, IID_IAccessible, (void**)&acc))) return nullptr;
  return acc;
}

const char* EventName(DWORD e) {
  switch (e) {
    case EVENT_OBJECT_FOCUS:
      return "focus";
    case EVENT_OBJECT_NAMECHANGE:
      return "name";
    case EVENT_OBJECT_VALUECHANGE:
      return "value";
    case EVENT_OBJECT_STATECHANGE:
      return "state";
    default:
      return "other";
  }
}

HWND g_watched = nullptr;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG object, LONG child, DWORD, DWORD) {
  if (hwnd != g_watched || object != OBJID_CLIENT) return;
  IAccessible* acc = nullptr;
  VARIANT v;
  VariantInit(&v);
  std::string name, value;
  if (SUCCEEDED(AccessibleObjectFromEvent(hwnd, object, child, &acc, &v)) && acc) {
    BSTR b = nullptr;
    if (acc->get_accName(v, &b) == S_OK) name = Field(b);
    SysFreeString(b);
    b = nullptr;
    if (acc->get_accValue(v, &b) == S_OK) value = Field(b);
    SysFreeString(b);
    acc->Release();
  }
  std::printf("event\t%s\t%ld\t%s\t%s\n", EventName(event), (long)child, name.c_str(), value.c_str());
  std::fflush(stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: MsaaProbe.exe tree|do|events TITLE [NAME|SECONDS]\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::wstring cmd = argv[1];
  HWND hwnd = nullptr;
  if (cmd == L"events") {
    hwnd = FindWindowW(nullptr, argv[2]);
    if (!hwnd || argc < 4) return 3;
    g_watched = hwnd;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, OnEvent, pid, 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) return 4;
    std::printf("watching\n");
    std::fflush(stdout);
    DWORD end = GetTickCount() + (DWORD)_wtoi(argv[3]) * 1000;
    while ((LONG)(end - GetTickCount()) > 0 && IsWindow(hwnd)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    UnhookWinEvent(hook);
    return 0;
  }
  IAccessible* acc = Open(argv[2], &hwnd);
  if (!hwnd) return 3;
  if (!acc) return 4;
  long count = 0;
  acc->get_accChildCount(&count);
  int rc = 0;
  if (cmd == L"tree") {
    std::printf("window\t0x%lX\t0x%lX\t%s\n", Number(acc, CHILDID_SELF, &IAccessible::get_accRole),
                Number(acc, CHILDID_SELF, &IAccessible::get_accState),
                Text(acc, CHILDID_SELF, &IAccessible::get_accName).c_str());
    for (long id = 1; id <= count; ++id) PrintChild(acc, id);
  } else if (cmd == L"do" && argc >= 4) {
    std::string want = Utf8(argv[3]);
    rc = 3;
    for (long id = 1; id <= count; ++id) {
      if (Text(acc, id, &IAccessible::get_accName) != want) continue;
      HRESULT hr = acc->accDoDefaultAction(Child(id));
      std::printf("done\t%ld\t0x%08lX\n", id, (unsigned long)hr);
      rc = SUCCEEDED(hr) ? 0 : 4;
      break;
    }
  } else {
    rc = 2;
  }
  std::fflush(stdout);
  acc->Release();
  CoUninitialize();
  return rc;
}
