// The installer's exit codes. A run with a window ends with 0 (also after a
// failure the user saw), -1 when another installer runs, or 1 when a skin
// cannot be built. An unattended run (/S) tells its outcome by the codes
// below; the values are part of the installer's interface to deployment
// scripts and never change meaning.
#pragma once

namespace App {

enum ExitCode : int {
  kExitInstalled = 0,          // installed (or updated)
  kExitAnotherInstaller = -1,  // another installer runs
  kExitBadSwitch = 2,          // unknown switch or bad switch value
  kExitProductRunning = 10,    // the product or the old uninstaller's copy runs
  kExitInvalidFolder = 11,     // the folder is not a full path or cannot be made
  kExitLowDisk = 12,           // less than 1 GiB free on the folder's drive
  kExitNoNetwork = 13,         // the network check failed (IsCheckNet)
  kExitDownloadFailed = 20,    // the package could not be downloaded
  kExitPackageRefused = 21,    // the package failed its check before it ran
  kExitPackageFailed = 30,     // the package reported a failure
  kExitUninstallFailed = 31,   // the old version's uninstaller failed
  kExitNoSystemLibrary = 40,   // a system library or function the installer loads at first use is missing
};

// The short English meaning of a code ("installed", "download failed"),
// for the console and the log; "unknown" for any other value.
inline const char* ExitCodeMeaning(int code) {
  switch (code) {
    case kExitInstalled:
      return "installed";
    case kExitAnotherInstaller:
      return "another installer runs";
    case kExitBadSwitch:
      return "bad switch";
    case kExitProductRunning:
      return "product running";
    case kExitInvalidFolder:
      return "invalid folder";
    case kExitLowDisk:
      return "not enough disk space";
    case kExitNoNetwork:
      return "no network";
    case kExitDownloadFailed:
      return "download failed";
    case kExitPackageRefused:
      return "package refused by its check";
    case kExitPackageFailed:
      return "package failed";
    case kExitUninstallFailed:
      return "old version's uninstall failed";
    case kExitNoSystemLibrary:
      return "system library missing";
    default:
      return "unknown";
  }
}

}  // namespace App
