/*
 * Starts the HTTP library once per process behind a flag, and cleans it up only if a start was
 * attempted. A failed start clears CurlReady and is reported instead of retried.
 */
#include "app/HttpLibrary.h"

#include <curl/curl.h>

#include "app/InstallerSettings.h"
#include "app/ReportHooks.h"
#include "utils/StartTrace.h"

namespace App {

namespace {
bool g_started = false;
}  // namespace

void StartHttpLibrary() {
  if (g_started) return;
  g_started = true;
  if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK) {
    InstallerSettings::Mutable().CurlReady = false;
    ReportTask(L"libcurl初始化失败", 0, L"", ReportProperties{{L"AB", L"IN"}});
  }
  Utils::StartMark("http library");
}

void StopHttpLibrary() {
  if (g_started) curl_global_cleanup();
}

}  // namespace App
