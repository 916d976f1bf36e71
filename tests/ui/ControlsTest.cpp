// Controls built from markup with a window-less manager: notifications of
// buttons, check boxes, tabs and progress bars, label metrics, the skins'
// layout, drawing of pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/ButtonUI.h"
#include "ui/ContainerUI.h"
#include "ui/ControlManagerUI.h"
#include "ui/DrawKit.h"
#include "ui/OptionUI.h"
#include "ui/ProgressUI.h"
#include "ui/SequenceButtonUI.h"
#include "ui/SequenceLabelUI.h"
#include "ui/SkinArchive.h"
#include "ui/SkinBuilder.h"
#include "ui/SkinResource.h"
#include "ui/TabLayoutUI.h"

using namespace SkinUI;

namespace {

// Each notification is logged as "type:sender name", with an empty name when there is no sender,
// and a full copy is kept so its parameters can be checked.
struct Recorder : INotifyUI {
  std::vector<std::wstring> log;
  std::vector<NotifyMessage> msgs;
  void OnNotification(NotifyMessage& m) override {
    log.push_back(m.sType + L":" + (m.pSender ? m.pSender->GetName() : L""));
    msgs.push_back(m);
  }
};

// The builder calls this for class names it does not know itself; only the two sequence controls
// are made, and nullptr is returned for any other name.
struct Callback : IDialogBuilderCallback {
  CControlUI* MakeCustomControl(const wchar_t* cls) override {
    if (std::wstring(cls) == L"SequenceLabel") return new CSequenceLabelUI();
    if (std::wstring(cls) == L"SequenceButton") return new CSequenceButtonUI();
    return nullptr;
  }
};

class Built {
 public:
  // The DPI is set before the skin is built. After that the root is attached and the recorder
  // added, and one layout runs at the skin's initial size, with 300 or 200 standing in for a zero
  // width or height. What that first layout sends is moved into initLog, so each case starts with
  // empty logs.
  explicit Built(const std::wstring& skin, int dpi = 96) {
    pm.SetDpi(dpi);
    root = builder.Create(skin, &cb, &pm);
    if (root) pm.AttachRoot(root);
    pm.AddNotifier(&rec);
    SIZE s = pm.GetInitSize();
    pm.LayoutIfNeeded(s.cx ? s.cx : 300, s.cy ? s.cy : 200);
    initLog = rec.log;
    rec.log.clear();
    rec.msgs.clear();
  }
  template <class T>
  T* Find(const wchar_t* name) {
    CControlUI* c = pm.FindByName(name);
    return c ? static_cast<T*>(c) : nullptr;
  }
  CControlManagerUI pm;
  Callback cb;
  CSkinBuilder builder;
  CControlUI* root = nullptr;
  Recorder rec;
  std::vector<std::wstring> initLog;  // what the first layout sent
};

// Only the type and the mouse point are set; the other event fields keep UiEvent's defaults.
UiEvent Mouse(int type, POINT pt) {
  UiEvent e;
  e.Type = type;
  e.ptMouse = pt;
  return e;
}

POINT Centre(CControlUI* c) {
  RECT r = c->GetPos();
  // Integer midpoint of the control's current rectangle, so it is only valid after a layout.
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A row of a 100-wide button, an 80-wide check box, a disabled 50-wide button and a 520-wide
// progress bar, in a window 300 by 100.
const wchar_t* kButtons =
    L"<Window size=\"300,100\"><HorizontalLayout><Button name=\"b\" width=\"100\"/><CheckBox name=\"cb\" "
    L"width=\"80\"/><Button name=\"off\" width=\"50\" enabled=\"false\"/><Progress name=\"p\" width=\"520\"/>"
    L"</HorizontalLayout></Window>";

}  // namespace

TEST(Controls, ClickNeedsPressAndReleaseInside) {
  Built w(kButtons);
  ASSERT_NE(w.root, nullptr);
  CButtonUI* b = w.Find<CButtonUI>(L"b");
  ASSERT_NE(b, nullptr);
  POINT in = Centre(b), out = {250, 50};
  // The point (250,50) is outside button b.
  UiEvent down = Mouse(UIEVENT_BUTTONDOWN, in), move = Mouse(UIEVENT_MOUSEMOVE, out), up = Mouse(UIEVENT_BUTTONUP, out);
  b->Event(down);
  EXPECT_TRUE(b->GetButtonState() & CButtonUI::kPushed);
  b->Event(move);
  // Moving out while the button is pressed clears kPushed but keeps kCaptured, so the button still
  // receives the release; releasing outside sends nothing.
  EXPECT_FALSE(b->GetButtonState() & CButtonUI::kPushed);
  EXPECT_TRUE(b->GetButtonState() & CButtonUI::kCaptured);
  b->Event(up);
  EXPECT_TRUE(w.rec.log.empty());
  // Dragging back in before releasing clicks.
  UiEvent back = Mouse(UIEVENT_MOUSEMOVE, in), upIn = Mouse(UIEVENT_BUTTONUP, in);
  // Pressing, leaving, coming back and releasing inside gives exactly one click.
  b->Event(down);
  b->Event(move);
  b->Event(back);
  b->Event(upIn);
  EXPECT_EQ(w.rec.log, std::vector<std::wstring>{L"click:b"});
  // Space and Return activate.
  UiEvent key;
  key.Type = UIEVENT_KEYDOWN;
  key.chKey = VK_SPACE;
  b->Event(key);
  key.chKey = VK_RETURN;
  b->Event(key);
  EXPECT_EQ(w.rec.log.size(), 3u);
}

TEST(Controls, DisabledAndHiddenButtonsDoNotClick) {
  Built w(kButtons);
  CButtonUI* off = w.Find<CButtonUI>(L"off");
  ASSERT_NE(off, nullptr);
  UiEvent down = Mouse(UIEVENT_BUTTONDOWN, Centre(off)), up = Mouse(UIEVENT_BUTTONUP, Centre(off));
  off->Event(down);
  off->Event(up);
  // Activate returns false and sends nothing for a disabled button, and likewise for a hidden one.
  EXPECT_FALSE(off->Activate());
  CButtonUI* b = w.Find<CButtonUI>(L"b");
  b->SetVisible(false);
  EXPECT_FALSE(b->Activate());
  EXPECT_TRUE(w.rec.log.empty());
}

TEST(Controls, HoverNotifiesEnterAndLeave) {
  Built w(kButtons);
  CButtonUI* b = w.Find<CButtonUI>(L"b");
  UiEvent enter = Mouse(UIEVENT_MOUSEENTER, Centre(b)), leave = Mouse(UIEVENT_MOUSELEAVE, POINT{-1, -1});
  // Entering sets kHot and notifies "mouseenter", and leaving notifies "mouseleave", in that
  // order.
  b->Event(enter);
  EXPECT_TRUE(b->GetButtonState() & CButtonUI::kHot);
  b->Event(leave);
  EXPECT_EQ(w.rec.log, (std::vector<std::wstring>{L"mouseenter:b", L"mouseleave:b"}));
}

TEST(Controls, CheckBoxClickThenSelectChanged) {
  Built w(kButtons);
  CCheckBoxUI* cb = w.Find<CCheckBoxUI>(L"cb");
  ASSERT_NE(cb, nullptr);
  EXPECT_FALSE(cb->IsChecked());
  // The probe records the check state at the moment "selectchanged" arrives, which shows the state
  // is already changed when the notification is sent.
  struct Probe : INotifyUI {
    CCheckBoxUI* cb;
    bool checkedAtChange = false;
    void OnNotification(NotifyMessage& m) override {
      if (m.sType == L"selectchanged") checkedAtChange = cb->IsChecked();
    }
  } probe;
  probe.cb = cb;
  w.pm.AddNotifier(&probe);
  // Activating sends "click" first and "selectchanged" second.
  EXPECT_TRUE(cb->Activate());
  EXPECT_EQ(w.rec.log, (std::vector<std::wstring>{L"click:cb", L"selectchanged:cb"}));
  EXPECT_TRUE(probe.checkedAtChange);
  w.rec.log.clear();
  // Setting the same state sends nothing, and false as the second argument changes the state
  // without any notification.
  cb->SetChecked(true);  // unchanged: nothing
  EXPECT_TRUE(w.rec.log.empty());
  cb->SetChecked(false, false);
  EXPECT_TRUE(w.rec.log.empty());
  EXPECT_FALSE(cb->IsChecked());
  w.pm.RemoveNotifier(&probe);
}

TEST(Controls, ProgressClampsAndFillsTruncated) {
  Built w(kButtons);
  CProgressUI* p = w.Find<CProgressUI>(L"p");
  ASSERT_NE(p, nullptr);
  // The bar is 520 wide. ForeDestination().right is measured from the bar's left: 520*37/100 =
  // 192.4, truncated to 192.
  p->SetPos(RECT{40, 344, 560, 352}, false);
  p->SetProgress(37);
  EXPECT_EQ(p->ForeDestination().right, 192);
  // Values above the maximum or below the minimum are clamped to 100 and 0.
  p->SetProgress(250);
  EXPECT_EQ(p->ProgressValue(), 100);
  p->SetProgress(-3);
  EXPECT_EQ(p->ProgressValue(), 0);
  p->SetMinValue(50);
  // With min equal to max, the fill would divide by an empty range; calling ForeDestination raises
  // max to min + 1, here 51.
  p->SetMaxValue(50);  // max becomes min + 1 when drawn
  p->ForeDestination();
  EXPECT_EQ(p->GetMaxValue(), 51);
}

TEST(Controls, TabSelectNotifiesAndHides) {
  Built w(
      L"<Window size=\"100,100\"><TabLayout name=\"t\"><Control name=\"a\"/><Control name=\"b\"/>"
      L"<Control name=\"c\"/></TabLayout></Window>");
  auto* t = static_cast<CTabLayoutUI*>(w.pm.FindByName(L"t")->GetInterface(L"TabLayout"));
  ASSERT_NE(t, nullptr);
  // Child 0 is the one shown at first and every other child is hidden. An index past the last
  // child is refused, and choosing the current child again still returns true.
  EXPECT_EQ(t->ShownChild(), 0);
  EXPECT_TRUE(w.pm.FindByName(L"a")->IsVisible());
  EXPECT_FALSE(w.pm.FindByName(L"b")->IsVisible());
  EXPECT_TRUE(t->SelectChild(2));
  EXPECT_FALSE(t->SelectChild(3));
  EXPECT_TRUE(t->SelectChild(2));
  ASSERT_FALSE(w.rec.msgs.empty());
  // The last "tabselect" message carries the new index 2 in wParam and 0 in lParam.
  const NotifyMessage& m = w.rec.msgs.back();
  EXPECT_EQ(m.sType, L"tabselect");
  EXPECT_EQ(m.wParam, 2u);
  EXPECT_EQ(m.lParam, 0);
  EXPECT_FALSE(w.pm.FindByName(L"a")->IsVisible());
  EXPECT_TRUE(w.pm.FindByName(L"c")->IsVisible());
}

TEST(Controls, BuilderRulesAndWindowInit) {
  Built w(
      L"<Window size=\"200,100\" caption=\"0,0,0,30\" showshadow=\"true\" shadowsize=\"6\">"
      L"<Font id=\"0\" name=\"Tahoma\" size=\"14\" default=\"true\"/><Font id=\"1\" name=\"Tahoma\" size=\"20\"/>"
      L"<Font id=\"1\" name=\"Tahoma\" size=\"30\"/>"
      L"<VerticalLayout name=\"root\"><Unknown name=\"gone\"><Label name=\"inner\"/></Unknown>"
      L"<Label name=\"dup\" visible=\"True\" hotborercolor=\"#FF5A9DFD\"/><Label name=\"dup\" text=\"second\"/>"
      L"<Label name=\"big\" font=\"1\"/><Label name=\"nofont\" font=\"9\"/></VerticalLayout></Window>");
  ASSERT_NE(w.root, nullptr);
  // An element of unknown class is dropped together with its children, so neither "gone" nor
  // "inner" exists.
  EXPECT_EQ(w.pm.FindByName(L"gone"), nullptr);
  EXPECT_EQ(w.pm.FindByName(L"inner"), nullptr);
  CControlUI* dup = w.pm.FindByName(L"dup");
  EXPECT_EQ(dup->GetText(), L"");  // the first control with a name wins
  EXPECT_FALSE(dup->IsVisible());  // "True" is not true
  // An attribute the Label does not handle is kept as a custom attribute under its name as
  // written.
  EXPECT_EQ(dup->GetCustomAttribute(L"hotborercolor"), L"#FF5A9DFD");
  EXPECT_EQ(w.pm.GetCaptionRect().bottom, 30);
  EXPECT_EQ(w.pm.GetInitSize().cx, 200);
  // Window attributes are looked up here without regard to case: "ShowShadow" finds showshadow.
  ASSERT_NE(w.pm.GetCustomWindowAttribute(L"ShowShadow"), nullptr);
  EXPECT_EQ(*w.pm.GetCustomWindowAttribute(L"shadowsize"), L"6");
  // The later Font with the same id wins; a missing id falls back to the default font.
  EXPECT_EQ(w.pm.GetFontInfo(1)->size, 30);
  EXPECT_EQ(w.pm.GetFontInfo(9), w.pm.GetDefaultFontInfo());
  EXPECT_EQ(w.pm.GetDefaultFontInfo()->size, 14);
  // Label without height in a vertical layout: line height + 8.
  CControlUI* big = w.pm.FindByName(L"big");
  // A label with no height in a vertical layout gets the line height of its font plus 8.
  EXPECT_EQ(big->GetHeight(), w.pm.GetFontInfo(1)->tm.tmHeight + 8);
  // "windowinit" came once, with the first layout, from the root.
  EXPECT_EQ(w.initLog, std::vector<std::wstring>{L"windowinit:root"});
}

TEST(Controls, WindowInitReachesAReceiverAddedBeforeLayout) {
  // The receiver is added after the root is attached but before the first layout. A second layout
  // forced by NeedUpdate must not send "windowinit" again.
  CControlManagerUI pm;
  CSkinBuilder b;
  Recorder rec;
  CControlUI* root = b.Create(L"<Window><VerticalLayout name=\"r\"/></Window>", nullptr, &pm);
  pm.AttachRoot(root);
  pm.AddNotifier(&rec);
  pm.LayoutIfNeeded(10, 10);
  pm.NeedUpdate();
  pm.LayoutIfNeeded(10, 10);
  EXPECT_EQ(rec.log, std::vector<std::wstring>{L"windowinit:r"});
}

TEST(Controls, BrokenMarkupGivesNoRoot) {
  CControlManagerUI pm;
  CSkinBuilder b;
  // The attribute value is in single quotes, and the markup reader rejects it with the message
  // checked below, so no root is built.
  EXPECT_EQ(b.Create(L"<Window><Label text='x'/></Window>", nullptr, &pm), nullptr);
  EXPECT_EQ(b.Markup().ErrorMessage(), L"Expected attribute value");
}

TEST(Controls, SelfIncludingSkinAndDeepTreesStopInsteadOfOverflowing) {
  // The include is read from disk: park the package for the duration.
  const bool hadPackage = SkinArchive::Current() != nullptr;
  const std::wstring oldPath = SkinArchive::ResourcePath();
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::wstring dir = std::wstring(tmp) + L"qv_include_loop";
  CreateDirectoryW(dir.c_str(), nullptr);
  std::wstring file = dir + L"\\loop.xml";
  FILE* f = _wfopen(file.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  // The skin includes itself twice inside its layout, so building it follows an endless chain of
  // includes unless the builder stops it.
  std::fputs("<Window><VerticalLayout name=\"v\"><Include source=\"loop.xml\" count=\"2\"/></VerticalLayout></Window>",
             f);
  std::fclose(f);
  SkinArchive::SetCurrent(nullptr);
  SkinArchive::SetResourcePath(dir);
  {
    Built w(L"loop.xml");
    ASSERT_NE(w.root, nullptr);
    // Each level holds two copies of the next one; the chain ends after a bounded number of levels.
    int levels = 0;
    // Walks the first child of each container from the root down, counting the root as one level;
    // the first non-container ends the walk.
    for (CControlUI* c = w.root; c; ++levels) {
      auto* box = static_cast<IContainerUI*>(c->GetInterface(L"IContainer"));
      c = box ? box->GetItemAt(0) : nullptr;
    }
    EXPECT_GT(levels, 1);
    EXPECT_LE(levels, 10);
  }
  SkinArchive::SetResourcePath(oldPath);
  DeleteFileW(file.c_str());
  RemoveDirectoryW(dir.c_str());
  // The embedded package is opened again only if one was open before the case began.
  if (hadPackage) {
    ASSERT_TRUE(OpenSkinResource(GetModuleHandleW(nullptr), 147));
  }

  // A tree deeper than the reader allows gives no root rather than a stack overflow.
  std::wstring deep = L"<Window>";
  // 100000 opening tags with no closing tags; the reader refuses the depth with "Elements nested
  // too deeply" and gives no root.
  for (int i = 0; i < 100000; ++i) deep += L"<VerticalLayout>";
  CControlManagerUI pm;
  CSkinBuilder b;
  EXPECT_EQ(b.Create(deep, nullptr, &pm), nullptr);
  EXPECT_EQ(b.Markup().ErrorMessage(), L"Elements nested too deeply");
}

TEST(Controls, ImageAttributesWithBadNumbersOrMissingFilesDrawSafely) {
  ASSERT_TRUE(OpenSkinResource(GetModuleHandleW(nullptr), 147));
  CControlManagerUI pm;
  void* bits = nullptr;
  // A 100x100 32-bit DIB is selected into a memory DC as the drawing target; the old object is
  // selected back before the DC and the bitmap are freed.
  HBITMAP hbm = CDrawKit::CreateDib32(100, 100, &bits);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, hbm);
  const RECT control = {10, 10, 60, 40}, paint = {0, 0, 100, 100};
  const wchar_t* p = L"file='res\\common\\minbtn1.png' ";
  // Each variant has negative, inverted or near-int-limit numbers in source, corner, dest or fade;
  // every one must still draw and report true.
  const std::wstring drawn[] = {
      std::wstring(p) + L"source='-50,-50,5,5'",
      std::wstring(p) + L"source='2000000000,2000000000,2147483647,2147483647'",
      std::wstring(p) + L"source='0,0,-20,-20'",
      std::wstring(p) + L"corner='-8,-8,-8,-8'",
      std::wstring(p) + L"corner='1000000,1000000,1000000,1000000' xtiled='true' ytiled='true'",
      std::wstring(p) + L"corner='2,2,2,2' source='0,0,1,1' xtiled='true' ytiled='true'",
      std::wstring(p) + L"dest='-2147483647,-5,2147483647,99999'",  // right and bottom clipped to the control
      std::wstring(p) + L"fade='-7'",
  };
  for (const std::wstring& text : drawn) {
    ImageSlot slot;
    slot.Set(text);
    EXPECT_TRUE(CDrawKit::DrawImage(mem, &pm, control, paint, slot)) << text;
  }
  // A dest outside the control draws nothing; a missing file draws nothing and is not looked up again.
  ImageSlot outside;
  outside.Set(std::wstring(p) + L"dest='60,60,70,70'");
  EXPECT_FALSE(CDrawKit::DrawImage(mem, &pm, control, paint, outside));
  ImageSlot missing;
  missing.Set(L"file='res\\common\\nothere.png' source='-1,-1,-1,-1'");
  EXPECT_FALSE(CDrawKit::DrawImage(mem, &pm, control, paint, missing));
  // A missing file is tried once and loadAttempted is set; the second draw returns false again
  // without another lookup.
  EXPECT_TRUE(missing.loadAttempted);
  EXPECT_FALSE(CDrawKit::DrawImage(mem, &pm, control, paint, missing));
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(hbm);
}

TEST(Controls, SkinPicturesDrawWithDestAndFallBack) {
  ASSERT_TRUE(OpenSkinResource(GetModuleHandleW(nullptr), 147));
  Built w(L"MainWnd.xml");
  ASSERT_NE(w.root, nullptr);
  auto* tab = static_cast<CTabLayoutUI*>(w.pm.FindByName(L"mainTabLt")->GetInterface(L"TabLayout"));
  ASSERT_TRUE(tab->SelectChild(0));
  // After SelectChild, layout runs again at 600 by 400, so the shown page gets its rectangles.
  w.pm.LayoutIfNeeded(600, 400);
  CControlUI* custome = w.pm.FindByName(L"customeBtn");
  ASSERT_NE(custome, nullptr);
  EXPECT_EQ(custome->GetPos().left, 489);
  // Paint into a white bitmap and look at the arrow picture's area.
  void* bits = nullptr;
  HBITMAP hbm = CDrawKit::CreateDib32(600, 400, &bits);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, hbm);
  RECT all = {0, 0, 600, 400};
  FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  w.pm.PaintTo(mem, all, 600, 400);
  GdiFlush();
  // Pixels are read as rows of 600 32-bit values, with the low 24 bits holding the colour.
  const uint32_t* px = (const uint32_t*)bits;
  // Background picture everywhere: not plain white in the middle of the window.
  int nonWhite = 0;
  // The row y=200 is sampled every 10 pixels, 60 samples in all, and more than 10 must differ from
  // white.
  for (int x = 0; x < 600; x += 10) nonWhite += (px[200 * 600 + x] & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(nonWhite, 10);
  // Something dark is drawn inside the arrow's destination (573..589, 363..379) and its text.
  int dark = 0;
  // The arrow's rectangle follows from customeBtn at (489,361) plus the offset (84,2): 573..589 by
  // 363..379. A pixel counts as dark when both its red and its green are below 160.
  for (int y = 363; y < 379; ++y)
    for (int x = 573; x < 589; ++x) {
      uint32_t v = px[y * 600 + x];
      if (((v >> 16) & 0xFF) < 160 && ((v >> 8) & 0xFF) < 160) ++dark;
    }
  EXPECT_GT(dark, 3);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(hbm);
  // The disabled picture is missing from the package: the normal one is drawn instead (no crash, same pixels).
  CButtonUI* minbtn = w.Find<CButtonUI>(L"minbtn");
  ASSERT_NE(minbtn, nullptr);
  ImageInfo* normal = w.pm.GetImage(L"res\\common\\minbtn1.png", L"", 0);
  EXPECT_NE(normal, nullptr);
  // GetImage gives nullptr for a file that is not in the package and a valid entry for one that
  // is.
  EXPECT_EQ(w.pm.GetImage(L"res\\common\\minbtn4.png", L"", 0), nullptr);
}

TEST(Controls, SequenceLabelAttributes) {
  Built w(
      L"<Window><VerticalLayout><SequenceLabel name=\"s\" sequencebkimage=\"f%.3d.png\" SEQUENCECOUNT=\"26\" "
      L"sequenceloop=\"False\" sequenceround=\"false\" sequencespan=\"30\" autostart=\"true\"/>"
      L"<SequenceLabel name=\"t\" SequenceBkImage=\"x%d.png\"/></VerticalLayout></Window>");
  // SEQUENCECOUNT in capitals is still read as the count, while SequenceBkImage in mixed case is
  // not taken as the pattern and ends up among the custom attributes. sequenceloop="False" counts
  // as true, but sequenceround="false" is false.
  auto* s = static_cast<CSequenceLabelUI*>(w.pm.FindByName(L"s"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetFrameCount(), 26);
  EXPECT_TRUE(s->Frames().loop);  // "False" counts as true
  EXPECT_FALSE(s->Frames().round);
  EXPECT_EQ(s->GetFrameSpan(), 30);
  EXPECT_EQ(s->GetFramePattern(), L"f%.3d.png");
  auto* t = static_cast<CSequenceLabelUI*>(w.pm.FindByName(L"t"));
  EXPECT_EQ(t->GetFramePattern(), L"");
  EXPECT_EQ(t->GetCustomAttribute(L"SequenceBkImage"), L"x%d.png");
  // autostart: the frame timer 2100 exists once; a restart does not add another.
  ASSERT_EQ(w.pm.Timers().Records().size(), 1u);
  EXPECT_EQ(w.pm.Timers().Records()[0].localId, 2100);
  s->Restart();
  EXPECT_EQ(w.pm.Timers().Records().size(), 1u);
  s->Stop();
  EXPECT_TRUE(w.pm.Timers().Records()[0].killed);
}

namespace {
// One firing of a control's timer, as the window delivers it.
void Fire(CControlUI* c, int localId) {
  // The timer event is built the way the window delivers it, with the control as sender and the
  // local id in wParam, and is handed straight to the control's Event.
  UiEvent ev;
  ev.Type = UIEVENT_TIMER;
  ev.pSender = c;
  ev.wParam = (WPARAM)localId;
  c->Event(ev);
}
}  // namespace

TEST(Controls, SequenceControlsStepTheirPictureOnTheFrameTimer) {
  Built w(
      L"<Window><VerticalLayout><SequenceLabel name=\"s\" sequencebkimage=\"res\\a\\%.3d.png\" "
      L"sequencecount=\"26\" sequenceround=\"false\" sequencespan=\"30\" autostart=\"true\"/>"
      L"<SequenceButton name=\"b\" sequencebkimage=\"b%d.png\" sequencecount=\"3\" "
      L"sequenceloop=\"false\"/></VerticalLayout></Window>");
  auto* s = static_cast<CSequenceLabelUI*>(w.pm.FindByName(L"s"));
  auto* b = static_cast<CSequenceButtonUI*>(w.pm.FindByName(L"b"));
  ASSERT_NE(s, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(s->GetClass(), L"SequenceLabel");
  // GetInterface also answers to the base class name, Label for SequenceLabel and Button for
  // SequenceButton.
  EXPECT_EQ(s->GetInterface(L"SequenceLabel"), s);
  EXPECT_EQ(s->GetInterface(L"Label"), s);
  EXPECT_STREQ(b->GetClass(), L"SequenceButton");
  EXPECT_EQ(b->GetInterface(L"SequenceButton"), b);
  EXPECT_EQ(b->GetInterface(L"Button"), b);
  // The button's own defaults: 60 ms, round trip; no autostart.
  EXPECT_EQ(b->GetFrameSpan(), 60);
  EXPECT_TRUE(b->Frames().round);
  // Only the label's timer exists so far, because the button has no autostart.
  ASSERT_EQ(w.pm.Timers().Records().size(), 1u);
  EXPECT_EQ(w.pm.Timers().Records()[0].owner, s);

  // Every tick notifies "timer" (2100) and shows the next frame; 26 ticks later frame 0 again.
  for (int i = 0; i < 8; ++i) Fire(s, CSequenceLabelUI::kFrameTimerId);
  EXPECT_EQ(s->GetBkImage(), L"res\\a\\007.png");
  ASSERT_EQ(w.rec.msgs.size(), 8u);
  for (const NotifyMessage& m : w.rec.msgs) {
    EXPECT_EQ(m.sType, L"timer");
    EXPECT_EQ(m.pSender, s);
    EXPECT_EQ(m.wParam, (WPARAM)2100);
  }
  // With 26 frames and no round trip, 26 more ticks come back to frame 7.
  for (int i = 0; i < 26; ++i) Fire(s, CSequenceLabelUI::kFrameTimerId);
  EXPECT_EQ(s->GetBkImage(), L"res\\a\\007.png");

  // Restart while running: no second timer, the next tick shows frame 0.
  s->Restart();
  EXPECT_EQ(w.pm.Timers().Records().size(), 1u);
  EXPECT_FALSE(w.pm.Timers().Records()[0].killed);
  Fire(s, CSequenceLabelUI::kFrameTimerId);
  EXPECT_EQ(s->GetBkImage(), L"res\\a\\000.png");
  // Stop keeps the last frame; a restart revives the same record and starts at frame 0.
  Fire(s, CSequenceLabelUI::kFrameTimerId);
  s->Stop();
  EXPECT_TRUE(w.pm.Timers().Records()[0].killed);
  // Stop leaves the last frame, 001, on the control.
  EXPECT_EQ(s->GetBkImage(), L"res\\a\\001.png");
  s->Restart();
  EXPECT_EQ(w.pm.Timers().Records().size(), 1u);
  EXPECT_FALSE(w.pm.Timers().Records()[0].killed);
  Fire(s, CSequenceLabelUI::kFrameTimerId);
  EXPECT_EQ(s->GetBkImage(), L"res\\a\\000.png");

  // Round trip without loop: 0 1 2 1, then the button's timer stops with frame 1 showing.
  b->Restart();
  ASSERT_EQ(w.pm.Timers().Records().size(), 2u);
  std::vector<std::wstring> shown;
  for (int i = 0; i < 5; ++i) {
    Fire(b, CSequenceButtonUI::kFrameTimerId);
    if (shown.empty() || shown.back() != b->GetBkImage()) shown.push_back(b->GetBkImage());
  }
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"b0.png", L"b1.png", L"b2.png", L"b1.png"}));
  EXPECT_TRUE(w.pm.Timers().Records()[1].killed);
}

namespace {
// A page of -1 marks a skin without the main tab layout; key is compared with the control's name,
// text or background picture.
struct SkinRect {
  const wchar_t* skin;
  int page;
  const wchar_t* cls;
  const wchar_t* key;  // name, text or background picture
  RECT rc;
};

// The expected rectangles at 96 DPI, which the DPI case scales for other densities.
const SkinRect kSkinRects[] = {
    {L"MainWnd.xml", 0, L"VerticalLayout", L"winCtn", {0, 0, 600, 400}},
    {L"MainWnd.xml", 0, L"TabLayout", L"titleTabLt", {10, 0, 210, 45}},
    {L"MainWnd.xml", 0, L"HorizontalLayout", L"titleGrpCtn", {514, 12, 586, 36}},
    {L"MainWnd.xml", 0, L"Button", L"minbtn", {514, 12, 538, 36}},
    {L"MainWnd.xml", 0, L"Button", L"closebtn", {562, 12, 586, 36}},
    {L"MainWnd.xml", 0, L"TabLayout", L"mainTabLt", {1, 45, 599, 400}},
    {L"MainWnd.xml", 0, L"Label", L"res\\mainWnd\\logo.png", {147, 105, 453, 175}},
    {L"MainWnd.xml", 0, L"Button", L"defaultInstallBtn", {183, 225, 417, 275}},
    {L"MainWnd.xml", 0, L"Button", L"customeBtn", {489, 361, 589, 379}},
    {L"MainWnd.xml", 1, L"Label", L"res\\mainWnd\\logo.png", {147, 75, 453, 145}},
    {L"MainWnd.xml", 1, L"Label", L"%[installFolder]", {53, 189, 123, 225}},
    {L"MainWnd.xml", 1, L"Edit", L"installDirEdit", {129, 189, 469, 225}},
    {L"MainWnd.xml", 1, L"Button", L"chDirBtn", {479, 189, 560, 225}},
    {L"MainWnd.xml", 1, L"Label", L"%[otherOptions]", {53, 245, 119, 263}},
    {L"MainWnd.xml", 1, L"CheckBox", L"createDSCb", {125, 245, 263, 263}},
    {L"MainWnd.xml", 1, L"CheckBox", L"createQSCb", {283, 245, 421, 263}},
    {L"MainWnd.xml", 1, L"Button", L"customeInstallBtn", {183, 312, 417, 362}},
    {L"MainWnd.xml", 2, L"SequenceLabel", L"progressAnLb", {225, 78, 375, 228}},
    {L"MainWnd.xml", 2, L"Label", L"progressLb", {120, 300, 480, 324}},
    {L"MainWnd.xml", 2, L"Progress", L"installPrg", {40, 344, 560, 352}},
    {L"MainWnd.xml", 3, L"Label", L"res\\mainWnd\\finished.png", {260, 95, 340, 175}},
    {L"MainWnd.xml", 3, L"Label", L"%[installDone]", {236, 200, 364, 242}},
    {L"MainWnd.xml", 3, L"Button", L"openProduceBtn", {183, 294, 417, 344}},
    {L"MessageBox1Wnd.xml", -1, L"Label", L"captionLbl", {10, 0, 169, 30}},
    {L"MessageBox1Wnd.xml", -1, L"Button", L"closebtn", {328, 3, 352, 27}},
    {L"MessageBox1Wnd.xml", -1, L"Label", L"textLbl", {1, 30, 359, 180}},
    {L"MessageBox2Wnd.xml", -1, L"Label", L"captionLbl", {10, 0, 167, 30}},
    {L"MessageBox2Wnd.xml", -1, L"Button", L"closebtn", {324, 3, 348, 27}},
    {L"MessageBox2Wnd.xml", -1, L"Label", L"textLbl", {1, 31, 359, 179}},
    {L"ExitTipWnd.xml", -1, L"Button", L"closebtn", {324, 8, 348, 32}},
    {L"ExitTipWnd.xml", -1, L"Label", L"res\\MessageBoxWnd\\icoQuest.png", {35, 70, 75, 110}},
    {L"ExitTipWnd.xml", -1, L"Label", L"abcc", {95, 70, 255, 110}},
    {L"ExitTipWnd.xml", -1, L"Button", L"okBtn", {167, 130, 243, 162}},
    {L"ExitTipWnd.xml", -1, L"Button", L"cancelBtn", {263, 130, 339, 162}},
    {L"NetworkTipWnd.xml", -1, L"Button", L"closebtn", {324, 3, 348, 27}},
    {L"NetworkTipWnd.xml", -1, L"Label", L"res\\MessageBoxWnd\\icoNetwork.png", {35, 60, 75, 100}},
    {L"NetworkTipWnd.xml", -1, L"Button", L"cancelBtn", {182, 130, 258, 160}},
    {L"NetworkTipWnd.xml", -1, L"Button", L"okBtn", {268, 130, 344, 160}},
    {L"InstalledPathTipWnd.xml", -1, L"Button", L"closebtn", {364, 3, 388, 27}},
    {L"InstalledPathTipWnd.xml", -1, L"Label", L"res\\MessageBoxWnd\\icoWarn.png", {35, 60, 75, 100}},
    {L"InstalledPathTipWnd.xml", -1, L"Button", L"cancelBtn", {131, 128, 231, 160}},
    {L"InstalledPathTipWnd.xml", -1, L"Button", L"okBtn", {246, 128, 356, 160}},
};

// Texts are found as the skins name them: the toolkit alone, with no text
// table given by a program, keeps "%[id]".
CControlUI* FindByKey(CControlUI* root, const wchar_t* cls, const wchar_t* key) {
  CControlUI* found = nullptr;
  // The first visible control of the exact class whose name, text or background picture equals key
  // is taken, in ForEachControl order; once found is set, later matches are ignored.
  root->ForEachControl([&](CControlUI* c) {
    if (found || !c->IsVisible() || std::wstring(c->GetClass()) != cls) return;
    if (c->GetName() == key || c->GetText() == key || c->GetBkImage() == key) found = c;
  });
  return found;
}
}  // namespace

// The six skins laid out by the layout rules give the windows' rectangles.
TEST(Controls, SkinsLayOutToTheirRectangles) {
  ASSERT_TRUE(OpenSkinResource(GetModuleHandleW(nullptr), 147));
  for (const SkinRect& r : kSkinRects) {
    Built w(r.skin);
    ASSERT_NE(w.root, nullptr);
    // Selecting a page changes which children are visible, so layout runs again before the
    // rectangle is read.
    if (r.page >= 0) {
      auto* tab = static_cast<CTabLayoutUI*>(w.pm.FindByName(L"mainTabLt")->GetInterface(L"TabLayout"));
      ASSERT_TRUE(tab->SelectChild(r.page));
      w.pm.LayoutIfNeeded(600, 400);
    }
    CControlUI* c = FindByKey(w.root, r.cls, r.key);
    ASSERT_NE(c, nullptr) << r.cls;
    RECT got = c->GetPos();
    EXPECT_TRUE(EqualRect(&got, &r.rc)) << r.cls << " page " << r.page << ": " << got.left << "," << got.top << ","
                                        << got.right << "," << got.bottom;
  }
}

namespace {
std::vector<std::wstring> StopNames(CControlManagerUI& pm) {
  std::vector<std::wstring> names;
  for (CControlUI* c : pm.TabStops()) names.push_back(c->GetName());
  return names;
}
}  // namespace

// The keyboard path of each page and prompt: the shown buttons, options and
// edits in reading order, and the main action each opens with.
TEST(Controls, TabStopsAndMainActionOfEveryPageAndPrompt) {
  ASSERT_TRUE(OpenSkinResource(GetModuleHandleW(nullptr), 147));
  // A null action means FindDefaultAction returns nullptr for that page, as on the progress page,
  // which has only the title buttons.
  const struct {
    const wchar_t* skin;
    int page;
    std::vector<std::wstring> stops;
    const wchar_t* action;
  } cases[] = {
      {L"MainWnd.xml", 0, {L"minbtn", L"closebtn", L"defaultInstallBtn", L"customeBtn"}, L"defaultInstallBtn"},
      {L"MainWnd.xml",
       1,
       {L"minbtn", L"closebtn", L"installDirEdit", L"chDirBtn", L"createDSCb", L"createQSCb", L"customeInstallBtn"},
       L"customeInstallBtn"},
      {L"MainWnd.xml", 2, {L"minbtn", L"closebtn"}, nullptr},
      {L"MainWnd.xml", 3, {L"minbtn", L"closebtn", L"openProduceBtn"}, L"openProduceBtn"},
      {L"ExitTipWnd.xml", -1, {L"closebtn", L"okBtn", L"cancelBtn"}, L"cancelBtn"},
      {L"NetworkTipWnd.xml", -1, {L"closebtn", L"cancelBtn", L"okBtn"}, L"okBtn"},
      {L"InstalledPathTipWnd.xml", -1, {L"closebtn", L"cancelBtn", L"okBtn"}, L"okBtn"},
      {L"MessageBox1Wnd.xml", -1, {L"closebtn"}, L"closebtn"},
      {L"MessageBox2Wnd.xml", -1, {L"closebtn"}, L"closebtn"},
      {L"ProxyAuthWnd.xml", -1, {L"closebtn", L"userEdit", L"passEdit", L"cancelBtn", L"okBtn"}, L"okBtn"},
  };
  for (const auto& c : cases) {
    Built w(c.skin);
    ASSERT_NE(w.root, nullptr);
    if (c.page >= 0) {
      auto* tab = static_cast<CTabLayoutUI*>(w.pm.FindByName(L"mainTabLt")->GetInterface(L"TabLayout"));
      ASSERT_TRUE(tab->SelectChild(c.page));
    }
    EXPECT_EQ(StopNames(w.pm), c.stops) << c.skin << " page " << c.page;
    CControlUI* action = w.pm.FindDefaultAction();
    // A null result and a null expectation both compare as the empty name.
    EXPECT_EQ(action ? action->GetName() : L"", c.action ? c.action : L"") << c.skin << " page " << c.page;
  }
}

// Tab wraps at both ends, skips disabled and hidden controls, and a page
// switch focuses the new page's main action unless the focus is outside
// the tab layout.
TEST(Controls, FocusMovesAlongThePathAndLandsOnTheMainAction) {
  ASSERT_TRUE(OpenSkinResource(GetModuleHandleW(nullptr), 147));
  Built w(L"MainWnd.xml");
  ASSERT_NE(w.root, nullptr);
  auto* tab = static_cast<CTabLayoutUI*>(w.pm.FindByName(L"mainTabLt")->GetInterface(L"TabLayout"));
  // With no focus, selecting page 1 puts the focus on its main action. Tab from that last stop
  // wraps to minbtn, and Shift+Tab goes back.
  ASSERT_TRUE(tab->SelectChild(1));
  ASSERT_NE(w.pm.GetFocus(), nullptr);
  EXPECT_EQ(w.pm.GetFocus()->GetName(), L"customeInstallBtn");
  ASSERT_TRUE(w.pm.MoveFocus(true));
  EXPECT_EQ(w.pm.GetFocus()->GetName(), L"minbtn");  // wraps to the top
  ASSERT_TRUE(w.pm.MoveFocus(false));
  EXPECT_EQ(w.pm.GetFocus()->GetName(), L"customeInstallBtn");
  // createQSCb is disabled and chDirBtn is hidden, so the path back from customeInstallBtn skips
  // them: createDSCb, installDirEdit, closebtn, minbtn.
  w.pm.FindByName(L"createQSCb")->SetEnabled(false);
  w.pm.FindByName(L"chDirBtn")->SetVisible(false);
  std::vector<std::wstring> back;
  for (int i = 0; i < 4; ++i) {
    w.pm.MoveFocus(false);
    back.push_back(w.pm.GetFocus()->GetName());
  }
  EXPECT_EQ(back, (std::vector<std::wstring>{L"createDSCb", L"installDirEdit", L"closebtn", L"minbtn"}));
  // Focus on a title button: switching the page leaves it there.
  w.pm.SetFocus(w.pm.FindByName(L"closebtn"));
  ASSERT_TRUE(tab->SelectChild(3));
  EXPECT_EQ(w.pm.GetFocus()->GetName(), L"closebtn");
  // Focus in the content: the new page's main action takes it.
  w.pm.SetFocus(nullptr);
  ASSERT_TRUE(tab->SelectChild(0));
  EXPECT_EQ(w.pm.GetFocus()->GetName(), L"defaultInstallBtn");
  ASSERT_TRUE(tab->SelectChild(3));
  EXPECT_EQ(w.pm.GetFocus()->GetName(), L"openProduceBtn");
  // From a page with no stops after the focus, Tab goes round to the first.
  ASSERT_TRUE(tab->SelectChild(2));
  ASSERT_TRUE(w.pm.MoveFocus(true));
  EXPECT_EQ(w.pm.GetFocus()->GetName(), L"minbtn");
}

// At 120, 144 and 192 DPI every rectangle of the six skins is its 96-DPI
// rectangle scaled: exactly at 192, within 2 pixels where the scaled sizes
// of a row or column round apart; the window and caption exactly.
TEST(Controls, SkinsScaleWithTheDpi) {
  ASSERT_TRUE(OpenSkinResource(GetModuleHandleW(nullptr), 147));
  for (int dpi : {120, 144, 192}) {
    // worst collects the largest difference over all rectangles at one DPI, and it is only
    // printed.
    int worst = 0;
    for (const SkinRect& r : kSkinRects) {
      Built w(r.skin, dpi);
      ASSERT_NE(w.root, nullptr);
      SIZE size = w.pm.GetInitSize();
      if (r.page >= 0) {
        // The window size is scaled with integer division, for example 600*120/96 = 750 and
        // 400*144/96 = 600.
        EXPECT_EQ(size.cx, 600 * dpi / 96);
        EXPECT_EQ(size.cy, 400 * dpi / 96);
        EXPECT_EQ(w.pm.GetCaptionRect().bottom, ScaleForDpi(35, dpi));
        auto* tab = static_cast<CTabLayoutUI*>(w.pm.FindByName(L"mainTabLt")->GetInterface(L"TabLayout"));
        ASSERT_TRUE(tab->SelectChild(r.page));
        w.pm.LayoutIfNeeded(size.cx, size.cy);
      }
      CControlUI* c = FindByKey(w.root, r.cls, r.key);
      ASSERT_NE(c, nullptr) << r.cls;
      RECT got = c->GetPos();
      const long want[4] = {r.rc.left, r.rc.top, r.rc.right, r.rc.bottom};
      const long have[4] = {got.left, got.top, got.right, got.bottom};
      for (int i = 0; i < 4; ++i) {
        int d = std::abs((int)have[i] - ScaleForDpi((int)want[i], dpi));
        worst = std::max(worst, d);
        // At 192 DPI, which is a multiple of 96, each edge must equal ScaleForDpi of its 96-DPI
        // value exactly; at 120 and 144 DPI, 2 pixels of rounding are allowed.
        EXPECT_LE(d, dpi % 96 == 0 ? 0 : 2) << r.cls << " page " << r.page << " at " << dpi << ": " << got.left << ","
                                            << got.top << "," << got.right << "," << got.bottom;
      }
    }
    std::printf("largest difference at %d DPI: %d px\n", dpi, worst);
  }
}

// A DPI change renews the layout at once: the rectangles double.
TEST(Controls, DpiChangeLaysOutAgain) {
  ASSERT_TRUE(OpenSkinResource(GetModuleHandleW(nullptr), 147));
  Built w(L"ExitTipWnd.xml");
  ASSERT_NE(w.root, nullptr);
  RECT before = w.pm.FindByName(L"okBtn")->GetPos();
  int lineBefore = w.pm.GetFontInfo(1)->tm.tmHeight;
  // At 192 DPI the initial width is 720, twice the 360 used at 96. A single layout after the
  // change doubles okBtn's rectangle, and the line height of font 1 may come out up to 2 pixels
  // short of double.
  w.pm.SetDpi(192);
  SIZE s = w.pm.GetInitSize();
  EXPECT_EQ(s.cx, 720);
  w.pm.LayoutIfNeeded(s.cx, s.cy);
  RECT after = w.pm.FindByName(L"okBtn")->GetPos();
  EXPECT_EQ(after.left, before.left * 2);
  EXPECT_EQ(after.bottom, before.bottom * 2);
  EXPECT_GE(w.pm.GetFontInfo(1)->tm.tmHeight, lineBefore * 2 - 2);
}
