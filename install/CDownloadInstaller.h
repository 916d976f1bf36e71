// Sequences an installation behind the main window: the old version's
// uninstaller (when asked), the download of the setup package, the package
// run, and the clean-up of the package. Every report of every component is
// forwarded to the window's callback first and then acted on.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "download/PackageHold.h"
#include "download/PublisherPin.h"
#include "install/InstallOptions.h"
#include "utils/ReportCallback.h"

class CDownloader;
class InstallRunner;
class UninstallRunner;

class CDownloadInstaller {
 public:
  CDownloadInstaller(ReportCallback windowCallback, const std::wstring& url, const std::wstring& oldUninstaller,
                     const std::wstring& installFolder, bool desktop, bool quickLaunch, bool userAdmin,
                     const InstallOptions& options = {});
  ~CDownloadInstaller();
  CDownloadInstaller(const CDownloadInstaller&) = delete;
  CDownloadInstaller& operator=(const CDownloadInstaller&) = delete;

  void Set(const std::wstring& url, const std::wstring& installedFolder, const std::wstring& oldUninstaller,
           const std::wstring& installFolder, bool desktop, bool quickLaunch, bool userAdmin, bool tokenAdmin);
  // The settings' share of the next Start. The download type takes effect
  // when the downloader is made (the first Start, or after a spent one).
  void SetOptions(const InstallOptions& options) { options_ = options; }
  // Runs on the caller's thread and returns; the work goes on on the
  // components' worker threads.
  void Start();

  const std::wstring& PackagePath() const { return packagePath_; }
  // The package path the controller (of any instance) last cleaned up.
  static std::wstring RememberedPackagePath();

  // install folder + "\__Package_Quelvox.exe"
  static std::wstring PackagePathFor(const std::wstring& installFolder);
  // <temporary work folder>\Quelvox_un_asa.exe, or empty without one.
  static std::wstring UninstallerCopyPath();

 private:
  void CleanUpPackage();
  // The signature check between a finished download and the package run.
  // An accepted package stays held (packageHold_) until its run has ended.
  // On a refusal: the package is gone, and value and text become the
  // refusal's (1004 value DL_FAIL_..., text its name).
  bool AcceptPackage(double& value, std::wstring& text);
  void Forward(int32_t code, double value, const std::wstring& text);
  // Takes the stage lock for a report handler; false once the controller
  // is being destroyed, when a report is neither forwarded nor acted on.
  bool EnterHandler(std::unique_lock<std::recursive_mutex>& hold);

  // Held by a report handler while it forwards and acts, and by the
  // destructor while it shuts the handlers out. The window may close during
  // any stage: after that no handler starts a component or touches the
  // components the destructor is releasing.
  std::recursive_mutex stageLock_;
  bool closing_ = false;

  std::unique_ptr<UninstallRunner> uninstaller_;
  std::unique_ptr<CDownloader> downloader_;
  std::unique_ptr<InstallRunner> installer_;
  std::wstring url_;
  std::wstring oldUninstaller_;
  std::wstring installFolder_;
  std::wstring packagePath_;
  std::wstring installedFolder_;
  bool desktop_;
  bool quickLaunch_;
  bool userAdmin_;
  bool tokenAdmin_ = false;
  ReportCallback window_;
  InstallOptions options_;
  std::vector<PublisherPin> pins_ = PublisherPins::BuiltIn();
  PackageHold packageHold_;
};
