#include "app/MainWnd.h"

#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include "app/HttpLibrary.h"
#include "app/InstallRules.h"
#include "app/NetworkCheckThread.h"
#include "ui/SequenceButtonUI.h"
#include "ui/SkinArchive.h"
#include "app/InstallerSettings.h"
#include "app/Prompts.h"
#include "app/ProxyPrompt.h"
#include "app/ReportHooks.h"
#include "app/UiText.h"
#include "install/CDownloadInstaller.h"
#include "download/CDownloader.h"
#include "utils/ReportCodes.h"
#include "utils/CreateDirectories.h"
#include "utils/DebugPrint.h"
#include "utils/HardDiskManager.h"
#include "utils/NetworkCheck.h"
#include "utils/net/TransferSettings.h"

using namespace SkinUI;
using namespace InstallCodes;

namespace {

const wchar_t* const kPagePictures[] = {L"res\\mainWnd\\bg1.png", L"res\\mainWnd\\bg2.png", L"res\\mainWnd\\bg3.png",
                                        L"res\\mainWnd\\bg4.png"};
const wchar_t* const kCarouselPictures[] = {L"res\\mainWnd\\ab1.png", L"res\\mainWnd\\ab2.png",
                                            L"res\\mainWnd\\ab3.png", L"res\\mainWnd\\bg3.png"};
constexpr UINT kCarouselTimer = 4396;
constexpr UINT kCarouselTimer2 = 5669;
constexpr UINT kForegroundTimer = 10;
constexpr UINT kCloseTimer = 11;
constexpr UINT kFrameTimer = 2100;

FrameSpec MainFrameSpec() { return FrameSpec{kSkinArchiveResource, 147, L"", L"MainWnd.xml", L"MainWnd"}; }

// Width of a text in the label's font, for labels sized to their content.
int TextWidth(CControlManagerUI& pm, CControlUI* control, const std::wstring& text) {
  HDC dc = pm.GetPaintDC();
  CLabelUI* label = dynamic_cast<CLabelUI*>(control);
  HFONT font = pm.GetFont(label ? label->GetFont() : -1);
  if (!dc) return 0;
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size = {0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old) SelectObject(dc, old);
  return size.cx;
}

}  // namespace

CMainWnd::CMainWnd() : CSkinFrame(MainFrameSpec()), progress_(InstallerSettings::Get().DownloadScale) {}

CMainWnd::~CMainWnd() {
  controller_.reset();
  netThread_.reset();
}

CControlUI* CMainWnd::MakeCustomControl(const wchar_t* className) {
  if (!className) return nullptr;
  if (wcscmp(className, L"SequenceLabel") == 0) return new CSequenceLabelUI();
  if (wcscmp(className, L"SequenceButton") == 0) return new CSequenceButtonUI();
  return nullptr;
}

CControlUI* CMainWnd::Find(const wchar_t* name) { return Manager().FindByName(name); }

void CMainWnd::BindControls() {
  winCtn_ = Find(L"winCtn");
  titleTabLt_ = dynamic_cast<CTabLayoutUI*>(Find(L"titleTabLt"));
  mainTabLt_ = dynamic_cast<CTabLayoutUI*>(Find(L"mainTabLt"));
  titleGrpCtn_ = Find(L"titleGrpCtn");
  backBtn_ = Find(L"backBtn");
  defaultInstallBtn_ = Find(L"defaultInstallBtn");
  customeBtn_ = Find(L"customeBtn");
  tipLbl_ = Find(L"tipLbl");
  treatyCb_ = dynamic_cast<CCheckBoxUI*>(Find(L"treatyCb"));
  treatyBtn_ = dynamic_cast<CCheckBoxUI*>(Find(L"treatyBtn"));
  installDirEdit_ = Find(L"installDirEdit");
  createDSCb_ = dynamic_cast<CCheckBoxUI*>(Find(L"createDSCb"));
  createQSCb_ = dynamic_cast<CCheckBoxUI*>(Find(L"createQSCb"));
  customeInstallBtn_ = Find(L"customeInstallBtn");
  progressAnLb_ = dynamic_cast<CSequenceLabelUI*>(Find(L"progressAnLb"));
  progressLb_ = Find(L"progressLb");
  installPrg_ = dynamic_cast<CProgressUI*>(Find(L"installPrg"));
  softNameLbl_ = Find(L"softNameLbl");
  installLogo_ = Find(L"installLogo");
  finishedLbl_ = dynamic_cast<CSequenceLabelUI*>(Find(L"finishedLbl"));
  ableftBtn_ = Find(L"ableftBtn");
  for (const wchar_t* name : {L"softNameLbl", L"bTitleLbl1", L"bTitleLbl2", L"bTitleLbl3"}) {
    if (CControlUI* label = Find(name)) {
      label->SetText(App::kDisplayName);
      // Measured on screen; the toolkit keeps sizes at 96 DPI.
      label->SetFixedWidth(UnscaleForDpi(TextWidth(Manager(), label, App::kDisplayName), Manager().GetDpi()));
    }
  }
}

void CMainWnd::OnWindowReady() {
  CSkinFrame::OnWindowReady();
  HWND hwnd = GetHWND();
  SetWindowLongW(hwnd, GWL_STYLE, (GetWindowLongW(hwnd, GWL_STYLE) & 0xFF3EFFFF) | 0x06000000);
  SetWindowLongW(hwnd, GWL_EXSTYLE, GetWindowLongW(hwnd, GWL_EXSTYLE) & ~WS_EX_TOPMOST);
  BindControls();

  controller_ = std::make_unique<CDownloadInstaller>(
      [hwnd](int32_t code, double value, const std::wstring& text) {
        auto* n = new App::ControllerNotice{code, value, text};
        if (!::PostMessageW(hwnd, App::kNoticeMessage, 0, reinterpret_cast<LPARAM>(n))) delete n;
      },
      L"", L"", L"", true, true, true);
  // A proxy that refuses the transfers asks the user through this window.
  Net::TransferOptions transfers = Net::CurrentTransferOptions();
  transfers.askCredentials = App::PromptThroughWindow(hwnd);
  Net::SetTransferOptions(transfers);

  env_.ReadExistingInstall();
  existingFound_ = env_.ExistingInstallFound();
  CenterOnOwner();

  if (!existingFound_) return;
  if (App::CInstallEnvironment::FindRunningProcess(App::kProductExe)) {
    App::ShowRunningProductPrompt(hwnd);
    CloseWindow();
    return;
  }
  switch (App::ShowInstalledPrompt(hwnd)) {
    case 1:
      env_.OpenExistingProduct();
      CloseWindow();
      break;
    case 0:
      StartInstall(env_.existingFolder, true, true);
      break;
    default:
      CloseWindow();
      break;
  }
}

// What the welcome page does not show waits until the window is on screen:
// the icons, the default folder (on the custom page; the administrator check
// behind it loads two system libraries) and the HTTP library.
void CMainWnd::OnFirstPaint() {
  SetIcon(145);
  if (installDirEdit_) installDirEdit_->SetText(env_.DefaultInstallFolder());
  App::StartHttpLibrary();
}

void CMainWnd::CloseWindow() { ::PostMessageW(GetHWND(), WM_CLOSE, 1, 0); }

int CMainWnd::CurrentPage() const { return mainTabLt_ ? mainTabLt_->ShownChild() : 0; }

void CMainWnd::ShowPage(int page) {
  if (mainTabLt_) mainTabLt_->SelectChild(page, true);
}

void CMainWnd::OnPageShown(int page) {
  if (page < 0 || page > 3) return;
  UTILS_LOG(L"PAGE %d\r\n", page);
  if (winCtn_) {
    winCtn_->SetBkImage(kPagePictures[page]);
    winCtn_->Invalidate();
  }
  bool progress = page == kProgress;
  if (titleTabLt_ && page != kProgress) titleTabLt_->SelectChild(page == kFinished ? 2 : 1);
  if (titleGrpCtn_) titleGrpCtn_->SetVisible(!progress);
  if (installLogo_) installLogo_->SetVisible(progress);
  if (backBtn_) backBtn_->SetVisible(page == kCustom);
  if (page == kWelcome || page == kCustom) StopCarouselTimers();
  if (progress && progressAnLb_) progressAnLb_->Restart();
  if (page == kFinished) {
    if (progressAnLb_) Manager().StopControlTimer(progressAnLb_, kFrameTimer);
    if (finishedLbl_) finishedLbl_->Restart();
  }
}

void CMainWnd::OnButtonClick(NotifyMessage& msg) {
  CControlUI* sender = msg.pSender;
  const std::wstring name = sender ? sender->GetName() : std::wstring();
  HWND hwnd = GetHWND();
  if (name == L"defaultInstallBtn") {
    App::ReportClick(session_.Ab(), L"立即安装");
    if (treatyCb_ && !treatyCb_->IsChecked()) {
      if (tipLbl_) tipLbl_->SetVisible(true);
      return;
    }
    StartInstall(env_.DefaultInstallFolder(), true, true);
  } else if (name == L"customeBtn") {
    App::ReportClick(session_.Ab(), L"自定义安装");
    ShowPage(kCustom);
    if (customeInstallBtn_) customeInstallBtn_->SetFocus();
  } else if (name == L"customeInstallBtn") {
    App::ReportClick(session_.Ab(), L"自定义安装_立即安装");
    StartCustomInstall();
  } else if (name == L"chDirBtn") {
    // The new-style folder browser needs COM on the calling thread.
    struct ComScope {
      HRESULT hr = CoInitialize(nullptr);
      ~ComScope() {
        if (SUCCEEDED(hr)) CoUninitialize();
      }
    } com;
    wchar_t display[MAX_PATH] = {};
    BROWSEINFOW bi = {};
    bi.hwndOwner = hwnd;
    bi.pszDisplayName = display;
    bi.lpszTitle = App::UiText(L"chooseFolder");
    bi.ulFlags = 0x40;
    if (PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi)) {
      wchar_t path[MAX_PATH] = {};
      if (SHGetPathFromIDListW(pidl, path) && installDirEdit_) installDirEdit_->SetText(path);
      CoTaskMemFree(pidl);
    }
  } else if (name == L"backBtn") {
    ShowPage(kWelcome);
  } else if (name == L"treatyBtn") {
    ShellExecuteW(nullptr, L"open", L"", nullptr, nullptr, SW_SHOWMAXIMIZED);
  } else if (name == L"openProduceBtn") {
    // The launch pumps messages for a moment: a second click then must not
    // start the product again.
    if (productOpened_) return;
    productOpened_ = true;
    App::ReportClick(session_.Ab(), L"立即体验");
    if (session_.startStyle == STARTUP_USER) env_.LaunchProduct(hwnd);
    CloseWindow();
  } else if (name == L"ableftBtn" || name == L"abrightBtn") {
    StepCarousel(name == L"ableftBtn" ? -1 : 1);
    RestartCarouselTimer();
  } else if (name == L"closebtn") {
    if (CurrentPage() == kFinished || App::ShowExitPrompt(hwnd) == 0) CloseWindow();
  } else {
    CSkinFrame::OnButtonClick(msg);
  }
}

void CMainWnd::StartCustomInstall() {
  std::wstring text = installDirEdit_ ? installDirEdit_->GetText() : std::wstring();
  StartInstall(env_.CustomInstallFolder(text), createDSCb_ ? createDSCb_->IsChecked() : true,
               createQSCb_ ? createQSCb_->IsChecked() : true);
}

void CMainWnd::RaiseInstall(WPARAM go, bool delayed) {
  Manager().RaiseNotification(Manager().GetRoot(), L"install", go, 0, delayed);
}

bool CMainWnd::StartInstall(const std::wstring& folder, bool desktop, bool quickLaunch) {
  HWND hwnd = GetHWND();
  // An installation that starts before the window has painted (the
  // installed-version prompt's choice) needs the HTTP library too.
  App::StartHttpLibrary();
  if (customeInstallBtn_) customeInstallBtn_->SetEnabled(false);
  switch (App::CheckInstallStart(folder)) {
    case App::StartRefusal::None:
      break;
    case App::StartRefusal::UninstallerRunning:
      if (customeInstallBtn_) customeInstallBtn_->SetEnabled(true);
      App::ShowRunningProductPrompt(hwnd);
      if (existingFound_) CloseWindow();
      return false;
    case App::StartRefusal::ProductRunning:
      if (customeInstallBtn_) customeInstallBtn_->SetEnabled(true);
      App::ShowRunningProductPrompt(hwnd);
      CloseWindow();
      return false;
    case App::StartRefusal::InvalidFolder:
      App::ShowPlainPrompt(hwnd, App::UiText(L"invalidPath"));
      RaiseInstall(0, false);
      return false;
    case App::StartRefusal::LowDisk:
      App::ShowPlainPrompt(hwnd, App::UiText(L"lowDisk"));
      RaiseInstall(0, false);
      return false;
  }
  session_.Prepare(*controller_, folder, desktop, quickLaunch);
  const InstallerSettings& s = InstallerSettings::Get();
  if (s.IsCheckNet) {
    App::StartNetworkCheck([hwnd](uint32_t result) { ::PostMessageW(hwnd, App::kNetworkCheckedMessage, result, 0); },
                           netThread_);
  } else {
    RaiseInstall(1, true);
  }
  return true;
}

void CMainWnd::OnCheckNet(WPARAM result) {
  bool usable = (static_cast<uint32_t>(result) >> 16) == 0;
  if (!usable) App::ShowPlainPrompt(GetHWND(), App::UiText(L"poorNetwork"));
  RaiseInstall(usable ? 1 : 0, false);
}

void CMainWnd::OnInstallGo(bool go) {
  // A second go while the progress page is up (the install button pressed
  // twice before the first network check answered) must not start the
  // controller again: that would join the running download on this thread
  // and fetch the package a second time, and the progress page would be
  // remembered as the page to return to after a failure.
  if (go && CurrentPage() == kProgress) {
    UTILS_LOG(L"INSTALL_GO_IGNORED\r\n");
    go = false;
  }
  if (go) {
    previousPage_ = CurrentPage();
    // A new attempt may ask for the proxy's credentials again.
    Net::ResetProxyPrompt();
    session_.BeginRun();
    ShowPage(kProgress);
    App::ReportView(session_.Ab());
    controller_->Start();
    if (ableftBtn_) Manager().StartControlTimer(winCtn_, kCarouselTimer, 10000);
  }
  if (customeInstallBtn_) customeInstallBtn_->SetEnabled(true);
}

void CMainWnd::OnSelectChanged(CControlUI* sender) {
  if (sender == treatyCb_ && treatyCb_) {
    bool ticked = treatyCb_->IsChecked();
    if (treatyBtn_) treatyBtn_->SetChecked(ticked, true);
    if (customeBtn_) customeBtn_->SetEnabled(ticked);
    if (ticked && tipLbl_) tipLbl_->SetVisible(false);
  } else if (sender == treatyBtn_ && treatyBtn_ && treatyCb_) {
    if (treatyBtn_->IsChecked() != treatyCb_->IsChecked()) treatyBtn_->SetChecked(treatyCb_->IsChecked(), true);
  }
}

void CMainWnd::OnTimer(CControlUI* sender, WPARAM id) {
  if (sender == winCtn_ && winCtn_ && (id == kCarouselTimer || id == kCarouselTimer2)) {
    StepCarousel(1);
  } else if (sender == Manager().GetRoot() && id == kForegroundTimer) {
    SetForegroundWindow(GetHWND());
    Manager().StopControlTimer(sender, kForegroundTimer);
  } else if (sender == Manager().GetRoot() && id == kCloseTimer) {
    Manager().StopControlTimer(sender, kCloseTimer);
    CloseWindow();
  }
}

void CMainWnd::StepCarousel(int step) {
  carouselIndex_ += step;
  int i = ((carouselIndex_ % 4) + 4) % 4;
  if (winCtn_) {
    winCtn_->SetBkImage(kCarouselPictures[i]);
    winCtn_->Invalidate();
  }
}

void CMainWnd::RestartCarouselTimer() {
  if (!winCtn_) return;
  Manager().StopControlTimer(winCtn_, kCarouselTimer);
  Manager().StartControlTimer(winCtn_, kCarouselTimer, 10000);
}

void CMainWnd::StopCarouselTimers() {
  if (!winCtn_) return;
  Manager().StopControlTimer(winCtn_, kCarouselTimer);
  Manager().StopControlTimer(winCtn_, kCarouselTimer2);
}

void CMainWnd::OnNotification(NotifyMessage& msg) {
  const std::wstring& type = msg.sType;
  if (type == L"selectchanged") {
    OnSelectChanged(msg.pSender);
  } else if (type == L"tabselect") {
    if (msg.pSender == mainTabLt_) OnPageShown(static_cast<int>(msg.wParam));
  } else if (type == L"timer") {
    OnTimer(msg.pSender, msg.wParam);
  } else if (type == L"checknet") {
    OnCheckNet(msg.wParam);
  } else if (type == L"install") {
    OnInstallGo(msg.wParam != 0);
  } else if (type == L"windowpainted" && msg.pSender == Manager().GetRoot()) {
    CSkinFrame::OnNotification(msg);  // the shadow first
    OnFirstPaint();
    return;
  }
  CSkinFrame::OnNotification(msg);
}

LRESULT CMainWnd::OnWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      if (CurrentPage() == kProgress) return 0;
      break;
    case App::kDownloaderStartedMessage:
      session_.ReportDownloaderStart();
      return 0;
    case App::kNetworkCheckedMessage:
      Manager().RaiseNotification(Manager().GetRoot(), L"checknet", wParam, 0, false);
      return 0;
    case App::kProxyCredentialsMessage:
      return App::OnProxyCredentialsMessage(GetHWND(), lParam);
    case App::kNoticeMessage: {
      std::unique_ptr<App::ControllerNotice> n(reinterpret_cast<App::ControllerNotice*>(lParam));
      if (n) HandleNotice(*n);
      return 0;
    }
    default:
      break;
  }
  return CSkinFrame::OnWindowMessage(msg, wParam, lParam);
}

void CMainWnd::ShowPercent(int percent) {
  std::wstring userFormat;  // the skin gives progressLb no user data
  if (progressLb_) progressLb_->SetText(App::ProgressLabel(userFormat, percent, session_.DownloadSeconds()));
  if (installPrg_) installPrg_->SetProgress(percent);
}

void CMainWnd::HandleNotice(const App::ControllerNotice& n) {
  switch (session_.Handle(n)) {
    case App::NoticeMeaning::DownloadProgress:
      ShowPercent(progress_.DownloadPercent(n.value));
      break;
    case App::NoticeMeaning::InstallProgress:
      ShowPercent(progress_.InstallPercent(n.value));
      break;
    case App::NoticeMeaning::Succeeded:
      OnInstallSucceeded();
      break;
    case App::NoticeMeaning::DownloadFailed:
      OnDownloadFailed(n);
      break;
    case App::NoticeMeaning::InstallFailed:
      OnInstallFailed(n);
      break;
    case App::NoticeMeaning::UninstallFailed:
      OnUninstallFailed();
      break;
    case App::NoticeMeaning::PackageMessage:
      App::ShowPackageMessage(GetHWND(), n.text.c_str());
      break;
    case App::NoticeMeaning::None:
      break;
  }
}

// The session has reported the success and written the install record and
// the settings files.
void CMainWnd::OnInstallSucceeded() {
  if (installPrg_) {
    installPrg_->SetProgress(100);
    std::wstring fore = SkinArchive::ResourcePath() + L"res\\mainWnd\\installPrg3.png";
    if (GetFileAttributesW(fore.c_str()) != INVALID_FILE_ATTRIBUTES) {
      installPrg_->SetAttribute(L"foreimage", L"res\\mainWnd\\installPrg3.png");
      installPrg_->Invalidate();
    }
  }
  StopCarouselTimers();
  if (softNameLbl_) {
    softNameLbl_->SetText(App::kDisplayName);
    softNameLbl_->SetVisible(true);
  }
  ShowPage(kFinished);
  if (session_.startStyle == STARTUP_AUTO) env_.LaunchProduct(GetHWND());
  CControlUI* root = Manager().GetRoot();
  if (session_.foregroundDelay) Manager().StartControlTimer(root, kForegroundTimer, session_.foregroundDelay);
  if (session_.closeDelay) Manager().StartControlTimer(root, kCloseTimer, session_.closeDelay);
}

// The session has reported the failure with its diagnosis.
void CMainWnd::OnDownloadFailed(const App::ControllerNotice&) {
  int page = previousPage_;
  switch (App::ShowNetworkPrompt(GetHWND())) {
    case 0:
      ShowPage(page);
      if (page == kCustom)
        StartCustomInstall();
      else
        StartInstall(env_.DefaultInstallFolder(), true, true);
      return;
    case 1:
      if (existingFound_) CloseWindow();
      break;
    default:
      break;
  }
  ShowPage(page);
}

void CMainWnd::OnInstallFailed(const App::ControllerNotice& n) {
  App::ShowPlainPrompt(GetHWND(), n.text.empty() ? App::UiText(L"installFailed") : n.text.c_str());
  if (installPrg_ && installPrg_->ProgressValue() >= 70) {
    if (progressLb_) progressLb_->SetText(App::UiText(L"progressStart"));
    installPrg_->SetProgress(0);
  }
  ShowPage(kWelcome);
}

void CMainWnd::OnUninstallFailed() {
  App::ShowRunningProductPrompt(GetHWND());
  ShowPage(previousPage_);
  if (existingFound_) CloseWindow();
}
