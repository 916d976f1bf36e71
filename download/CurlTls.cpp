/*
 * KeepVerification turns on peer and host certificate checks. Once SetTrustedRoots has named a PEM
 * file, it also points the handle at that file. The path is copied under the lock, and the option
 * is set outside it.
 */
#include "download/CurlTls.h"

#include <mutex>

namespace CurlTls {

namespace {

std::mutex g_lock;
std::string g_roots;

}  // namespace

CURLcode KeepVerification(CURL* handle) {
  CURLcode rc = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  std::string roots;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    roots = g_roots;
  }
  if (rc == CURLE_OK && !roots.empty()) rc = curl_easy_setopt(handle, CURLOPT_CAINFO, roots.c_str());
  return rc;
}

void SetTrustedRoots(const std::string& pemPath) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_roots = pemPath;
}

}  // namespace CurlTls
