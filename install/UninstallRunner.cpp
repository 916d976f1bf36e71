/*
 * Removes the old version by running its uninstaller silently on a worker thread and turning its
 * console output into reports. Start asks whether the session user and the token are
 * administrators, builds the command line and starts the "UnInstaller" thread. Run checks for the
 * file, launches it, polls its output through a decoder in Uninstall mode and drains what is left
 * once it exits. The decoder forwards its reports to this runner's Report, which calls the
 * controller's callback.
 */
#include "install/UninstallRunner.h"

#include <exception>
#include <utility>

#include "install/ChildOutputReader.h"
#include "utils/ReportCodes.h"
#include "install/RunnerCommandLine.h"
#include "install/SystemDecode.h"
#include "utils/DebugPrint.h"
#include "utils/Exception.h"
#include "utils/SystemQueries.h"

using namespace InstallCodes;

UninstallRunner::UninstallRunner(ReportCallback report, std::wstring uninstallerPath, std::wstring targetFolder)
    : report_(std::move(report)),
      uninstallerPath_(std::move(uninstallerPath)),
      targetFolder_(std::move(targetFolder)),
      decoder_(
          ProtocolDecoder::Run::Uninstall,
          [this](int32_t code, double value, const std::wstring& text) { Report(code, value, text); }, SystemDecode()) {
}

// The worker thread is released before the other members, including the decoder and process it
// uses.
UninstallRunner::~UninstallRunner() { thread_.reset(); }

void UninstallRunner::Report(int32_t code, double value, const std::wstring& text) const {
  if (report_) report_(code, value, text);
}

void UninstallRunner::Start() {
  bool userAdmin = Utils::IsUserAdmin(Utils::GetSessionUserName());
  bool tokenAdmin = Utils::IsTokenAdmin();
  // An earlier thread is released before commandLine_ is rewritten, because Run reads
  // commandLine_.
  thread_.reset();
  commandLine_ = BuildUninstallCommandLine(uninstallerPath_, userAdmin, tokenAdmin, targetFolder_);
  thread_.reset(
      new Utils::Thread(this, L"UnInstaller", [](void* self) { return static_cast<UninstallRunner*>(self)->Run(); }));
  // If the thread cannot start, no run happens, and the failure is reported with value 3.
  if (!thread_->Start()) {
    UTILS_LOG(L"UNINSTALL_THREAD_NOT_STARTED error=%lu\r\n", ::GetLastError());
    thread_.reset();
    Report(UNIST_CODE_FAIL, UNIST_FAIL_NO_THREAD, L"");
  }
}

int UninstallRunner::Run() {
  DWORD attributes = ::GetFileAttributesW(uninstallerPath_.c_str());
  // A missing path or a directory fails with value 1 before any process is started.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Report(UNIST_CODE_FAIL, UNIST_FAIL_MISSING, L"可执行卸载文件不存在");
    return 0;
  }
  Report(UNIST_CODE_PROGRESS, 0, L"");
  try {
    process_.reset(new Utils::Process());
    // The path goes unquoted on the command line; naming the program
    // explicitly keeps a path with blanks from being searched prefix by prefix.
    process_->Launch(commandLine_, uninstallerPath_);
  } catch (const Utils::Exception& e) {
    UTILS_LOG(L"UNINSTALL_LAUNCH_FAILED error=%lu\r\n", e.SystemError());
    process_.reset();
    Report(UNIST_CODE_FAIL, UNIST_FAIL_LAUNCH, L"");
    return 0;
  } catch (const std::exception& e) {
    UTILS_LOG(L"UNINSTALL_LAUNCH_FAILED %hs\r\n", e.what());
    process_.reset();
    Report(UNIST_CODE_FAIL, UNIST_FAIL_LAUNCH, L"");
    return 0;
  }

  bool decisive = false;
  while (ChildOutput::Running(*process_)) {
    ChildOutput::DiscardErrorOutput(*process_);
    bool got = false;
    // decisive becomes true once any chunk yields a success or failure line.
    if (ChildOutput::ReadChunk(*process_, decoder_, got) != ProtocolDecoder::kNone) decisive = true;
    // Nothing to read: wait a little for the child or its next output.
    if (!got) ::WaitForSingleObject(process_->processInfo.hProcess, 100);
  }
  // Output written just before the child ended is still parsed here.
  if (ChildOutput::Drain(*process_, decoder_, false) != ProtocolDecoder::kNone) decisive = true;

  ::WaitForSingleObject(process_->processInfo.hProcess, INFINITE);
  process_->Close();
  process_.reset();
  // Success is reported only when no State or Error line decided the outcome.
  if (!decisive) Report(UNIST_CODE_SUCCESS, UNIST_SUCCESS_NO_STATE, L"");
  return 0;
}
