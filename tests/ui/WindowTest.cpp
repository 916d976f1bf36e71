// Real skinned windows under the X display: the main skin with its round
// region and drop shadow, caption hit test and drag, Escape, a modal prompt
// over its owner with the prompt result codes, the native edit box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "ui/AttrSyntax.h"
#include "ui/EditUI.h"
#include "ui/SequenceButtonUI.h"
#include "ui/SequenceLabelUI.h"
#include "ui/SkinFrame.h"
#include "ui/WndShadow.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include "stb_image_write.h"

using namespace SkinUI;

namespace {

const DWORD kFrameStyle = 0x10CF0000;

// A frame that records its notifications and answers like the installer's prompts.
class TestFrame : public CSkinFrame {
 public:
  explicit TestFrame(const FrameSpec& spec) : CSkinFrame(spec) {}
  CControlUI* MakeCustomControl(const wchar_t* cls) override {
    if (EqualsNoCase(cls, L"SequenceLabel")) return new CSequenceLabelUI();
    if (EqualsNoCase(cls, L"SequenceButton")) return new CSequenceButtonUI();
    return nullptr;
  }
  void OnNotification(NotifyMessage& m) override {
    notes.push_back(m.sType + L":" + (m.pSender ? m.pSender->GetName() : L""));
    if (m.sType == L"timer") timerParams.push_back((int)m.wParam);
    CSkinFrame::OnNotification(m);
  }
  void OnButtonClick(NotifyMessage& m) override {
    std::wstring name = m.pSender->GetName();
    if (name == L"okBtn") {
      EndWindow(1);
      result = 0;
    } else if (name == L"cancelBtn") {
      EndWindow(1);
      result = 1;
    } else {
      CSkinFrame::OnButtonClick(m);
      result = 2;
    }
  }
  LRESULT OnDestroy(UINT u, WPARAM w, LPARAM l, BOOL& handled) override {
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    if (owner) ownerEnabledAtDestroy = IsWindowEnabled(owner) ? 1 : 0;
    return CSkinFrame::OnDestroy(u, w, l, handled);
  }
  int Count(const std::wstring& note) const {
    int n = 0;
    for (const auto& s : notes) n += s == note;
    return n;
  }
  std::vector<std::wstring> notes;
  std::vector<int> timerParams;
  int result = 1;
  int ownerEnabledAtDestroy = -1;
};

void Pump(DWORD ms) {
  DWORD end = GetTickCount() + ms;
  while ((int)(end - GetTickCount()) > 0) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!CControlManagerUI::TranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    }
    Sleep(10);
  }
}

std::wstring OutPath(const char* file) { return TestPaths::WideOf(TestPaths::HostPath("QV_BUILD_DIR", file)); }

void AppendBytes(void* ctx, void* data, int size) { std::fwrite(data, 1, (size_t)size, (FILE*)ctx); }

// Screen pixels of a rectangle (0x00RRGGBB), also written as a PNG to look at.
std::vector<uint32_t> Grab(const RECT& rc, const char* file) {
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP hbm = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, hbm);
  BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
  GdiFlush();
  std::vector<uint32_t> px((uint32_t*)bits, (uint32_t*)bits + (size_t)w * h);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(hbm);
  ReleaseDC(nullptr, screen);
  std::vector<uint8_t> rgba(px.size() * 4);
  for (size_t i = 0; i < px.size(); ++i) {
    rgba[i * 4] = (px[i] >> 16) & 0xFF;
    rgba[i * 4 + 1] = (px[i] >> 8) & 0xFF;
    rgba[i * 4 + 2] = px[i] & 0xFF;
    rgba[i * 4 + 3] = 255;
    px[i] &= 0xFFFFFF;
  }
  FILE* f = _wfopen(OutPath(file).c_str(), L"wb");
  if (f) {
    stbi_write_png_to_func(AppendBytes, f, w, h, 4, rgba.data(), w * 4);
    std::fclose(f);
  }
  return px;
}

POINT ScreenCentre(HWND hwnd, CControlUI* c) {
  RECT r = c->GetPos();
  POINT pt = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(hwnd, &pt);
  return pt;
}

POINT g_dragFrom;

DWORD WINAPI DragInput(LPVOID) {
  SetCursorPos(g_dragFrom.x, g_dragFrom.y);
  Sleep(150);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  Sleep(150);
  for (int i = 1; i <= 10; ++i) {
    SetCursorPos(g_dragFrom.x + 4 * i, g_dragFrom.y + 3 * i);
    Sleep(30);
  }
  Sleep(100);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  return 0;
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { CWndShadow::Initialize(GetModuleHandleW(nullptr)); }
};

}  // namespace

TEST_F(WindowTest, MainSkinOpensWithRegionShadowAndTimers) {
  TestFrame main(FrameSpec::ForSkin(L"MainWnd.xml"));
  ASSERT_NE(main.Create(nullptr, L"Sonavex", kFrameStyle, 0), nullptr);
  main.CenterOnOwner();
  main.ShowWindow();
  Pump(800);
  // QV_UI_HOLD_MS keeps the window up for an outside screenshot.
  if (const char* hold = std::getenv("QV_UI_HOLD_MS")) Pump((DWORD)std::atoi(hold));
  HWND h = main.GetHWND();
  RECT wr;
  GetWindowRect(h, &wr);
  EXPECT_EQ(wr.right - wr.left, 600);
  EXPECT_EQ(wr.bottom - wr.top, 400);
  EXPECT_FALSE(GetWindowLongW(h, GWL_STYLE) & WS_CAPTION);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(h, rgn), ERROR);
  DeleteObject(rgn);
  EXPECT_EQ(main.Count(L"windowinit:winCtn"), 1);
  // "windowpainted" comes once, after the first paint (it laid the window
  // out), though the animation repaints all the time.
  auto note = [&main](const wchar_t* n) { return std::find(main.notes.begin(), main.notes.end(), n); };
  EXPECT_EQ(main.Count(L"windowpainted:winCtn"), 1);
  EXPECT_LT(note(L"windowinit:winCtn"), note(L"windowpainted:winCtn"));
  // The progress animation runs from the start: "timer" with 2100 per frame.
  EXPECT_GE(main.timerParams.size(), 5u);
  if (main.timerParams.empty())
    for (const auto& n : main.notes) std::fprintf(stderr, "note %ls\n", n.c_str());
  for (int id : main.timerParams) EXPECT_EQ(id, 2100);

  HWND shadow = main.Shadow().GetHWND();
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(IsWindowVisible(shadow));
  EXPECT_TRUE(GetWindowLongW(shadow, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_EQ(GetWindow(shadow, GW_OWNER), h);
  RECT sr;
  GetWindowRect(shadow, &sr);
  EXPECT_EQ(sr.left, wr.left + 1 - 6);
  EXPECT_EQ(sr.top, wr.top + 1 - 6);
  EXPECT_EQ(sr.right - sr.left, 612);
  EXPECT_EQ(sr.bottom - sr.top, 412);

  RECT grab = {wr.left - 10, wr.top - 10, wr.right + 10, wr.bottom + 10};
  std::vector<uint32_t> px = Grab(grab, "ui-window-main.png");
  int gw = grab.right - grab.left;
  // The window's own pixels: the light background picture, the blue install button.
  uint32_t bg = px[(size_t)(10 + 200) * gw + 10 + 50];
  EXPECT_GT((bg >> 16) & 0xFF, 0xC0u);
  uint32_t btn = px[(size_t)(10 + 250) * gw + 10 + 300];
  EXPECT_GT(btn & 0xFF, ((btn >> 16) & 0xFF) + 0x40);

  // Minimizing hides the shadow; restoring shows it again.
  ShowWindow(h, SW_MINIMIZE);
  Pump(300);
  EXPECT_FALSE(IsWindowVisible(shadow));
  ShowWindow(h, SW_RESTORE);
  Pump(300);
  EXPECT_TRUE(IsWindowVisible(shadow));
  EXPECT_EQ(main.Count(L"windowpainted:winCtn"), 1);

  main.EndWindow(1);
  Pump(300);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(IsWindow(shadow));
}

namespace {
struct SkinWindowCase {
  const wchar_t* skin;
  const char* shot;
  int width, height;
  int darkness;
  COLORREF colour;  // "shadowcolor" read as a colour reference (top byte dropped)
};
}  // namespace

// Every skin of the package as a real window: its size, round-corner region,
// shadow placed and configured from the skin, Escape ignored, and a screenshot
// (window and shadow) in the build folder to look at.
TEST_F(WindowTest, EverySkinOpensAsAWindowWithItsShadow) {
  const SkinWindowCase cases[] = {
      {L"MainWnd.xml", "ui-skin-MainWnd.png", 600, 400, 20, 0x003B76},
      {L"MessageBox1Wnd.xml", "ui-skin-MessageBox1Wnd.png", 360, 180, 20, 0x003B76},
      {L"MessageBox2Wnd.xml", "ui-skin-MessageBox2Wnd.png", 360, 180, 20, 0x003B76},
      {L"ExitTipWnd.xml", "ui-skin-ExitTipWnd.png", 360, 180, 20, 0x003B76},
      {L"NetworkTipWnd.xml", "ui-skin-NetworkTipWnd.png", 360, 180, 20, 0x003B76},
      {L"InstalledPathTipWnd.xml", "ui-skin-InstalledPathTipWnd.png", 400, 180, 10, 0xEDF0F4},
  };
  for (const SkinWindowCase& c : cases) {
    TestFrame w(FrameSpec::ForSkin(c.skin));
    ASSERT_NE(w.Create(nullptr, L"消息框", kFrameStyle, 0), nullptr) << c.shot;
    w.CenterOnOwner();
    w.ShowWindow();
    Pump(400);
    HWND h = w.GetHWND();
    RECT wr;
    GetWindowRect(h, &wr);
    EXPECT_EQ(wr.right - wr.left, c.width) << c.shot;
    EXPECT_EQ(wr.bottom - wr.top, c.height) << c.shot;
    EXPECT_FALSE(GetWindowLongW(h, GWL_STYLE) & (WS_CAPTION | WS_MAXIMIZEBOX)) << c.shot;
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(GetWindowRgn(h, rgn), ERROR) << c.shot;
    DeleteObject(rgn);
    EXPECT_EQ(w.Count(L"windowinit:" + w.Manager().GetRoot()->GetName()), 1) << c.shot;

    ShadowParams prm = w.Shadow().Params();
    EXPECT_EQ(prm.size, 6) << c.shot;
    EXPECT_EQ(prm.sharpness, 10) << c.shot;
    EXPECT_EQ(prm.darkness, c.darkness) << c.shot;
    EXPECT_EQ(prm.offsetX, 1) << c.shot;
    EXPECT_EQ(prm.offsetY, 1) << c.shot;
    EXPECT_EQ(prm.colorRef, (uint32_t)c.colour) << c.shot;
    HWND shadow = w.Shadow().GetHWND();
    ASSERT_NE(shadow, nullptr) << c.shot;
    EXPECT_TRUE(IsWindowVisible(shadow)) << c.shot;
    RECT sr;
    GetWindowRect(shadow, &sr);
    EXPECT_EQ(sr.left, wr.left + 1 - 6) << c.shot;
    EXPECT_EQ(sr.top, wr.top + 1 - 6) << c.shot;
    EXPECT_EQ(sr.right - sr.left, c.width + 12) << c.shot;
    EXPECT_EQ(sr.bottom - sr.top, c.height + 12) << c.shot;

    PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(150);
    EXPECT_TRUE(IsWindow(h)) << c.shot;

    RECT grab = {wr.left - 10, wr.top - 10, wr.right + 10, wr.bottom + 10};
    Grab(grab, c.shot);
    w.EndWindow(1);
    Pump(200);
    EXPECT_FALSE(IsWindow(h)) << c.shot;
    EXPECT_FALSE(IsWindow(shadow)) << c.shot;
  }
}

// A whole window waiting for its paint is invalidated once however many
// controls change; once painted, the next change must invalidate it again.
TEST_F(WindowTest, EveryChangeAfterAPaintInvalidatesTheWindowAgain) {
  TestFrame w(FrameSpec::ForSkin(L"MessageBox1Wnd.xml"));
  ASSERT_NE(w.Create(nullptr, L"消息框", kFrameStyle, 0), nullptr);
  w.ShowWindow();
  Pump(300);
  HWND h = w.GetHWND();
  CControlUI* root = w.Manager().GetRoot();
  ASSERT_NE(root, nullptr);
  for (int round = 0; round < 3; ++round) {
    UpdateWindow(h);
    EXPECT_FALSE(GetUpdateRect(h, nullptr, FALSE)) << round;
    root->SetFixedWidth(root->GetFixedWidth());  // a layout change
    EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE)) << round;
    UpdateWindow(h);
    root->Invalidate();  // a repaint of the control alone
    EXPECT_TRUE(GetUpdateRect(h, nullptr, FALSE)) << round;
  }
  w.EndWindow(1);
  Pump(100);
}

TEST_F(WindowTest, CaptionHitTestDragAndEscape) {
  TestFrame main(FrameSpec::ForSkin(L"MainWnd.xml"));
  ASSERT_NE(main.Create(nullptr, L"Sonavex", kFrameStyle, 0), nullptr);
  main.CenterOnOwner();
  main.ShowWindow();
  Pump(500);
  HWND h = main.GetHWND();
  RECT wr;
  GetWindowRect(h, &wr);
  auto hit = [&](int x, int y) { return SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(wr.left + x, wr.top + y)); };
  EXPECT_EQ(hit(100, 20), HTCAPTION);  // title text area
  EXPECT_EQ(hit(300, 34), HTCAPTION);  // empty area, row 34
  EXPECT_EQ(hit(300, 35), HTCLIENT);   // below the caption
  EXPECT_EQ(hit(526, 24), HTCLIENT);   // minbtn
  EXPECT_EQ(hit(574, 24), HTCLIENT);   // closebtn

  // Escape does nothing.
  PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(h, WM_KEYUP, VK_ESCAPE, 0);
  Pump(300);
  EXPECT_TRUE(IsWindow(h));

  // A real drag on the caption moves the window. The system's move loop
  // runs inside this thread's dispatch, so the input comes from another thread.
  SetForegroundWindow(h);
  g_dragFrom = POINT{wr.left + 300, wr.top + 20};
  HANDLE input = CreateThread(nullptr, 0, DragInput, nullptr, 0, nullptr);
  for (int i = 0; i < 40 && WaitForSingleObject(input, 0) == WAIT_TIMEOUT; ++i) Pump(50);
  WaitForSingleObject(input, 5000);
  CloseHandle(input);
  Pump(300);
  RECT moved;
  GetWindowRect(h, &moved);
  EXPECT_EQ(moved.left - wr.left, 40);
  EXPECT_EQ(moved.top - wr.top, 30);
  EXPECT_EQ(moved.right - moved.left, 600);

  // Pressing "minbtn" minimizes and does not move the window.
  CControlUI* minbtn = main.FindByName(L"minbtn");
  ASSERT_NE(minbtn, nullptr);
  POINT pt = ScreenCentre(h, minbtn);
  SetCursorPos(pt.x, pt.y);
  Pump(100);
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  Pump(100);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  Pump(400);
  RECT after;
  GetWindowRect(h, &after);
  EXPECT_TRUE(IsIconic(h));
  main.EndWindow(1);
  Pump(200);
}

namespace {
struct ModalCase {
  const wchar_t* button;
  int result;
};
TestFrame* g_prompt = nullptr;
HWND g_owner = nullptr;
const wchar_t* g_button = nullptr;
bool g_ownerDisabled = false;
bool g_aliveAfterEscape = false;

void CALLBACK ClickLater(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_ownerDisabled = !IsWindowEnabled(g_owner);
  HWND p = g_prompt->GetHWND();
  PostMessageW(p, WM_KEYDOWN, VK_ESCAPE, 0);
  g_aliveAfterEscape = true;
  CControlUI* c = g_prompt->FindByName(g_button);
  if (!c) return;
  RECT r = c->GetPos();
  LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageW(p, WM_MOUSEMOVE, 0, at);
  PostMessageW(p, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(p, WM_LBUTTONUP, 0, at);
}
void CALLBACK ShootLater(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  RECT r;
  GetWindowRect(g_owner, &r);
  InflateRect(&r, 10, 10);
  Grab(r, "ui-window-prompt.png");
}
}  // namespace

TEST_F(WindowTest, ModalPromptDisablesOwnerAndReturnsCodes) {
  TestFrame main(FrameSpec::ForSkin(L"MainWnd.xml"));
  ASSERT_NE(main.Create(nullptr, L"Sonavex", kFrameStyle, 0), nullptr);
  main.CenterOnOwner();
  main.ShowWindow();
  Pump(300);
  const ModalCase cases[] = {{L"okBtn", 0}, {L"cancelBtn", 1}, {L"closebtn", 2}};
  bool shot = false;
  for (const ModalCase& c : cases) {
    TestFrame prompt(FrameSpec::ForSkin(L"ExitTipWnd.xml"));
    ASSERT_NE(prompt.Create(main.GetHWND(), L"消息框", kFrameStyle, 0), nullptr);
    prompt.CenterOnOwner();
    RECT pr, mr;
    GetWindowRect(prompt.GetHWND(), &pr);
    GetWindowRect(main.GetHWND(), &mr);
    EXPECT_EQ(pr.left, (mr.left + mr.right) / 2 - 180);
    EXPECT_EQ(pr.top, (mr.top + mr.bottom) / 2 - 90);
    g_prompt = &prompt;
    g_owner = main.GetHWND();
    g_button = c.button;
    g_ownerDisabled = false;
    SetTimer(nullptr, 0, shot ? 300 : 900, ClickLater);
    if (!shot) {
      // Take a picture of prompt over owner half-way through the first run.
      SetTimer(nullptr, 0, 600, ShootLater);
    }
    UINT code = prompt.RunModal();
    shot = true;
    EXPECT_EQ(code, 1u) << c.button;
    EXPECT_EQ(prompt.result, c.result) << c.button;
    EXPECT_TRUE(g_ownerDisabled) << c.button;
    EXPECT_TRUE(g_aliveAfterEscape);
    EXPECT_TRUE(IsWindowEnabled(main.GetHWND()));
    EXPECT_EQ(prompt.ownerEnabledAtDestroy, 1) << c.button;
    EXPECT_FALSE(IsWindow(prompt.GetHWND()));
    EXPECT_EQ(prompt.Count(std::wstring(L"click:") + c.button), 1);
  }
  main.EndWindow(1);
  Pump(200);
}

namespace {
void CALLBACK SystemCloseLater(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  g_ownerDisabled = !IsWindowEnabled(g_owner);
  // What Alt+F4 or the system menu's close does: a close message sent, not posted.
  SendMessageW(g_prompt->GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0);
}
}  // namespace

// A prompt closed by the system's close command gives its owner back its
// input before it goes (a disabled owner cannot take the activation, which
// the system would then hand to another program's window).
TEST_F(WindowTest, SystemCloseOfAPromptReenablesItsOwnerFirst) {
  TestFrame main(FrameSpec::ForSkin(L"MainWnd.xml"));
  ASSERT_NE(main.Create(nullptr, L"Sonavex", kFrameStyle, 0), nullptr);
  main.CenterOnOwner();
  main.ShowWindow();
  Pump(300);
  TestFrame prompt(FrameSpec::ForSkin(L"ExitTipWnd.xml"));
  ASSERT_NE(prompt.Create(main.GetHWND(), L"消息框", kFrameStyle, 0), nullptr);
  prompt.CenterOnOwner();
  g_prompt = &prompt;
  g_owner = main.GetHWND();
  g_ownerDisabled = false;
  SetTimer(nullptr, 0, 400, SystemCloseLater);
  EXPECT_EQ(prompt.RunModal(), 0u);
  EXPECT_TRUE(g_ownerDisabled);
  EXPECT_EQ(prompt.ownerEnabledAtDestroy, 1);
  EXPECT_FALSE(IsWindow(prompt.GetHWND()));
  EXPECT_EQ(GetActiveWindow(), main.GetHWND());
  main.EndWindow(1);
  Pump(200);
}

TEST_F(WindowTest, EndWindowOnAGoneWindowDoesNothing) {
  TestFrame w(FrameSpec::ForSkin(L"MessageBox1Wnd.xml"));
  ASSERT_NE(w.Create(nullptr, L"消息框", kFrameStyle, 0), nullptr);
  w.EndWindow(7);
  EXPECT_EQ(w.RunModal(), 7u);
  w.EndWindow(3);  // gone: nothing happens
  EXPECT_EQ(w.RunModal(), 0u);
}

TEST_F(WindowTest, NativeEditBoxNotifies) {
  FrameSpec spec;
  spec.resourceKind = kSkinArchiveResource;
  spec.resourceId = 147;
  spec.windowClassName = L"EditTestWnd";
  spec.skinFile =
      L"<Window size=\"300,120\" caption=\"0,0,0,20\"><VerticalLayout><Control height=\"20\"/>"
      L"<Edit name=\"e\" height=\"30\" textpadding=\"4,3,4,3\"/><TabLayout name=\"t\"><Control/>"
      L"<VerticalLayout><Edit name=\"hidden\" height=\"30\"/></VerticalLayout></TabLayout></VerticalLayout></Window>";
  TestFrame w(spec);
  ASSERT_NE(w.Create(nullptr, L"edit", kFrameStyle, 0), nullptr);
  w.ShowWindow();
  Pump(300);
  auto* e = static_cast<CEditUI*>(w.FindByName(L"e"));
  ASSERT_NE(e, nullptr);
  e->SetFocus();
  Pump(100);
  HWND box = e->GetNativeEditHWND();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(GetParent(box), w.GetHWND());
  for (wchar_t ch : std::wstring(L"abc")) SendMessageW(box, WM_CHAR, ch, 1);
  EXPECT_EQ(w.Count(L"textchanged:e"), 3);
  EXPECT_EQ(e->GetText(), L"abc");
  SendMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  SendMessageW(box, WM_CHAR, VK_RETURN, 1);
  EXPECT_EQ(w.Count(L"return:e"), 1);
  EXPECT_EQ(e->GetText(), L"abc");
  // The box's own editing commands (its context menu's undo, cut, paste,
  // delete) change the text without a key: the control follows all the same.
  SendMessageW(box, EM_UNDO, 0, 0);
  EXPECT_EQ(w.Count(L"textchanged:e"), 4);
  wchar_t undone[16] = {};
  GetWindowTextW(box, undone, 16);
  EXPECT_NE(std::wstring(undone), L"abc");
  EXPECT_EQ(e->GetText(), undone);
  e->SetText(L"Z:\\Program Files");
  EXPECT_EQ(w.Count(L"textchanged:e"), 4);  // the program's own text is no user change
  wchar_t buf[64] = {};
  GetWindowTextW(box, buf, 64);
  EXPECT_STREQ(buf, L"Z:\\Program Files");
  // Escape inside the box is swallowed by the frame too.
  MSG esc = {box, WM_KEYDOWN, VK_ESCAPE, 0};
  EXPECT_TRUE(CControlManagerUI::TranslateMessage(&esc));
  // An edit on a hidden tab page gets an empty box rectangle.
  RECT hr = CEditWnd::BoxRect(static_cast<CEditUI*>(w.FindByName(L"hidden")));
  EXPECT_TRUE(IsRectEmpty(&hr));
  // Focus elsewhere closes the box and keeps the text.
  w.Manager().SetFocus(nullptr);
  SetFocus(w.GetHWND());
  Pump(100);
  EXPECT_EQ(e->GetNativeEditHWND(), nullptr);
  EXPECT_EQ(e->GetText(), L"Z:\\Program Files");
  w.EndWindow(1);
  Pump(200);
}

TEST_F(WindowTest, CenterOnOwnerStaysInsideTheWorkArea) {
  TestFrame main(FrameSpec::ForSkin(L"MainWnd.xml"));
  ASSERT_NE(main.Create(nullptr, L"Sonavex", kFrameStyle, 0), nullptr);
  main.ShowWindow();
  Pump(200);
  MONITORINFO mi = {sizeof mi};
  GetMonitorInfoW(MonitorFromWindow(main.GetHWND(), MONITOR_DEFAULTTONEAREST), &mi);
  const RECT work = mi.rcWork;
  // Owner mostly past the right edge: the prompt is moved left to fit.
  SetWindowPos(main.GetHWND(), nullptr, work.right - 200, work.top + 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Pump(100);
  TestFrame prompt(FrameSpec::ForSkin(L"NetworkTipWnd.xml"));
  ASSERT_NE(prompt.Create(main.GetHWND(), L"消息框", kFrameStyle, 0), nullptr);
  prompt.CenterOnOwner();
  RECT pr;
  GetWindowRect(prompt.GetHWND(), &pr);
  EXPECT_EQ(pr.right, work.right);
  EXPECT_EQ(pr.top, work.top + 100 + 200 - 90);
  // A minimized owner: centred on the work area.
  ShowWindow(main.GetHWND(), SW_MINIMIZE);
  Pump(200);
  prompt.CenterOnOwner();
  GetWindowRect(prompt.GetHWND(), &pr);
  EXPECT_EQ(pr.left, (work.left + work.right) / 2 - 180);
  EXPECT_EQ(pr.top, (work.top + work.bottom) / 2 - 90);
  prompt.EndWindow(1);
  main.EndWindow(1);
  Pump(200);
}
