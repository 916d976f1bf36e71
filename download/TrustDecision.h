// The decision whether a downloaded setup package may run, made from the
// facts the system's signature checks gathered (PackageTrust collects them).
// The verdicts travel to the window as the value of a failed download
// (1004), so they are numbered apart from transfer error codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "download/PublisherPin.h"
#include "utils/ReportCodes.h"

// True for the 1004 values DL_FAIL_NOT_SIGNED ... DL_FAIL_PACKAGE_UNREADABLE
// (a refused package, not a failed transfer).
bool IsTrustRefusal(double failValue);
// "DL_FAIL_NOT_SIGNED" ... ; "TRUST_OK"; empty for other values.
const wchar_t* TrustVerdictName(int32_t verdict);

// What the checks found out about one file.
struct TrustFacts {
  uint32_t openError = 0;         // system error opening the file; 0 when it opened
  int32_t verifyResult = 0;       // WinVerifyTrust (generic verify v2)
  bool signerFound = false;       // the signer's certificate was read from the signature
  uint32_t chainErrorStatus = 0;  // the trust status error bits of the chain built for it
  bool chainBuilt = false;
  int32_t policyError = 0;    // the Authenticode chain policy's verdict
  std::wstring organisation;  // the signer's subject organisation
  std::string spkiSha256;     // SHA-256 of the signer's SubjectPublicKeyInfo, hex
};

struct TrustDecision {
  TrustVerdict verdict = TRUST_OK;
  uint32_t cause = 0;  // the system result behind a refusal (error code or HRESULT)
};

namespace PackageTrustRules {

// The verdict behind a failed WinVerifyTrust.
TrustVerdict FromVerifyResult(int32_t result);
// Chain trust: any error bit other than an unknown revocation status (no
// revocation fetch is made) refuses; so does any chain-policy error.
bool ChainAcceptable(uint32_t chainErrorStatus, int32_t policyError);
// In order: the file must open, WinVerifyTrust must succeed, the signer and
// its chain must pass the Authenticode policy, and the signer must be pinned.
TrustDecision Decide(const TrustFacts& facts, const std::vector<PublisherPin>& pins);

}  // namespace PackageTrustRules
