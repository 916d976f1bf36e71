/*
 * Runs the install without a window. Run checks the machine, the folder and optionally the
 * network, then starts the download controller. The controller's worker threads push notices into
 * a NoticeQueue, which the main thread drains one at a time through Follow. Each notice is logged
 * as a stage and passed to the session; the first notice that settles an outcome goes through End,
 * which writes the log and console line and returns the exit code.
 */
#include "app/UnattendedInstall.h"

#include <objbase.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "app/ExitCodes.h"
#include "app/InstallRules.h"
#include "app/InstallSession.h"
#include "app/InstallerSettings.h"
#include "install/CDownloadInstaller.h"
#include "utils/ReportCodes.h"
#include "download/CDownloader.h"
#include "download/TrustDecision.h"
#include "utils/DebugPrint.h"
#include "utils/NetworkCheck.h"
#include "utils/TextConvert.h"

using namespace InstallCodes;

namespace App {

namespace {

// Notices from the controller's worker threads, in posting order.
class NoticeQueue {
 public:
  void Push(ControllerNotice n) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      queue_.push_back(std::move(n));
    }
    // Notifying after the lock is released spares the woken thread an immediate wait for the
    // mutex.
    ready_.notify_one();
  }
  ControllerNotice Pop() {
    std::unique_lock<std::mutex> hold(lock_);
    // The predicate guards against spurious wakeups. Pop blocks until a notice arrives.
    ready_.wait(hold, [this] { return !queue_.empty(); });
    ControllerNotice n = std::move(queue_.front());
    queue_.pop_front();
    return n;
  }

 private:
  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<ControllerNotice> queue_;
};

// The network as the window's check sees it: usable when the upper 16 bits
// of the result are 0; a check that cannot run counts as connected.
bool NetworkUsable() {
  // COM is undone only when this call succeeded. S_FALSE, for a thread already initialised, counts
  // as success and is balanced too.
  HRESULT hr = ::CoInitialize(nullptr);
  uint32_t result = Utils::CheckNetwork();
  if (SUCCEEDED(hr)) ::CoUninitialize();
  // For example, a result of 0x00010000 means unusable and 0x0000FFFF means usable.
  return (result >> 16) == 0;
}

class Run {
 public:
  Run(const RunOptions& o, CConsoleOutput& console) : options_(o), console_(console), session_(env_) {}

  int Go() {
    Stage(L"checking the machine");
    env_.ReadExistingInstall();
    std::wstring folder = env_.DefaultInstallFolder();  // also the administrator flags
    if (env_.ExistingInstallFound()) {
      Say(L"an installation exists in " + env_.existingFolder);
      if (CInstallEnvironment::FindRunningProcess(kProductExe)) return End(kExitProductRunning, kProductExe);
      folder = env_.existingFolder;  // updated in place, as with "安装最新版本"
    }
    // The -installdir value overrides both the default and the existing folder.
    if (!options_.installDir.empty()) folder = WithoutTrailingBackslash(options_.installDir);
    Say(L"folder " + folder);

    // Each refusal ends the run with its own exit code, and the process or folder as the detail.
    switch (CheckInstallStart(folder)) {
      case StartRefusal::None:
        break;
      case StartRefusal::UninstallerRunning:
        return End(kExitProductRunning, kUninstallerCopyExe);
      case StartRefusal::ProductRunning:
        return End(kExitProductRunning, kProductExe);
      case StartRefusal::InvalidFolder:
        return End(kExitInvalidFolder, folder);
      case StartRefusal::LowDisk:
        return End(kExitLowDisk, folder);
    }
    if (InstallerSettings::Get().IsCheckNet) {
      Stage(L"checking the network");
      if (!NetworkUsable()) return End(kExitNoNetwork, L"");
    }

    NoticeQueue notices;
    // The callback only queues notices, so Run's state is touched only by the main thread.
    CDownloadInstaller controller(
        [&notices](int32_t code, double value, const std::wstring& text) {
          notices.Push(ControllerNotice{code, value, text});
        },
        L"", L"", L"", true, true, true);
    session_.Prepare(controller, folder, options_.desktopShortcut, options_.quickLaunch);
    session_.BeginRun();
    controller.Start();
    // Returning destroys the controller, which lets its last handler finish
    // (the package is deleted after a success) and waits for its workers.
    for (;;) {
      // Loops until Follow returns something other than kRunning.
      int code = Follow(notices.Pop());
      if (code != kRunning) return code;
    }
  }

 private:
  // Must differ from every exit code that End can return, or a finished run would keep waiting.
  static constexpr int kRunning = 0x7FFFFFFF;

  int Follow(const ControllerNotice& n) {
    // Stage lines are printed before the session sees the notice, so they appear even when that
    // same notice ends the run.
    if (n.code == UNIST_CODE_PROGRESS)
      Stage(L"removing the old version");
    else if (n.code == DL_CODE_START)
      Stage(L"downloading the package");
    else if (n.code == DL_CODE_RETRY)
      Say(L"download retried");
    else if (n.code == DL_CODE_SUCCESS)
      Say(L"package downloaded");
    else if (n.code == IST_CODE_START)
      Stage(L"installing");
    switch (session_.Handle(n)) {
      case NoticeMeaning::Succeeded:
        if (options_.launch) {
          UTILS_LOG(L"LAUNCH %s\r\n", env_.productExe.c_str());
          env_.LaunchProduct(nullptr);
        }
        return End(kExitInstalled, env_.installFolder);
      case NoticeMeaning::DownloadFailed:
        // A download that failed through a trust refusal gets its own exit code.
        return End(IsTrustRefusal(n.value) ? kExitPackageRefused : kExitDownloadFailed, n.text);
      case NoticeMeaning::InstallFailed:
        return End(kExitPackageFailed, n.text);
      case NoticeMeaning::UninstallFailed:
        return End(kExitUninstallFailed, n.text);
      case NoticeMeaning::PackageMessage:
        Say(L"message from the package: " + n.text);
        return kRunning;
      default:
        return kRunning;
    }
  }

  void Stage(const std::wstring& what) {
    // A repeated stage is printed once; a stage returns only after a different one has been
    // printed in between.
    if (what == lastStage_) return;
    lastStage_ = what;
    Say(what);
  }

  void Say(const std::wstring& text) { console_.Line(text); }

  int End(int code, const std::wstring& detail) {
    std::wstring meaning = Utils::ToWide(ExitCodeMeaning(code), CP_UTF8);
    std::wstring why = WithoutLineEnd(detail);
    UTILS_LOG(L"UNATTENDED_EXIT %d %s\r\n", code, why.c_str());
    // The line reads "result <code>: <meaning>", with " (<detail>)" added only when the detail is
    // not empty.
    console_.Line(L"result " + std::to_wstring(code) + L": " + meaning + (why.empty() ? L"" : L" (" + why + L")"));
    return code;
  }

  // A reference, so the options must outlive Run; RunUnattended ensures this with a temporary.
  const RunOptions& options_;
  CConsoleOutput& console_;
  // Declared before session_, which is built from env_, so env_ is constructed first.
  CInstallEnvironment env_;
  CInstallSession session_;
  std::wstring lastStage_;
};

}  // namespace

int RunUnattended(const RunOptions& options, CConsoleOutput& console) { return Run(options, console).Go(); }

}  // namespace App
