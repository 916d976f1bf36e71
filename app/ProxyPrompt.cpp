#include "app/ProxyPrompt.h"

#include "app/Prompts.h"
#include "utils/TextConvert.h"

namespace App {

namespace {

struct Request {
  Net::ProxyCredentials* credentials;
  bool answered;
};

}  // namespace

Net::CredentialsPrompt PromptThroughWindow(HWND window) {
  return [window](Net::ProxyCredentials* credentials) {
    Request request{credentials, false};
    // A window that is gone answers nothing: the transfer then fails like a
    // network failure.
    if (!::IsWindow(window)) return false;
    ::SendMessageW(window, kProxyCredentialsMessage, 0, reinterpret_cast<LPARAM>(&request));
    return request.answered;
  };
}

LRESULT OnProxyCredentialsMessage(HWND window, LPARAM lParam) {
  Request* request = reinterpret_cast<Request*>(lParam);
  if (!request) return 0;
  std::wstring user, password;
  request->answered = ShowProxyAuthPrompt(window, &user, &password);
  if (request->answered) {
    request->credentials->user = Utils::ToNarrow(user, CP_UTF8);
    request->credentials->password = Utils::ToNarrow(password, CP_UTF8);
  }
  for (wchar_t& c : password) *const_cast<volatile wchar_t*>(&c) = 0;
  return 1;
}

}  // namespace App
