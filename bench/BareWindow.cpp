// The yardstick for the installer's start: a plain Win32 window of the
// installer's size that paints one colour, and nothing else. It marks its
// entry and first paint as the installer does (QV_START_TRACE).
#include <windows.h>

#include "utils/StartTrace.h"

namespace {

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      FillRect(dc, &paint.rcPaint, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
      EndPaint(window, &paint);
      static bool painted = false;
      if (!painted) {
        painted = true;
        Utils::StartMark("first paint");
      }
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
  Utils::StartMark("entry");
  WNDCLASSW type = {};
  type.lpfnWndProc = Proc;
  type.hInstance = instance;
  type.hCursor = LoadCursor(nullptr, IDC_ARROW);
  type.lpszClassName = L"BareWindow";
  RegisterClassW(&type);
  HWND window = CreateWindowExW(0, L"BareWindow", L"BareWindow", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, nullptr,
                                nullptr, instance, nullptr);
  ShowWindow(window, show);
  UpdateWindow(window);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
