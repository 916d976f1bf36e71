// What the installer's settings decide for a download. The front end fills
// it; the downloaders and the HTTP client only read it.
#pragma once

#include <functional>
#include <string>

// One reason text of the HTTP client's diagnosis of a failed header request
// (for example "1.获取文件大小的状态码为=404；"). The front end turns it into
// a usage event; without a callback the diagnosis is dropped.
using DiagnosisCallback = std::function<void(const std::wstring& reason)>;

struct DownloadOptions {
  // False when libcurl could not be initialised at start-up: the
  // two-connection downloader then fails its run without a request.
  bool curlReady = true;
  DiagnosisCallback diagnosis;
};
