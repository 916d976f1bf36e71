#include "app/PipelineOptions.h"

#include "app/ReportHooks.h"

namespace App {

InstallOptions PipelineOptions(const InstallerSettings& settings) {
  InstallOptions options;
  options.downloadType = settings.DownloadType;
  options.instCmd = settings.InstCmd;
  options.download.curlReady = settings.CurlReady;
  options.download.diagnosis = [](const std::wstring& reason) {
    ReportTask(L"下载失败原因", 0.0f, reason, ReportProperties{{L"AB", L"IN"}});
  };
  return options;
}

}  // namespace App
