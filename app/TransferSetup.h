// Start-up step shared by the installer and its windowless runs: every HTTP
// transfer of the run gets the silence limit, the proxy credentials given as
// switches, the credentials prompt (none without a window) and the user's
// proxy, resolved on a worker thread.
#pragma once

#include <string>
#include <vector>

#include "app/InstallerSettings.h"
#include "utils/net/TransferOptions.h"

namespace App {

// urls: addresses besides the download address whose proxy is worked out
// at once (the analytics endpoint); others are worked out when first used.
void SetUpTransfers(const InstallerSettings& settings, const Net::CredentialsPrompt& prompt,
                    const std::vector<std::string>& urls);

}  // namespace App
