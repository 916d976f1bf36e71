// TLS settings every HTTPS transfer of the package uses. The package is run
// with administrator rights, so its server's certificate and host name are
// always verified, whatever the downloader.
#pragma once

#include <curl/curl.h>

#include <string>

namespace CurlTls {

// Certificate and host-name verification on (CURLOPT_SSL_VERIFYPEER 1,
// CURLOPT_SSL_VERIFYHOST 2), against the trusted roots below.
CURLcode KeepVerification(CURL* handle);

// A PEM file of the roots to trust instead of the system's store; empty
// (the default) means the system's store. The verification itself can
// never be turned off. libcurl opens the file by this name in the ANSI code
// page.
void SetTrustedRoots(const std::string& pemPath);

}  // namespace CurlTls
