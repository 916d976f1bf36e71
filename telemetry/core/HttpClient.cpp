/*
 * Posts a body to a URL and returns the HTTP status with the response text, or status -1 with a
 * message when the request cannot be made. Without curl support, every call fails with the handle
 * message. With curl, PostOnce sets up a handle and a header list that free themselves on return,
 * collects the response into a string and runs the transfer through the shared transfer helpers.
 */
#include "telemetry/core/HttpClient.h"

#include <cstdio>
#include <memory>
#include <exception>

#ifdef QV_TELEMETRY_HAVE_CURL
#include <curl/curl.h>

#include "utils/net/CurlTransfer.h"
#endif

namespace telemetry_core {

namespace {

const char kNoHandle[] = "Couldn't initialize curl handle";

// Writes the reason to stderr and returns it as the text of a status -1 response.
HttpResponse Failed(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  HttpResponse failed;
  failed.status = -1;
  failed.text = why;
  return failed;
}

#ifdef QV_TELEMETRY_HAVE_CURL

struct CurlHandle {
  CURL* handle = curl_easy_init();
  ~CurlHandle() {
    if (handle) curl_easy_cleanup(handle);
  }
};

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() {
    if (list) curl_slist_free_all(list);
  }
};

// Returning the full byte count tells curl that the whole chunk was taken; any other value makes
// curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

HttpResponse PostOnce(const std::string& url, const std::string& contentType, const std::string& body,
                      const HttpHeaders& headers) {
  CurlHandle curl;
  if (!curl.handle) return Failed(kNoHandle);
  HeaderList list;
  for (const auto& header : headers)
    list.list = curl_slist_append(list.list, (header.first + ": " + header.second).c_str());
  // A Content-Type is added only when one is given, after the caller's headers.
  if (!contentType.empty()) list.list = curl_slist_append(list.list, ("Content-Type: " + contentType).c_str());

  std::string response;
  CURL* h = curl.handle;
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_POST, 1L);
  // curl reads the body from this buffer during the transfer, so body must stay alive until
  // PerformTransfer returns. The explicit size lets a body containing zero bytes be sent whole.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(h, CURLOPT_TIMEOUT, 3L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "OrvanTelemetry CPP SDK 0.9");
  if (list.list) curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.list);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &response);
  // The user's proxy and the silence limit, as for every transfer.
  Net::ApplyTransferOptions(h, url, Net::TransferKind::Upload);

  HttpResponse result;
  CURLcode code = Net::PerformTransfer(h);
  // Any completed HTTP exchange counts here, so a 4xx or 5xx status is returned as it stands, with
  // the server's text.
  if (code != CURLE_OK) {
    result.status = -1;
    result.text = curl_easy_strerror(code);
  } else {
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    result.text = response;
  }
  curl_easy_reset(h);
  return result;
}
#endif

}  // namespace

HttpResponse HttpClient::Post(const std::string& url, const std::string& contentType, const std::string& body,
                              const HttpHeaders& headers) {
  try {
#ifdef QV_TELEMETRY_HAVE_CURL
    return PostOnce(url, contentType, body, headers);
#else
    (void)url, (void)contentType, (void)body, (void)headers;
    return Failed(kNoHandle);
#endif
  } catch (const std::exception& error) {
    return Failed(error.what());
  }
}

}  // namespace telemetry_core
