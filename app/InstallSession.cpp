/*
 * Runs the checks before an installation and turns the controller's notices into reports,
 * environment updates and a NoticeMeaning for the caller. CheckInstallStart tests in a fixed order
 * and returns the first refusal. Prepare hands the folder, options and old uninstaller to the
 * controller. Handle then records the package-reported paths and delays, and writes the registry
 * record and settings files on success. It also remembers a finished uninstall, so that later
 * uninstall errors are ignored.
 */
#include "app/InstallSession.h"

#include "app/InstallProgress.h"
#include "app/InstallRules.h"
#include "app/InstallerSettings.h"
#include "app/PipelineOptions.h"
#include "download/CDownloader.h"
#include "install/CDownloadInstaller.h"
#include "utils/ReportCodes.h"
#include "utils/CreateDirectories.h"
#include "utils/DebugPrint.h"

using namespace InstallCodes;

namespace App {

StartRefusal CheckInstallStart(const std::wstring& folder) {
  StartRefusal r = StartRefusal::None;
  // A running uninstaller copy is reported before a running product. The folder is created here,
  // before the space test, so an invalid folder is refused without a disk query.
  if (CInstallEnvironment::FindRunningProcess(kUninstallerCopyExe))
    r = StartRefusal::UninstallerRunning;
  else if (CInstallEnvironment::FindRunningProcess(kProductExe))
    r = StartRefusal::ProductRunning;
  else if (!IsFullFolderPath(folder) || !Utils::CreateDirectories(folder))
    r = StartRefusal::InvalidFolder;
  else if (!CInstallEnvironment::HasRoom(folder))
    r = StartRefusal::LowDisk;
  UTILS_LOG(L"START_CHECK %d %s\r\n", static_cast<int>(r), folder.c_str());
  return r;
}

void CInstallSession::Prepare(CDownloadInstaller& controller, const std::wstring& folder, bool desktop,
                              bool quickLaunch) {
  env_.installFolder = folder;
  env_.ReadAdministratorFlags();  // the installed-version prompt can start before the default folder is read
  // When the old version is to be kept, an empty uninstaller path is passed instead of the
  // recorded one.
  std::wstring oldUninstaller = env_.KeepOldVersion(folder) ? std::wstring() : env_.oldUninstaller;
  controller.SetOptions(PipelineOptions(InstallerSettings::Get()));
  controller.Set(InstallerSettings::Get().DownloadUrl, env_.existingFolder, oldUninstaller, folder, desktop,
                 quickLaunch, env_.userIsAdmin, env_.installerElevated);
}

void CInstallSession::ReportDownloaderStart() {
  if (downloadStarted_) return;
  downloadStarted_ = true;
  ReportTask(L"下载器启动", 0, L"", Ab());
}

NoticeMeaning CInstallSession::Handle(const ControllerNotice& n) {
  if (n.code != DL_CODE_PROGRESS && n.code != IST_CODE_PROGRESS) UTILS_LOG(L"NOTICE %d %s\r\n", n.code, n.text.c_str());
  switch (n.code) {
    case DL_CODE_START:
      if (!downloadStarted_) {
        // abValue_ is set only when no downloader start has been reported yet, just before that
        // report is sent.
        abValue_ = InstallerSettings::Get().AbGroup;
        ReportDownloaderStart();
      }
      // The stopwatch restarts at every download start, so the completion report carries the time
      // of the latest attempt.
      stopwatch_.Start();
      ReportTask(L"开始下载大包", 0, L"", Ab());
      return NoticeMeaning::None;
    case DL_CODE_PROGRESS:
      return NoticeMeaning::DownloadProgress;
    case DL_CODE_SUCCESS:
      ReportTask(L"大包下载完毕", stopwatch_.Elapsed(), L"", Ab());
      return NoticeMeaning::None;
    case DL_CODE_FAIL:
      ReportTask(L"下载失败原因", 0, DiagnoseDownloadFailure(env_.installFolder, n.value, n.text), Ab());
      return NoticeMeaning::DownloadFailed;
    case DL_CODE_MD5_NOTICE:
      ReportTask(L"下载失败原因", 0, ShortReason(n.value, n.text), Ab());
      return NoticeMeaning::None;
    case IST_CODE_START:
      env_.WriteSettingsFiles();
      return NoticeMeaning::None;
    case IST_CODE_PROGRESS:
      return NoticeMeaning::InstallProgress;
    case INSTALL_SUCCESS:
      ReportTask(L"安装成功", 0, L"", Ab());
      // Without an ExePath notice, the product is expected at installFolder\Quelvox.exe, and
      // InstallPath may already have replaced that folder.
      if (env_.productExe.empty()) env_.productExe = JoinPath(env_.installFolder, kProductExe);
      env_.WriteInstallRecord();
      // The settings are written again after the record, so set.ini also reaches a folder the
      // package reported after the start notice.
      env_.WriteSettingsFiles();
      return NoticeMeaning::Succeeded;
    case IST_CODE_FAIL:
      ReportTask(L"安装失败原因", 0, ShortReason(n.value, n.text), Ab());
      return NoticeMeaning::InstallFailed;
    case IST_INFO_INST_PATH:
      env_.installFolder = WithoutLineEnd(n.text);
      return NoticeMeaning::None;
    case IST_INFO_EXE_PATH:
      env_.productExe = WithoutLineEnd(n.text);
      return NoticeMeaning::None;
    case IST_INFO_UNINST_EP:
      env_.uninstallerPath = WithoutLineEnd(n.text);
      return NoticeMeaning::None;
    case IST_INFO_START_URL:
      env_.startUrl = WithoutLineEnd(n.text);
      return NoticeMeaning::None;
    case IST_INFO_STARTUP_STYLE:
      // NaN or out-of-range values clamp through NoticeInt.
      startStyle = NoticeInt(n.value);
      return NoticeMeaning::None;
    case IST_INFO_TOP_SHOW_DETENTION:
      // NaN and values outside (0, 2^32) become 0, so the cast cannot overflow UINT; 1500.7 gives
      // 1500.
      foregroundDelay = n.value > 0 && n.value < 4294967296.0 ? static_cast<UINT>(n.value) : 0;
      return NoticeMeaning::None;
    case IST_INFO_FINISH_CLOSE_DETENTION:
      closeDelay = n.value > 0 && n.value < 4294967296.0 ? static_cast<UINT>(n.value) : 0;
      return NoticeMeaning::None;
    case IST_INFO_MESSAGE:
      return NoticeMeaning::PackageMessage;
    case UNIST_CODE_SUCCESS:
      uninstallDone_ = true;
      return NoticeMeaning::None;
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR:
      // An uninstaller may still print an error after it has reported
      // success; by then the download of the new version is under way and
      // the old version is gone, so ending the installation here would
      // leave the user with neither.
      if (uninstallDone_) {
        UTILS_LOG(L"UNINSTALL_LATE_FAILURE_IGNORED\r\n");
        return NoticeMeaning::None;
      }
      return NoticeMeaning::UninstallFailed;
    default:
      return NoticeMeaning::None;
  }
}

}  // namespace App
