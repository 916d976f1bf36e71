/*
 * Gathers the facts the trust decision needs about one file, step by step, stopping at the first
 * step that fails. It checks whether the file can be opened and what WinVerifyTrust says. It then
 * finds the signer's certificate and whether the signature carries a timestamp, takes the signer's
 * organisation and key digest, and checks a chain to a local root against the Authenticode policy.
 * Each step fills its own field of TrustFacts, so a caller can tell how far the file got. Check
 * hands these facts and the pins to PackageTrustRules::Decide.
 */
#include "download/PackageTrust.h"

#include <windows.h>
#include <bcrypt.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <cstring>
#include <memory>

namespace PackageTrust {

namespace {

// Owners of the handles the checks open.
struct StoreCloser {
  void operator()(void* store) const { CertCloseStore(static_cast<HCERTSTORE>(store), 0); }
};
struct MsgCloser {
  void operator()(void* msg) const { CryptMsgClose(static_cast<HCRYPTMSG>(msg)); }
};
struct CertFreer {
  void operator()(const CERT_CONTEXT* cert) const { CertFreeCertificateContext(cert); }
};
struct ChainFreer {
  void operator()(const CERT_CHAIN_CONTEXT* chain) const { CertFreeCertificateChain(chain); }
};
struct FileCloser {
  void operator()(void* file) const { CloseHandle(file); }
};
using Store = std::unique_ptr<void, StoreCloser>;
using Msg = std::unique_ptr<void, MsgCloser>;
using Cert = std::unique_ptr<const CERT_CONTEXT, CertFreer>;
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFreer>;
using File = std::unique_ptr<void, FileCloser>;

// WinVerifyTrust's answer, and the time it judged the signature at: the
// time of a valid timestamp, else the present (zero when not told).
LONG VerifyFile(const std::wstring& path, FILETIME& verifiedAsOf) {
  // Left zero unless a signer's time is read, so a caller can tell that no time was reported.
  verifiedAsOf = FILETIME{};
  WINTRUST_FILE_INFO file{};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data{};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  // VERIFY keeps provider state open so that the signer's verification time can be read. The CLOSE
  // call below releases it, whatever the result.
  data.dwStateAction = WTD_STATEACTION_VERIFY;
#ifdef QV_TRUST_REVOCATION
  data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
  data.dwProvFlags = WTD_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
#else
  // The whole chain is checked, its revocation is not: that would fetch
  // lists from the network while the user waits.
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwProvFlags = WTD_REVOCATION_CHECK_NONE | WTD_CACHE_ONLY_URL_RETRIEVAL;
#endif
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  // The time is read only on success; signer 0 is the primary signer.
  if (result == 0 && data.hWVTStateData) {
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data.hWVTStateData);
    CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    if (signer) verifiedAsOf = signer->sftVerifyAsOf;
  }
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return result;
}

// A countersignature (a time-stamping authority's, RFC 3161 or PKCS #9)
// among the signer's unauthenticated attributes.
bool HasTimestamp(const CMSG_SIGNER_INFO* signer) {
  // An attribute with no identifier is skipped; the first match ends the search.
  for (DWORD i = 0; i < signer->UnauthAttrs.cAttr; ++i) {
    const char* oid = signer->UnauthAttrs.rgAttr[i].pszObjId;
    if (oid && (std::strcmp(oid, szOID_RSA_counterSign) == 0 || std::strcmp(oid, "1.3.6.1.4.1.311.3.3.1") == 0))
      return true;
  }
  return false;
}

// The signer's certificate from the signature, with the certificates the
// signature carries (for building its chain).
Cert SignerCertificate(const std::wstring& path, Store& signatureStore, bool& timestamped) {
  timestamped = false;
  HCERTSTORE store = nullptr;
  HCRYPTMSG msg = nullptr;
  DWORD encoding = 0, content = 0, format = 0;
  // Only a signature embedded in the file and binary-encoded is accepted. The query also yields
  // the store of certificates the signature carries and the signed message.
  if (!CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                        CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &content, &format, &store, &msg, nullptr))
    return nullptr;
  // The store is kept in the caller's holder because the chain is built from it later. The message
  // is freed on every return below.
  signatureStore.reset(store);
  Msg message(msg);
  DWORD size = 0;
  // Two calls: the first asks for the size, the second fills a buffer of that size.
  if (!CryptMsgGetParam(msg, CMSG_SIGNER_INFO_PARAM, 0, nullptr, &size) || size == 0) return nullptr;
  std::unique_ptr<BYTE[]> buffer(new BYTE[size]);
  if (!CryptMsgGetParam(msg, CMSG_SIGNER_INFO_PARAM, 0, buffer.get(), &size)) return nullptr;
  const CMSG_SIGNER_INFO* signer = reinterpret_cast<const CMSG_SIGNER_INFO*>(buffer.get());
  timestamped = HasTimestamp(signer);
  // The signer is looked up among the carried certificates by issuer and serial number; the result
  // is null when it is absent.
  CERT_INFO wanted{};
  wanted.Issuer = signer->Issuer;
  wanted.SerialNumber = signer->SerialNumber;
  return Cert(CertFindCertificateInStore(store, X509_ASN_ENCODING | PKCS_7_ASN_ENCODING, 0, CERT_FIND_SUBJECT_CERT,
                                         &wanted, nullptr));
}

std::wstring Organisation(const CERT_CONTEXT* cert) {
  wchar_t name[512] = {};
  // The count includes the terminating null, so 1 means no organisation attribute.
  DWORD n = CertGetNameStringW(cert, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_ORGANIZATION_NAME), name,
                               sizeof name / sizeof name[0]);
  return n > 1 ? std::wstring(name) : std::wstring();
}

std::string Sha256Hex(const BYTE* data, DWORD size) {
  std::string hex;
  BCRYPT_ALG_HANDLE alg = nullptr;
  // Any failing step leaves the text empty, which no pin's 64-digit digest equals.
  if (BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) return hex;
  BCRYPT_HASH_HANDLE hash = nullptr;
  UCHAR digest[32];
  if (BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
    if (BCryptHashData(hash, const_cast<PUCHAR>(data), size, 0) == 0 &&
        BCryptFinishHash(hash, digest, sizeof digest, 0) == 0) {
      static const char digits[] = "0123456789abcdef";
      // 32 digest bytes give the 64 lower-case digits a pin holds.
      for (UCHAR b : digest) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
      }
    }
    BCryptDestroyHash(hash);
  }
  BCryptCloseAlgorithmProvider(alg, 0);
  return hex;
}

std::string SpkiSha256(const CERT_CONTEXT* cert) {
  BYTE* encoded = nullptr;
  DWORD size = 0;
  // The key info is encoded again as DER so the digest covers exactly the bytes a pin names. The
  // encoder allocates the buffer, which is freed below with LocalFree.
  if (!CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, &cert->pCertInfo->SubjectPublicKeyInfo,
                           CRYPT_ENCODE_ALLOC_FLAG, nullptr, &encoded, &size))
    return std::string();
  std::string hex = Sha256Hex(encoded, size);
  LocalFree(encoded);
  return hex;
}

}  // namespace

TrustFacts Examine(const std::wstring& path) {
  TrustFacts facts;
  {
    // Opened only to learn whether it can be, then closed at the brace, so a failure is reported
    // before any signature work.
    File file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
      file.release();
      facts.openError = GetLastError();
      // Never left zero, so a nonzero openError always marks a failed open.
      if (facts.openError == 0) facts.openError = ERROR_OPEN_FAILED;
      return facts;
    }
  }
  FILETIME verifiedAsOf;
  facts.verifyResult = VerifyFile(path, verifiedAsOf);
  if (facts.verifyResult != 0) return facts;

  Store signatureStore;
  bool timestamped = false;
  Cert signer = SignerCertificate(path, signatureStore, timestamped);
  if (!signer) return facts;
  facts.signerFound = true;
  facts.organisation = Organisation(signer.get());
  facts.spkiSha256 = SpkiSha256(signer.get());

  // The chain from the signer to a root of this machine, with the
  // intermediates the signature carries; code signing usage required.
  LPSTR usage = const_cast<LPSTR>(szOID_PKIX_KP_CODE_SIGNING);
  CERT_CHAIN_PARA para{};
  para.cbSize = sizeof para;
  para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  para.RequestedUsage.Usage.cUsageIdentifier = 1;
  para.RequestedUsage.Usage.rgpszUsageIdentifier = &usage;
  // Without revocation, the chain builder, like the verify call, may use only cached network data.
  DWORD flags = 0;
#ifdef QV_TRUST_REVOCATION
  flags |= CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT;
#else
  flags |= CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL;
#endif
  // A signature made while its certificate was valid stays valid after
  // the certificate expires, when a time-stamping authority vouches for the
  // time it was made: the chain is then judged at that time, the one the
  // system's check verified. Without a timestamp, at the present.
  FILETIME* asOf = nullptr;
  // An all-zero time means WinVerifyTrust reported none; the chain is then judged at the present
  // too.
  if (timestamped && (verifiedAsOf.dwLowDateTime || verifiedAsOf.dwHighDateTime)) asOf = &verifiedAsOf;
  PCCERT_CHAIN_CONTEXT chainContext = nullptr;
  // Uses the default chain engine, with the carried store supplying intermediates.
  if (!CertGetCertificateChain(nullptr, signer.get(), asOf, signatureStore.get(), &para, flags, nullptr, &chainContext))
    return facts;
  Chain chain(chainContext);
  facts.chainBuilt = true;
  facts.chainErrorStatus = chain->TrustStatus.dwErrorStatus;

  AUTHENTICODE_EXTRA_CERT_CHAIN_POLICY_PARA extra{};
  extra.cbSize = sizeof extra;
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.pvExtraPolicyPara = &extra;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  // When the policy call itself fails, CERT_E_CHAINING is recorded, so policyError is nonzero
  // whenever the policy check did not pass.
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_AUTHENTICODE, chain.get(), &policy, &status))
    facts.policyError = static_cast<int32_t>(CERT_E_CHAINING);
  else
    facts.policyError = static_cast<int32_t>(status.dwError);
  return facts;
}

TrustDecision Check(const std::wstring& path, const std::vector<PublisherPin>& pins) {
  return PackageTrustRules::Decide(Examine(path), pins);
}

}  // namespace PackageTrust
