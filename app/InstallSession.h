// One installation as both front ends see it (the window and the unattended
// run): the checks before it starts, the hand-over to the controller, and
// what every controller notice means for the records, the usage events and
// the package's facts. The front end adds only its own reaction: pages and
// prompts, or an exit code.
#pragma once
#include <windows.h>

#include <string>

#include "app/ControllerNotice.h"
#include "app/InstallEnvironment.h"
#include "app/ReportHooks.h"
#include "utils/Stopwatch.h"

class CDownloadInstaller;

namespace App {

// Why an installation may not start, in the order the checks run.
enum class StartRefusal {
  None,
  UninstallerRunning,  // the old version's uninstaller copy is still at work
  ProductRunning,      // Quelvox.exe runs
  InvalidFolder,       // not a full path, or it cannot be created
  LowDisk,             // less than 1 GiB free to the user on its drive
};

// Runs the checks and creates the folder with its parents.
StartRefusal CheckInstallStart(const std::wstring& folder);

// What a notice asks of the front end after the session has handled it.
enum class NoticeMeaning {
  None,
  DownloadProgress,  // value: fraction of the download
  InstallProgress,   // value: the package's fraction
  Succeeded,         // records written; the finished state follows
  DownloadFailed,    // reported with its diagnosis
  InstallFailed,     // reported with its reason; text: the package's message
  UninstallFailed,   // the old version could not be removed
  PackageMessage,    // text: a message the package wants shown
};

class CInstallSession {
 public:
  explicit CInstallSession(CInstallEnvironment& env) : env_(env) {}

  // Hands the folder, the shortcut options, the old uninstaller (unless the
  // old version is kept) and the administrator flags to the controller.
  void Prepare(CDownloadInstaller& controller, const std::wstring& folder, bool desktop, bool quickLaunch);
  // A new run of the controller starts.
  void BeginRun() { uninstallDone_ = false; }
  // Records, usage events and the package's facts for one notice.
  NoticeMeaning Handle(const ControllerNotice& n);
  // The task "下载器启动", once per installer run.
  void ReportDownloaderStart();

  ReportProperties Ab() const { return ReportProperties{{L"AB", abValue_}}; }
  double DownloadSeconds() const { return stopwatch_.Elapsed(); }
  bool DownloadStarted() const { return downloadStarted_; }

  // What the package asked for (0 no launch, 1 launch at the end, 2 launch
  // when the user asks), and its two timer periods in ms (0 = none).
  int startStyle = 0;
  UINT foregroundDelay = 3000;
  UINT closeDelay = 0xFFFFFFFFu;

 private:
  CInstallEnvironment& env_;
  Utils::Stopwatch stopwatch_;
  std::wstring abValue_ = L"IN";
  bool downloadStarted_ = false;
  bool uninstallDone_ = false;  // the old uninstaller reported success in this run
};

}  // namespace App
