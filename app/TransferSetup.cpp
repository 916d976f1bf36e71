/*
 * Reads the current transfer options, overlays the settings' silence limit, proxy credentials and
 * prompt, and stores them back. It then passes the download address and the extra addresses to the
 * system proxy lookup.
 */
#include "app/TransferSetup.h"

#include <windows.h>

#include "utils/TextConvert.h"
#include "utils/net/SystemProxy.h"
#include "utils/net/TransferSettings.h"

namespace App {

void SetUpTransfers(const InstallerSettings& settings, const Net::CredentialsPrompt& prompt,
                    const std::vector<std::string>& urls) {
  // Starting from the current options keeps every field not set here.
  Net::TransferOptions options = Net::CurrentTransferOptions();
  options.silenceLimitSeconds = settings.SilenceLimit;
  options.credentials.user = Utils::ToNarrow(settings.ProxyUser, CP_UTF8);
  options.credentials.password = Utils::ToNarrow(settings.ProxyPass, CP_UTF8);
  options.askCredentials = prompt;
  Net::SetTransferOptions(options);

  // The download address goes first, followed by the caller's urls.
  std::vector<std::string> known{Utils::ToNarrow(settings.DownloadUrl, CP_UTF8)};
  known.insert(known.end(), urls.begin(), urls.end());
  Net::UseSystemProxy(known);
}

}  // namespace App
