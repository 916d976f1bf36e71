// Every window text fits its control, in both languages and at 96, 120, 144
// and 192 DPI: no ink of a single line outside its control, wrapped texts
// not taller than it. The skins are built as the windows build them, with the texts
// the program puts into the prompts and the progress label.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/UiSetup.h"
#include "app/UiText.h"
#include "ui/ControlManagerUI.h"
#include "ui/LabelUI.h"
#include "ui/SequenceButtonUI.h"
#include "ui/SequenceLabelUI.h"
#include "ui/SkinBuilder.h"
#include "ui/SkinResource.h"
#include "ui/TabLayoutUI.h"

using namespace SkinUI;

namespace {

class Callback : public IDialogBuilderCallback {
 public:
  CControlUI* MakeCustomControl(const wchar_t* cls) override {
    if (EqualsNoCase(cls, L"SequenceButton")) return new CSequenceButtonUI();
    if (EqualsNoCase(cls, L"SequenceLabel")) return new CSequenceLabelUI();
    return nullptr;
  }
};

struct Window {
  CControlManagerUI pm;
  Callback cb;
  CSkinBuilder builder;
  CControlUI* root = nullptr;
  Window(const wchar_t* skin, int dpi) {
    pm.SetDpi(dpi);
    root = builder.Create(skin, &cb, &pm);
    if (root) pm.AttachRoot(root);
  }
  void Layout() {
    SIZE s = pm.GetInitSize();
    pm.NeedUpdate();
    pm.LayoutIfNeeded(s.cx, s.cy);
  }
};

// What does not fit, or empty.
std::wstring Misfit(CControlManagerUI& pm, CLabelUI* label) {
  std::wstring text = label->GetText();
  if (text.empty() || !label->IsShownOnScreen()) return L"";
  RECT rc = label->GetPos();
  UiRect pad = label->GetTextPadding();
  int w = rc.right - rc.left - pad.left - pad.right;
  int h = rc.bottom - rc.top - pad.top - pad.bottom;
  HDC dc = pm.GetPaintDC();
  HGDIOBJ old = SelectObject(dc, pm.GetFont(label->GetFont()));
  RECT calc = {0, 0, w, 0};
  UINT style = label->GetTextStyle();
  std::wstring why;
  if (label->IsMultiLine()) {
    DrawTextW(dc, text.c_str(), (int)text.size(), &calc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    if (calc.bottom > h || calc.right > w)
      why = L"wraps to " + std::to_wstring(calc.right) + L"x" + std::to_wstring(calc.bottom) + L" in " +
            std::to_wstring(w) + L"x" + std::to_wstring(h);
  } else {
    // The ink of the line: the advance of all but the last character,
    // then the last one's ink (a full-width colon ends well before its cell).
    SIZE sz = {};
    GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &sz);
    SIZE head = {};
    GetTextExtentPoint32W(dc, text.c_str(), (int)text.size() - 1, &head);
    ABC abc = {};
    if (GetCharABCWidthsW(dc, text.back(), text.back(), &abc) && abc.abcA + (int)abc.abcB > 0)
      sz.cx = head.cx + abc.abcA + (int)abc.abcB;
    TEXTMETRICW tm = {};
    GetTextMetricsW(dc, &tm);
    if (sz.cx > w) why = L"is " + std::to_wstring(sz.cx) + L" wide in " + std::to_wstring(w);
    // A line may overhang its box by its leading, not by its letters.
    else if (tm.tmAscent + tm.tmDescent - tm.tmInternalLeading > h)
      why = L"is " + std::to_wstring(tm.tmHeight) + L" high in " + std::to_wstring(h);
  }
  (void)style;
  SelectObject(dc, old);
  return why;
}

std::vector<std::wstring> Misfits(Window& w) {
  std::vector<std::wstring> out;
  w.Layout();
  w.root->ForEachControl([&](CControlUI* c) {
    auto* label = static_cast<CLabelUI*>(c->GetInterface(L"Label"));
    if (!label) return;
    std::wstring why = Misfit(w.pm, label);
    if (!why.empty()) out.push_back(L"\"" + label->GetText() + L"\" " + why);
  });
  return out;
}

std::string Narrow(const std::wstring& s) {
  int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), nullptr, 0, nullptr, nullptr);
  std::string r(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, s.c_str(), (int)s.size(), &r[0], n, nullptr, nullptr);
  return r;
}

}  // namespace

TEST(TextFit, EveryTextFitsInBothLanguagesAtEveryDpi) {
  ASSERT_TRUE(OpenSkinResource(GetModuleHandleW(nullptr), 147));
  for (const wchar_t* lang : {L"zh", L"en"}) {
    App::SetUpUiLanguage(lang);
    for (int dpi : {96, 120, 144, 192}) {
      std::vector<std::wstring> misfits;
      auto collect = [&](Window& w, const wchar_t* where) {
        for (const std::wstring& m : Misfits(w)) misfits.push_back(std::wstring(where) + L": " + m);
      };
      for (int page = 0; page < 4; ++page) {
        Window w(L"MainWnd.xml", dpi);
        ASSERT_NE(w.root, nullptr);
        auto* tab = static_cast<CTabLayoutUI*>(w.pm.FindByName(L"mainTabLt")->GetInterface(L"TabLayout"));
        ASSERT_TRUE(tab->SelectChild(page));
        if (page == 2) {
          // The longest progress text the label shows.
          std::wstring t = App::UiText(L"progressFormatLong");
          t.replace(t.find(L"%d"), 2, L"100");
          t.replace(t.find(L"%%"), 2, L"%");
          w.pm.FindByName(L"progressLb")->SetText(t);
        }
        if (page == 1) {
          // The back button shows on the custom page.
          auto* title = static_cast<CTabLayoutUI*>(w.pm.FindByName(L"titleTabLt")->GetInterface(L"TabLayout"));
          title->SelectChild(1);
        }
        collect(w, (L"main page " + std::to_wstring(page)).c_str());
      }
      for (const wchar_t* skin :
           {L"ExitTipWnd.xml", L"NetworkTipWnd.xml", L"InstalledPathTipWnd.xml", L"ProxyAuthWnd.xml"}) {
        Window w(skin, dpi);
        ASSERT_NE(w.root, nullptr);
        collect(w, skin);
      }
      // The generic boxes with every text the program gives them.
      const struct {
        const wchar_t* skin;
        const wchar_t* text;
        const wchar_t* caption;
      } boxes[] = {
          {L"MessageBox1Wnd.xml", L"productRunning", L"notice"}, {L"MessageBox2Wnd.xml", L"invalidPath", L"notice"},
          {L"MessageBox2Wnd.xml", L"lowDisk", L"notice"},        {L"MessageBox2Wnd.xml", L"poorNetwork", L"notice"},
          {L"MessageBox2Wnd.xml", L"installFailed", L"notice"},  {L"MessageBox1Wnd.xml", L"installFailed", L"message"},
      };
      for (const auto& b : boxes) {
        Window w(b.skin, dpi);
        ASSERT_NE(w.root, nullptr);
        w.pm.FindByName(L"textLbl")->SetText(App::UiText(b.text));
        w.pm.FindByName(L"captionLbl")->SetText(App::UiText(b.caption));
        collect(w, b.skin);
      }
      std::string all;
      for (const std::wstring& m : misfits) all += "\n  " + Narrow(m);
      EXPECT_TRUE(misfits.empty()) << Narrow(lang) << " at " << dpi << " DPI:" << all;
    }
  }
  App::SetUpUiLanguage(L"zh");
}
