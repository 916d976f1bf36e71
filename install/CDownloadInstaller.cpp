#include "install/CDownloadInstaller.h"

#include <windows.h>

#include "download/CDownloader.h"
#include "download/PackageTrust.h"
#include "install/InstallRunner.h"
#include "utils/ReportCodes.h"
#include "install/UninstallRunner.h"
#include "utils/DebugPrint.h"
#include "utils/DeleteWithRetry.h"
#include "utils/SystemQueries.h"

namespace {

std::mutex g_rememberedLock;
std::wstring g_rememberedPackage;  // shared by every controller of the process

// The package reports its outcome before its process has ended, and a
// running program cannot be deleted: keep trying for a while (100 attempts,
// 100 ms apart).
void DeletePackage(const std::wstring& path) { Utils::DeleteWithRetry(path); }

}  // namespace

CDownloadInstaller::CDownloadInstaller(ReportCallback windowCallback, const std::wstring& url,
                                       const std::wstring& oldUninstaller, const std::wstring& installFolder,
                                       bool desktop, bool quickLaunch, bool userAdmin, const InstallOptions& options)
    : url_(url),
      oldUninstaller_(oldUninstaller),
      installFolder_(installFolder),
      desktop_(desktop),
      quickLaunch_(quickLaunch),
      userAdmin_(userAdmin),
      window_(std::move(windowCallback)),
      options_(options) {}

CDownloadInstaller::~CDownloadInstaller() {
  {
    // A handler that is running finishes first; later reports find the
    // controller closing. The components' own destructors then stop their
    // workers (abort flags) and wait for them.
    std::lock_guard<std::recursive_mutex> hold(stageLock_);
    closing_ = true;
  }
  downloader_.reset();
  installer_.reset();
  uninstaller_.reset();
}

void CDownloadInstaller::Set(const std::wstring& url, const std::wstring& installedFolder,
                             const std::wstring& oldUninstaller, const std::wstring& installFolder, bool desktop,
                             bool quickLaunch, bool userAdmin, bool tokenAdmin) {
  url_ = url;
  installedFolder_ = installedFolder;
  oldUninstaller_ = oldUninstaller;
  installFolder_ = installFolder;
  desktop_ = desktop;
  quickLaunch_ = quickLaunch;
  userAdmin_ = userAdmin;
  tokenAdmin_ = tokenAdmin;
}

std::wstring CDownloadInstaller::PackagePathFor(const std::wstring& installFolder) {
  return installFolder + L"\\__Package_" + L"Quelvox" + L".exe";
}

std::wstring CDownloadInstaller::UninstallerCopyPath() {
  std::wstring temp = Utils::GetTempWorkDir();
  return temp.empty() ? std::wstring() : temp + L"\\Quelvox_un_asa.exe";
}

std::wstring CDownloadInstaller::RememberedPackagePath() {
  std::lock_guard<std::mutex> hold(g_rememberedLock);
  return g_rememberedPackage;
}

bool CDownloadInstaller::EnterHandler(std::unique_lock<std::recursive_mutex>& hold) {
  hold = std::unique_lock<std::recursive_mutex>(stageLock_);
  return !closing_;
}

void CDownloadInstaller::Forward(int32_t code, double value, const std::wstring& text) {
  if (window_) window_(code, value, text);
}

void CDownloadInstaller::Start() {
  packagePath_ = PackagePathFor(installFolder_);
  const int type = options_.downloadType;
  UTILS_LOG(L"DL_TYPE=%d\r\n", type);
  // The stage handlers: each report goes to the window first, then moves
  // the installation on.
  auto onDownload = [this](int32_t code, double value, const std::wstring& reported) {
    std::unique_lock<std::recursive_mutex> hold;
    if (!EnterHandler(hold)) return;
    std::wstring text = reported;
    // Whatever the download type checked, the package runs only when its
    // publisher's signature holds. A refused package is deleted before
    // anyone hears of it and the run ends as a failed download.
    if (code == DL_CODE_SUCCESS && !AcceptPackage(value, text)) code = DL_CODE_FAIL;
    Forward(code, value, text);
    switch (code) {
      case DL_CODE_START:
        Utils::CreateDirectories(installFolder_);
        UTILS_LOG(L"DL_CODE_START\r\n");
        break;
      case DL_CODE_PROGRESS:
        UTILS_LOG(L"DL_CODE_PROGRESS\r\n");
        break;
      case DL_CODE_SUCCESS:
        UTILS_LOG(L"DOWNLOAD_SUCCESS\r\n");
        installer_->Start();
        UTILS_LOG(L"DL_CODE_SUCCESS\r\n");
        break;
      case DL_CODE_FAIL:
        CleanUpPackage();
        UTILS_LOG(L"DL_CODE_FAIL\r\n");
        break;
      case DL_CODE_RETRY:
        UTILS_LOG(L"DL_CODE_RETRY\r\n");
        downloader_->Start();
        break;
      default:
        break;
    }
  };
  auto onInstall = [this](int32_t code, double value, const std::wstring& text) {
    std::unique_lock<std::recursive_mutex> hold;
    if (!EnterHandler(hold)) return;
    Forward(code, value, text);
    switch (code) {
      case InstallCodes::IST_CODE_START:
        UTILS_LOG(L"IST_CODE_START\r\n");
        break;
      case InstallCodes::IST_CODE_PROGRESS:
        UTILS_LOG(L"DL_CODE_SUCCESS\r\n");
        break;
      case InstallCodes::INSTALL_SUCCESS:
        CleanUpPackage();
        UTILS_LOG(L"INSTALL_SUCCESS\r\n");
        break;
      case InstallCodes::IST_CODE_FAIL:
        CleanUpPackage();
        UTILS_LOG(L"IST_CODE_FAIL\r\n");
        break;
      default:
        break;
    }
  };
  auto onUninstall = [this](int32_t code, double value, const std::wstring& text) {
    std::unique_lock<std::recursive_mutex> hold;
    if (!EnterHandler(hold)) return;
    Forward(code, value, text);
    switch (code) {
      case InstallCodes::UNIST_CODE_START:
        UTILS_LOG(L"UNIST_CODE_START\r\n");
        break;
      case InstallCodes::UNIST_CODE_PROGRESS:
        UTILS_LOG(L"UNIST_CODE_PROGRESS\r\n");
        break;
      case InstallCodes::UNIST_CODE_SUCCESS:
        UTILS_LOG(L"UNIST_CODE_SUCCESS\r\n");
        downloader_->Start();
        break;
      case InstallCodes::UNIST_CODE_FAIL:
        UTILS_LOG(L"UNIST_CODE_FAIL\r\n");
        break;
      case InstallCodes::UNIST_CODE_ERROR:
        UTILS_LOG(L"UNIST_CODE_ERROR\r\n");
        break;
      default:
        break;
    }
  };
  // The system-service downloader runs once per object: a new attempt after
  // it has failed gets a fresh one, or the retry would wait forever on a
  // progress page that cannot be closed.
  if (!downloader_ || downloader_->IsSpent()) {
    downloader_.reset();
    downloader_ = CDownloader::Create(type, onDownload, url_, packagePath_, options_.download);
  }
  if (!installer_) {
    installer_ = std::make_unique<InstallRunner>(onInstall, L"\"" + packagePath_ + L"\"", installFolder_, quickLaunch_,
                                                 desktop_, userAdmin_);
  }
  installer_->SetInstallFolder(installFolder_);
  installer_->SetDesktop(desktop_);
  installer_->SetQuickLaunch(quickLaunch_);
  installer_->SetUserAdmin(userAdmin_);
  installer_->SetTokenAdmin(tokenAdmin_);
  installer_->SetInstCmd(options_.instCmd);

  if (!oldUninstaller_.empty() && GetFileAttributesW(oldUninstaller_.c_str()) != INVALID_FILE_ATTRIBUTES) {
    const std::wstring copy = UninstallerCopyPath();
    std::wstring target = oldUninstaller_;
    size_t slash = target.find_last_of(L"\\/");
    target = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash);
    if (!copy.empty()) CopyFileW(oldUninstaller_.c_str(), copy.c_str(), FALSE);
    uninstaller_.reset();
    uninstaller_ = std::make_unique<UninstallRunner>(onUninstall, copy, target);
    uninstaller_->Start();
  } else {
    downloader_->Start();
  }
}

bool CDownloadInstaller::AcceptPackage(double& value, std::wstring& text) {
  // Held first, so that what is checked is what runs.
  packageHold_ = PackageHold(packagePath_);
  TrustDecision trust = PackageTrust::Check(packagePath_, pins_);
  if (trust.verdict == TRUST_OK && !packageHold_.held()) trust = {DL_FAIL_PACKAGE_UNREADABLE, packageHold_.error()};
  if (trust.verdict == TRUST_OK) {
    UTILS_LOG(L"PACKAGE_TRUSTED\r\n");
    return true;
  }
  UTILS_LOG(L"PACKAGE_REFUSED %s cause=0x%08X\r\n", TrustVerdictName(trust.verdict), (unsigned)trust.cause);
  packageHold_.Release();
  DeletePackage(packagePath_);
  value = trust.verdict;
  text = TrustVerdictName(trust.verdict);
  return false;
}

void CDownloadInstaller::CleanUpPackage() {
  packageHold_.Release();
  DeletePackage(packagePath_);
  std::lock_guard<std::mutex> hold(g_rememberedLock);
  if (!g_rememberedPackage.empty() && g_rememberedPackage != packagePath_) DeletePackage(g_rememberedPackage);
  g_rememberedPackage = packagePath_;
}
