// The switches that choose how a run goes rather than what it installs:
// unattended mode (/S or -silent) with its folder, shortcut and launch
// switches, and the log file (-log=PATH). Pure.
#pragma once

#include <string>
#include <vector>

namespace App {

struct RunOptions {
  bool silent = false;          // "/S", "-silent" or "-silent=true"
  std::wstring installDir;      // "-instdir=": the folder itself; empty = default
  bool desktopShortcut = true;  // "-desktopshortcut=true|false"
  bool quickLaunch = true;      // "-quicklaunch=true|false"
  bool launch = false;          // "-launch=true|false": start the product at the end
  std::wstring logPath;         // "-log=PATH"; empty = %TEMP%\Quelvox_install.log
  // The first switch an unattended run cannot accept (unknown name, a value
  // other than true/false, an empty folder or log path), as the user wrote
  // it; empty when every switch is fine. A run with a window ignores it,
  // as it always ignored switches it does not know.
  std::wstring badSwitch;
};

// tokens: the split command line, program path first. Switch names are
// case-sensitive, like the settings switches; the first occurrence wins.
RunOptions ParseRunOptions(const std::vector<std::wstring>& tokens);

// Every switch name the installer knows ("-downloadurl", "/S", ...).
const std::vector<std::wstring>& KnownSwitchNames();

}  // namespace App
