#include "install/InstallRunner.h"

#include <exception>
#include <utility>

#include "install/ChildOutputReader.h"
#include "utils/ReportCodes.h"
#include "install/RunnerCommandLine.h"
#include "install/SystemDecode.h"
#include "utils/DebugPrint.h"
#include "utils/Exception.h"

using namespace InstallCodes;

namespace {

std::wstring Unquoted(const std::wstring& path) {
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') return path.substr(1, path.size() - 2);
  return path;
}

}  // namespace

InstallRunner::InstallRunner(ReportCallback report, std::wstring packagePath, std::wstring installFolder,
                             bool quickLaunch, bool desktop, bool userAdmin)
    : report_(std::move(report)),
      packagePath_(std::move(packagePath)),
      installFolder_(std::move(installFolder)),
      quickLaunch_(quickLaunch),
      desktop_(desktop),
      userAdmin_(userAdmin),
      decoder_(
          ProtocolDecoder::Run::Install,
          [this](int32_t code, double value, const std::wstring& text) { Report(code, value, text); }, SystemDecode()) {
}

InstallRunner::~InstallRunner() { thread_.reset(); }

void InstallRunner::Report(int32_t code, double value, const std::wstring& text) const {
  if (report_) report_(code, value, text);
}

void InstallRunner::Start() {
  std::wstring commandLine =
      BuildInstallCommandLine(packagePath_, installFolder_, userAdmin_, tokenAdmin_, desktop_, quickLaunch_, instCmd_);
  thread_.reset();  // waits for an earlier run
  commandLine_ = std::move(commandLine);
  thread_.reset(new Utils::Thread(this, L"ABDEF", [](void* self) { return static_cast<InstallRunner*>(self)->Run(); }));
  if (!thread_->Start()) {
    // No worker, no report would ever come: the run ends here.
    UTILS_LOG(L"INSTALL_THREAD_NOT_STARTED error=%lu\r\n", ::GetLastError());
    thread_.reset();
    Report(IST_CODE_FAIL, IST_FAIL_NO_THREAD, L"");
  }
}

int InstallRunner::Run() {
  Report(IST_CODE_START, 0, L"");
  Report(IST_CODE_PROGRESS, 0, L"");
  decoder_.Reset();
  try {
    process_.reset(new Utils::Process());
    process_->Launch(commandLine_, Unquoted(packagePath_));
  } catch (const Utils::Exception& e) {
    UTILS_LOG(L"INSTALL_LAUNCH_FAILED error=%lu\r\n", e.SystemError());
    process_.reset();
    Report(IST_CODE_FAIL, IST_FAIL_LAUNCH, L"");
    return 0;
  } catch (const std::exception& e) {
    UTILS_LOG(L"INSTALL_LAUNCH_FAILED %hs\r\n", e.what());
    process_.reset();
    Report(IST_CODE_FAIL, IST_FAIL_LAUNCH, L"");
    return 0;
  }

  bool decisive = false;
  for (;;) {
    if (!ChildOutput::Running(*process_)) break;
    ChildOutput::DiscardErrorOutput(*process_);
    bool got = false;
    if (ChildOutput::ReadChunk(*process_, decoder_, got) != ProtocolDecoder::kNone) {
      // The parser has reported the outcome; read no more. No later read
      // will finish the chunk's last line, so it is parsed as it stands,
      // like every other line of the chunk.
      decoder_.Finish();
      decisive = true;
      break;
    }
    ::Sleep(100);
  }
  // The child has ended: what it wrote just before, and a last line without
  // a line feed, may still decide the outcome.
  if (!decisive)
    decisive = ChildOutput::Drain(*process_, decoder_, true) != ProtocolDecoder::kNone;
  else
    ChildOutput::DiscardUntilEnd(*process_);

  ::WaitForSingleObject(process_->processInfo.hProcess, INFINITE);
  process_->Close();
  process_.reset();
  if (!decisive) Report(INSTALL_SUCCESS, IST_SUCCESS_NO_STATE, L"");
  return 0;
}
