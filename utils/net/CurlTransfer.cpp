#include "utils/net/CurlTransfer.h"

#include "utils/net/TransferSettings.h"

namespace Net {

CURLcode ApplyTransferOptions(CURL* handle, const std::string& url, TransferKind kind, const TransferOptions& options) {
  const long silence = options.silenceLimitSeconds > 0 ? options.silenceLimitSeconds : kSilenceLimitSeconds;
  CURLcode rc = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, silence);
  if (rc == CURLE_OK && kind == TransferKind::Header)
    rc = curl_easy_setopt(handle, CURLOPT_TIMEOUT, silence * kHeaderTimeLimitFactor);
  // A body is read in large pieces: libcurl's default of 16 KiB costs one
  // system round trip per 16 KiB (512 KiB measured best under Wine).
  if (rc == CURLE_OK && kind == TransferKind::Body)
    rc = curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);

  ProxyChoice choice;
  if (options.proxyFor) choice = options.proxyFor(url);
  // An empty proxy is a direct connection; libcurl then also leaves the
  // environment alone (the lookup has read it already).
  if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_PROXY, choice.proxy.c_str());
  if (rc == CURLE_OK && !choice.Direct()) {
    rc = curl_easy_setopt(handle, CURLOPT_PROXYAUTH, (long)CURLAUTH_ANY);
    if (options.credentials.Empty()) {
      // No user name: NTLM and Negotiate log on as the current Windows user.
      if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, ":");
    } else {
      if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, options.credentials.user.c_str());
      if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, options.credentials.password.c_str());
    }
  }
  return rc;
}

CURLcode ApplyTransferOptions(CURL* handle, const std::string& url, TransferKind kind) {
  return ApplyTransferOptions(handle, url, kind, CurrentTransferOptions());
}

bool ProxyRefused(CURL* handle) {
  long connect = 0, status = 0;
  curl_easy_getinfo(handle, CURLINFO_HTTP_CONNECTCODE, &connect);
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return connect == 407 || status == 407;
}

CURLcode PerformTransfer(CURL* handle) {
  for (;;) {
    const uint64_t generation = CredentialsGeneration();
    CURLcode rc = curl_easy_perform(handle);
    if (!ProxyRefused(handle)) return rc;
    ProxyCredentials credentials;
    if (!CredentialsAfterRefusal(generation, &credentials)) return rc == CURLE_OK ? CURLE_COULDNT_CONNECT : rc;
    rc = curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, credentials.user.c_str());
    if (rc == CURLE_OK) rc = curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, credentials.password.c_str());
    if (rc != CURLE_OK) return rc;
  }
}

}  // namespace Net
