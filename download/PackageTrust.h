// Is this file signed by one of the pinned publishers? Runs the system's
// Authenticode check, then builds the signer's chain and checks it with the
// Authenticode chain policy itself, then compares the signer with the pins.
// Blocks for as long as the checks take (no network fetch unless the build
// turns revocation checking on); call it on a worker thread.
#pragma once

#include <string>
#include <vector>

#include "download/TrustDecision.h"

namespace PackageTrust {

// The facts about `path`, for the decision and for diagnostics.
TrustFacts Examine(const std::wstring& path);

TrustDecision Check(const std::wstring& path, const std::vector<PublisherPin>& pins = PublisherPins::BuiltIn());

}  // namespace PackageTrust
