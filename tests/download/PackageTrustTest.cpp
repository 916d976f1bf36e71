// The signature check on real signed files: the stand-in setup package as
// the build signs it, and the refused variants made from it (tests/download/
// trust). Under Wine the system's own check accepts some of them; the
// installer's chain check and the pin must refuse them.
#include <gtest/gtest.h>
#include <windows.h>
#include <wincrypt.h>

#include <cstdlib>
#include <string>

#include "download/PackageTrust.h"
#include "support/TestPaths.h"

namespace {

std::wstring BuildFile(const std::wstring& relative) {
  return TestPaths::EnvFolder(L"QV_BUILD_DIR") + L"\\" + relative;
}

std::wstring Trust(const wchar_t* name) { return BuildFile(std::wstring(L"tests\\download\\trust\\") + name); }

const std::wstring kSigned = BuildFile(L"tools\\setup_package\\setup_package.exe");

}  // namespace

TEST(PackageTrust, TheSignedStandInsComeFromThePinnedPublisher) {
  for (const std::wstring& file : {kSigned, BuildFile(L"tools\\uninstaller\\uninstaller.exe")}) {
    TrustFacts facts = PackageTrust::Examine(file);
    EXPECT_EQ(facts.verifyResult, 0) << std::hex << facts.verifyResult;
    EXPECT_TRUE(facts.signerFound);
    EXPECT_EQ(facts.organisation, L"OrvanSoft Test");
    EXPECT_EQ(facts.chainErrorStatus, 0u) << std::hex << facts.chainErrorStatus;
    EXPECT_EQ(facts.policyError, 0) << std::hex << facts.policyError;
    TrustDecision d = PackageTrust::Check(file);
    EXPECT_EQ(d.verdict, TRUST_OK) << TrustVerdictName(d.verdict) << " cause " << std::hex << d.cause;
  }
}

TEST(PackageTrust, RefusedPackagesAndTheirReasons) {
  struct Case {
    const wchar_t* file;
    TrustVerdict verdict;
  } cases[] = {
      {L"unsigned.exe", DL_FAIL_NOT_SIGNED},
      {L"tampered.exe", DL_FAIL_SIGNATURE_BROKEN},
      {L"other.exe", DL_FAIL_WRONG_PUBLISHER},
      {L"untrusted.exe", DL_FAIL_UNTRUSTED_CHAIN},
      {L"nochain.exe", DL_FAIL_UNTRUSTED_CHAIN},
      {L"expired.exe", DL_FAIL_UNTRUSTED_CHAIN},  // pinned name and key, certificate valid in 2020 only
  };
  for (const Case& c : cases) {
    TrustDecision d = PackageTrust::Check(Trust(c.file));
    EXPECT_EQ(d.verdict, c.verdict) << c.file << ": " << TrustVerdictName(d.verdict) << " cause " << std::hex
                                    << d.cause;
  }
}

TEST(PackageTrust, TheChainCheckAndThePinDecideWhereTheSystemsCheckPasses) {
  // Signed with the pinned publisher's own name and key, under a root this
  // machine does not trust: only the chain tells it apart.
  TrustFacts untrusted = PackageTrust::Examine(Trust(L"untrusted.exe"));
  ASSERT_TRUE(untrusted.verifyResult != 0 || untrusted.signerFound);
  if (untrusted.verifyResult == 0) {
    EXPECT_EQ(untrusted.organisation, L"OrvanSoft Test");
    EXPECT_TRUE(PublisherPins::Matches(PublisherPins::BuiltIn(), untrusted.organisation, untrusted.spkiSha256));
    EXPECT_FALSE(PackageTrustRules::ChainAcceptable(untrusted.chainErrorStatus, untrusted.policyError));
  }
  // The signature names the signer only; its intermediate CA is nowhere.
  TrustFacts partial = PackageTrust::Examine(Trust(L"nochain.exe"));
  if (partial.verifyResult == 0) {
    EXPECT_TRUE(PublisherPins::Matches(PublisherPins::BuiltIn(), partial.organisation, partial.spkiSha256));
    EXPECT_NE(partial.chainErrorStatus & CERT_TRUST_IS_PARTIAL_CHAIN, 0u) << std::hex << partial.chainErrorStatus;
  }
  // Another publisher under the trusted root passes every check but the pin.
  TrustFacts other = PackageTrust::Examine(Trust(L"other.exe"));
  EXPECT_EQ(other.verifyResult, 0);
  EXPECT_EQ(other.organisation, L"Other Publisher Test");
  EXPECT_TRUE(PackageTrustRules::ChainAcceptable(other.chainErrorStatus, other.policyError));
  // Pinning it is all it takes.
  EXPECT_EQ(PackageTrust::Check(Trust(L"other.exe"), PublisherPins::Parse("Other Publisher Test|" + other.spkiSha256))
                .verdict,
            TRUST_OK);
  EXPECT_EQ(PackageTrust::Check(kSigned, PublisherPins::Parse("Other Publisher Test|" + other.spkiSha256)).verdict,
            DL_FAIL_WRONG_PUBLISHER);
}

TEST(PackageTrust, UnreadablePackages) {
  TrustDecision missing = PackageTrust::Check(Trust(L"no-such-package.exe"));
  EXPECT_EQ(missing.verdict, DL_FAIL_PACKAGE_UNREADABLE);
  EXPECT_EQ(missing.cause, static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(PackageTrust::Check(Trust(L"")).verdict, DL_FAIL_PACKAGE_UNREADABLE);  // a folder

  // Held open by someone who shares nothing.
  const std::wstring copy = Trust(L"locked.exe");
  ASSERT_TRUE(CopyFileW(kSigned.c_str(), copy.c_str(), FALSE));
  HANDLE held = CreateFileW(copy.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  TrustDecision locked = PackageTrust::Check(copy);
  CloseHandle(held);
  EXPECT_EQ(locked.verdict, DL_FAIL_PACKAGE_UNREADABLE);
  EXPECT_EQ(locked.cause, static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(PackageTrust::Check(copy).verdict, TRUST_OK);
  DeleteFileW(copy.c_str());
}
