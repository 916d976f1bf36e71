// The transfer options of the process: set by start-up (and by the
// credentials prompt), read by every transfer on any thread.
#pragma once

#include <cstdint>

#include "utils/net/TransferOptions.h"

namespace Net {

void SetTransferOptions(const TransferOptions& options);
TransferOptions CurrentTransferOptions();

// The credentials alone (given by the user during the run). Kept in memory
// only; each change counts one generation up.
void SetProxyCredentials(const ProxyCredentials& credentials);
uint64_t CredentialsGeneration();

// After a 407 seen with the credentials of generation `seen`: true with
// credentials to try (newer ones another transfer already got, or new ones
// from the prompt); false when the user cancelled, three answers were
// refused, or there is no prompt. Serialised: one prompt at a time.
bool CredentialsAfterRefusal(uint64_t seen, ProxyCredentials* credentials);

// A new installation attempt may ask again (after a cancel or three refusals).
void ResetProxyPrompt();

}  // namespace Net
