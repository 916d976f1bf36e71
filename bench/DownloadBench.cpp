// The download engine alone, timed from inside the process, for bench/run.sh:
//
//   DownloadBench.exe download TYPE URL PACKAGE   one download with the downloader
//                                                 DownloadType TYPE chooses, answering
//                                                 1005 with a new Start as the controller
//                                                 does; prints "seconds S code C"
//   DownloadBench.exe md5 FILE                    prints "seconds S md5 HEX" for Utils::FileMd5
//
// Times are from Start() to the closing report (1003 or 1004), so process
// start-up is not in them, as it is not in curl's own time_total.
#include <windows.h>

#include <curl/curl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "download/CDownloader.h"
#include "download/FileMd5.h"
#include "utils/TextConvert.h"

namespace {

using Clock = std::chrono::steady_clock;

int Download(int type, const std::wstring& url, const std::wstring& package, const DownloadOptions& options) {
  std::mutex lock;
  std::condition_variable done;
  int closing = 0;
  std::unique_ptr<CDownloader> downloader;
  downloader = CDownloader::Create(
      type,
      [&](int32_t code, double, const std::wstring&) {
        if (code == DL_CODE_RETRY) {
          downloader->Start();
          return;
        }
        if (code != DL_CODE_SUCCESS && code != DL_CODE_FAIL) return;
        std::lock_guard<std::mutex> hold(lock);
        closing = code;
        done.notify_all();
      },
      url, package, options);
  const Clock::time_point start = Clock::now();
  downloader->Start();
  {
    std::unique_lock<std::mutex> hold(lock);
    done.wait(hold, [&] { return closing != 0; });
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("seconds %.3f code %d\n", seconds, closing);
  std::fflush(stdout);
  downloader.reset();
  return closing == DL_CODE_SUCCESS ? 0 : 1;
}

int Md5(const std::wstring& file) {
  const Clock::time_point start = Clock::now();
  std::string digest = Utils::FileMd5(file);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("seconds %.3f md5 %s\n", seconds, digest.c_str());
  return digest.empty() ? 1 : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 5 && std::wstring(argv[1]) == L"download") {
    DownloadOptions options;
    options.curlReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    int rc = Download(_wtoi(argv[2]), argv[3], argv[4], options);
    curl_global_cleanup();
    return rc;
  }
  if (argc == 3 && std::wstring(argv[1]) == L"md5") return Md5(argv[2]);
  std::fprintf(stderr, "usage: DownloadBench.exe download TYPE URL PACKAGE | md5 FILE\n");
  return 2;
}
