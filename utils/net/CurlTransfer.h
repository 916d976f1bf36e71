// The options every libcurl handle of the process gets, in one place: the
// silence limit, the proxy with its authentication, and the credentials;
// and the perform step that answers a proxy's 407 with the user's
// credentials.
#pragma once

#include <curl/curl.h>

#include <string>

#include "utils/net/TransferOptions.h"

namespace Net {

// The receive buffer of every body transfer.
constexpr long kReceiveBufferBytes = 512 * 1024;

enum class TransferKind {
  Header,  // header-only request: also bounded in total time
  Body,    // a download body or one part of it
  Upload,  // an analytics batch
};

// Sets, on a handle already given its address: low-speed limit 1 byte per
// second for the silence limit; for header requests a total time limit;
// for bodies a receive buffer of kReceiveBufferBytes;
// the proxy chosen for url (or none, which also keeps libcurl from reading
// the environment itself), CURLAUTH_ANY for the proxy and the credentials
// (the current Windows user when none were given). Call it again after
// curl_easy_reset.
CURLcode ApplyTransferOptions(CURL* handle, const std::string& url, TransferKind kind, const TransferOptions& options);

// The options of the process (see TransferSettings.h).
CURLcode ApplyTransferOptions(CURL* handle, const std::string& url, TransferKind kind);

// True when the last perform on handle ended with a proxy's 407.
bool ProxyRefused(CURL* handle);

// curl_easy_perform, and after a proxy's 407: new credentials (from the
// prompt, at most three times per run, shared by all transfers) and a new
// perform. A refusal that cannot be answered ends as a connection failure.
CURLcode PerformTransfer(CURL* handle);

}  // namespace Net
