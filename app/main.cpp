// Entry point of the installer: hardening, crash reporting, the log file,
// HTTP library (for the window: once it has painted), single instance,
// settings, tracker, then the main window until it closes, or the
// unattended run until its outcome is known.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>

#include "app/ConsoleOutput.h"
#include "app/ExitCodes.h"
#include "app/HttpLibrary.h"
#include "app/InstallerSettings.h"
#include "app/LibrarySearch.h"
#include "app/MainWnd.h"
#include "app/ReportHooks.h"
#include "app/TrackerSetup.h"
#include "app/TransferSetup.h"
#include "app/UiSetup.h"
#include "app/UiText.h"
#include "app/RunLogHeader.h"
#include "app/RunMode.h"
#include "app/RunOptions.h"
#include "app/UnattendedInstall.h"
#include "DelayLoadedLibraries.h"  // made by the build
#include "telemetry/tracker/Tracker.h"
#include "ui/WndShadow.h"
#include "utils/DebugPrint.h"
#include "utils/InstanceMutex.h"
#include "utils/LogFile.h"
#include "utils/StartTrace.h"
#include "utils/SystemVersion.h"
#include "utils/TextConvert.h"

namespace {

// How long a crash may wait for the log's last lines to reach the disk.
constexpr DWORD kCrashLogFlushMs = 2000;

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info) {
  UTILS_LOG(L"CRASH code=0x%08lX\r\n", info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0ul);
  App::ReportTask(L"崩溃退出", 0, L"", App::ReportProperties{{L"AB", L"IN"}});
  App::ReportCrash();
  Utils::LogFile::Instance().Flush(kCrashLogFlushMs);
  return EXCEPTION_CONTINUE_SEARCH;
}

std::vector<std::wstring> CommandLineTokens() {
  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!argv) return {};
  std::vector<std::wstring> tokens(argv, argv + count);
  ::LocalFree(argv);
  return tokens;
}

// Opens the log file and writes this run's header: what support needs to
// read the lines that follow.
void OpenLog(const App::RunOptions& options, const std::vector<std::wstring>& tokens) {
  Utils::LogFile& log = Utils::LogFile::Instance();
  log.Open(options.logPath.empty() ? Utils::DefaultLogPath() : options.logPath);
  // The settings as the command line will leave them.
  InstallerSettings inForce = InstallerSettings::Get();
  inForce.ApplyCommandLine();
  std::wstring family, version;
  Utils::GetSystemVersion(family, version);
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  wchar_t when[32];
  swprintf(when, 32, L"%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  log.Write(L"");
  for (const std::wstring& line : App::RunLogHeader(inForce, options, tokens, version, when, ::GetCurrentProcessId()))
    log.Write(line);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  Utils::StartMark("entry");
  Utils::LogFileScope logScope;  // written out when the run ends
  App::HardenLibrarySearch(kDelayLoadedLibraries, sizeof(kDelayLoadedLibraries) / sizeof(kDelayLoadedLibraries[0]));
  Utils::StartMark("library search");
  SetUnhandledExceptionFilter(CrashFilter);

  const std::vector<std::wstring> tokens = CommandLineTokens();
  const App::RunOptions options = App::ParseRunOptions(tokens);
  App::SetUnattendedRun(options.silent);
  OpenLog(options, tokens);
  Utils::StartMark("log file");
  App::CConsoleOutput console;
  if (options.silent) console.Attach();
  if (options.silent && !options.badSwitch.empty()) {
    UTILS_LOG(L"BAD_SWITCH %s\r\n", options.badSwitch.c_str());
    console.Line(L"result " + std::to_wstring(App::kExitBadSwitch) + L": bad switch (" + options.badSwitch + L")");
    return App::kExitBadSwitch;
  }

  // A windowless run transfers at once; the window sets the HTTP library up
  // once it has painted.
  if (options.silent) App::StartHttpLibrary();
  Utils::InstanceMutex mutex(L"Installer_Quelvox");
  if (!mutex.Create()) {
    UTILS_LOG(L"ANOTHER_INSTALLER_RUNS\r\n");
    if (options.silent)
      console.Line(L"result " + std::to_wstring(App::kExitAnotherInstaller) + L": " +
                   Utils::ToWide(App::ExitCodeMeaning(App::kExitAnotherInstaller), CP_UTF8));
    return App::kExitAnotherInstaller;
  }
  InstallerSettings::Mutable().ApplyCommandLine();
  const InstallerSettings& s = InstallerSettings::Get();
  // The window adds the credentials prompt once it exists.
  App::SetUpTransfers(s, nullptr, {});
  Utils::StartMark("settings");
  if (s.IsEnableAppTelemetry) App::StartTracking(s);
  Utils::StartMark("tracker");
  UTILS_LOG(L"LANG %s\r\n", App::LanguageName(App::SetUpUiLanguage(s.Lang)));
  Utils::StartMark("language");

  int code = 0;
  CMainWnd* wnd = nullptr;
  if (options.silent) {
    code = App::RunUnattended(options, console);
  } else {
    // The toolkit takes the module handle of the program and reads skins as
    // 7z packages; only the shadow class needs registering.
    CWndShadow::Initialize(instance);
    wnd = new CMainWnd();
    // Centred while it was created (a second move of the shown window would
    // cost a trip to the window system).
    if (wnd->Create(nullptr, App::UiText(L"mainTitle"), 0x10CF0000, 0)) wnd->RunModal();
  }

  if (s.IsEnableAppTelemetry) orvan::telemetry::StopTracker();
  App::StopHttpLibrary();
  delete wnd;
  mutex.Release();
  UTILS_LOG(L"EXIT %d\r\n", code);
  return code;
}
