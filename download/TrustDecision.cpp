#include "download/TrustDecision.h"

namespace {

// Results of the system's trust and certificate services, by value, so this
// file needs no system headers.
constexpr uint32_t kTrustNoSignature = 0x800B0100;         // TRUST_E_NOSIGNATURE
constexpr uint32_t kTrustSubjectFormUnknown = 0x800B0003;  // TRUST_E_SUBJECT_FORM_UNKNOWN
constexpr uint32_t kTrustBadDigest = 0x80096010;           // TRUST_E_BAD_DIGEST
constexpr uint32_t kTrustCertSignature = 0x80096004;       // TRUST_E_CERT_SIGNATURE
constexpr uint32_t kBadSignature = 0x80090006;             // NTE_BAD_SIGNATURE
constexpr uint32_t kUntrustedRoot = 0x800B0109;            // CERT_E_UNTRUSTEDROOT
constexpr uint32_t kChaining = 0x800B010A;                 // CERT_E_CHAINING
constexpr uint32_t kUntrustedTestRoot = 0x800B010D;        // CERT_E_UNTRUSTEDTESTROOT
constexpr uint32_t kExpired = 0x800B0101;                  // CERT_E_EXPIRED
constexpr uint32_t kRevoked = 0x800B010C;                  // CERT_E_REVOKED
constexpr uint32_t kRevocationFailure = 0x800B010E;        // CERT_E_REVOCATION_FAILURE
constexpr uint32_t kWrongUsage = 0x800B0110;               // CERT_E_WRONG_USAGE
constexpr uint32_t kExplicitDistrust = 0x800B0111;         // TRUST_E_EXPLICIT_DISTRUST
constexpr uint32_t kUntrustedCa = 0x800B0112;              // CERT_E_UNTRUSTEDCA
constexpr uint32_t kBasicConstraints = 0x80096019;         // TRUST_E_BASIC_CONSTRAINTS
constexpr uint32_t kCryptRevoked = 0x80092010;             // CRYPT_E_REVOKED
constexpr uint32_t kSecuritySettings = 0x80092026;         // CRYPT_E_SECURITY_SETTINGS
constexpr uint32_t kSubjectNotTrusted = 0x800B0004;        // TRUST_E_SUBJECT_NOT_TRUSTED

// Trust status bits that only say revocation could not be checked.
constexpr uint32_t kRevocationStatusUnknown = 0x00000040;  // CERT_TRUST_REVOCATION_STATUS_UNKNOWN
constexpr uint32_t kOfflineRevocation = 0x01000000;        // CERT_TRUST_IS_OFFLINE_REVOCATION

constexpr int32_t kChainPolicyFailed = static_cast<int32_t>(kChaining);

}  // namespace

bool IsTrustRefusal(double failValue) {
  return failValue >= DL_FAIL_NOT_SIGNED && failValue <= DL_FAIL_PACKAGE_UNREADABLE;
}

const wchar_t* TrustVerdictName(int32_t verdict) {
  switch (verdict) {
    case TRUST_OK:
      return L"TRUST_OK";
    case DL_FAIL_NOT_SIGNED:
      return L"DL_FAIL_NOT_SIGNED";
    case DL_FAIL_SIGNATURE_BROKEN:
      return L"DL_FAIL_SIGNATURE_BROKEN";
    case DL_FAIL_UNTRUSTED_CHAIN:
      return L"DL_FAIL_UNTRUSTED_CHAIN";
    case DL_FAIL_WRONG_PUBLISHER:
      return L"DL_FAIL_WRONG_PUBLISHER";
    case DL_FAIL_PACKAGE_UNREADABLE:
      return L"DL_FAIL_PACKAGE_UNREADABLE";
    default:
      return L"";
  }
}

namespace PackageTrustRules {

TrustVerdict FromVerifyResult(int32_t result) {
  switch (static_cast<uint32_t>(result)) {
    case 0:
      return TRUST_OK;
    case kTrustNoSignature:
    case kTrustSubjectFormUnknown:
      return DL_FAIL_NOT_SIGNED;
    case kUntrustedRoot:
    case kChaining:
    case kUntrustedTestRoot:
    case kExpired:
    case kRevoked:
    case kRevocationFailure:
    case kWrongUsage:
    case kExplicitDistrust:
    case kUntrustedCa:
    case kBasicConstraints:
    case kCryptRevoked:
    case kSecuritySettings:
    case kSubjectNotTrusted:
      return DL_FAIL_UNTRUSTED_CHAIN;
    case kTrustBadDigest:
    case kTrustCertSignature:
    case kBadSignature:
    default:
      // A digest that does not match, a signature that does not verify, or
      // a signature block the system cannot even parse: the file is not
      // what its publisher signed.
      return DL_FAIL_SIGNATURE_BROKEN;
  }
}

bool ChainAcceptable(uint32_t chainErrorStatus, int32_t policyError) {
  return (chainErrorStatus & ~(kRevocationStatusUnknown | kOfflineRevocation)) == 0 && policyError == 0;
}

TrustDecision Decide(const TrustFacts& facts, const std::vector<PublisherPin>& pins) {
  if (facts.openError != 0) return {DL_FAIL_PACKAGE_UNREADABLE, facts.openError};
  if (TrustVerdict v = FromVerifyResult(facts.verifyResult); v != TRUST_OK)
    return {v, static_cast<uint32_t>(facts.verifyResult)};
  // The system accepted the signature; the installer's own checks decide
  // (the system's check alone accepts incomplete chains on some platforms).
  if (!facts.signerFound) return {DL_FAIL_SIGNATURE_BROKEN, static_cast<uint32_t>(kTrustNoSignature)};
  if (!facts.chainBuilt) return {DL_FAIL_UNTRUSTED_CHAIN, static_cast<uint32_t>(kChainPolicyFailed)};
  if (!ChainAcceptable(facts.chainErrorStatus, facts.policyError))
    return {DL_FAIL_UNTRUSTED_CHAIN,
            facts.policyError != 0 ? static_cast<uint32_t>(facts.policyError) : facts.chainErrorStatus};
  if (!PublisherPins::Matches(pins, facts.organisation, facts.spkiSha256)) return {DL_FAIL_WRONG_PUBLISHER, 0};
  return {TRUST_OK, 0};
}

}  // namespace PackageTrustRules
