// The decision whether a downloaded package may run: the pin list as the
// build gives it, and the verdict drawn from what the system's checks found.
#include <gtest/gtest.h>

#include "download/PublisherPin.h"
#include "download/TrustDecision.h"

namespace {

// Two 64-digit hex digests that differ in every digit. The Matches test expects kKey to match its
// upper-case form, std::string(64, 'A').
const std::string kKey(64, 'a');
const std::string kOtherKey(64, 'b');

// Facts that pass the pin used in the Decide tests: the signer is found, the chain is built, and
// the organisation and key digest equal that pin. Each case changes one field, so each refusal has
// a single cause.
TrustFacts GoodFacts() {
  TrustFacts f;
  f.signerFound = true;
  f.chainBuilt = true;
  f.organisation = L"OrvanSoft";
  f.spkiSha256 = kKey;
  return f;
}

}  // namespace

TEST(PublisherPins, ParsesEntriesAndRejectsTheWholeListOnAnyBadOne) {
  bool ok = false;
  // Entries are split at ';' and may have blanks around both parts. The first digest is given in
  // upper case. The second organisation is written as UTF-8 bytes and is expected back as wide
  // text.
  auto pins = PublisherPins::Parse(
      " OrvanSoft | " + std::string(64, 'A') + " ;\n\xE5\xA5\xA5\xE6\x96\xAF|" + kOtherKey + ";", &ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(pins.size(), 2u);
  EXPECT_EQ(pins[0].organisation, L"OrvanSoft");
  EXPECT_EQ(pins[0].spkiSha256, kKey);  // kept in lower case
  EXPECT_EQ(pins[1].organisation, L"\u5965\u65AF");
  // An organisation may itself contain '|': the digest follows the last one.
  pins = PublisherPins::Parse("A|B Ltd|" + kKey, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(pins[0].organisation, L"A|B Ltd");

  // Each text must give an empty list and set ok to false. The "Good|...;Bad|123" case shows that
  // a valid entry is dropped as well when any other entry is bad.
  const std::string bad[] = {
      "",                                   // nothing pinned
      " ; ",                                //
      "OrvanSoft",                          // no digest
      "|" + kKey,                           // no organisation
      "OrvanSoft|" + kKey.substr(1),        // 63 digits
      "OrvanSoft|" + kKey + "0",            // 65 digits
      "OrvanSoft|" + std::string(64, 'g'),  // not hexadecimal
      "Good|" + kKey + ";Bad|123",          // one bad entry spoils the list
      "\xC3|" + kKey,                       // broken UTF-8
  };
  for (const std::string& text : bad) {
    // The list is empty on failure, so a caller that ignores ok still pins nothing. Decide with an
    // empty list refuses every package, as the end of the precedence test shows.
    EXPECT_TRUE(PublisherPins::Parse(text, &ok).empty()) << text;
    EXPECT_FALSE(ok) << text;
  }
}

// The calls below show that the organisation must match exactly, including case and blanks. The
// digest is compared without regard to the case of its hex letters. Name and key must come from
// the same entry.
TEST(PublisherPins, MatchNeedsTheOrganisationAndTheKey) {
  auto pins = PublisherPins::Parse("OrvanSoft|" + kKey + ";Partner|" + kOtherKey);
  EXPECT_TRUE(PublisherPins::Matches(pins, L"OrvanSoft", kKey));
  EXPECT_TRUE(PublisherPins::Matches(pins, L"OrvanSoft", std::string(64, 'A')));
  EXPECT_TRUE(PublisherPins::Matches(pins, L"Partner", kOtherKey));
  EXPECT_FALSE(PublisherPins::Matches(pins, L"OrvanSoft", kOtherKey));  // right name, another key
  EXPECT_FALSE(PublisherPins::Matches(pins, L"Partner", kKey));         // pinned key, other pin's name
  EXPECT_FALSE(PublisherPins::Matches(pins, L"orvansoft", kKey));
  EXPECT_FALSE(PublisherPins::Matches(pins, L"OrvanSoft ", kKey));
  EXPECT_FALSE(PublisherPins::Matches(pins, L"", ""));
  EXPECT_FALSE(PublisherPins::Matches(pins, L"OrvanSoft", ""));  // the key could not be hashed
  EXPECT_FALSE(PublisherPins::Matches({}, L"OrvanSoft", kKey));
}

// Only checks that the compiled-in list parses to at least one pin. With an empty list every
// package would be refused.
TEST(PublisherPins, TheBuiltInListIsValid) { EXPECT_FALSE(PublisherPins::BuiltIn().empty()); }

TEST(TrustDecision, VerifyResultsMapToReasons) {
  struct Case {
    uint32_t result;
    TrustVerdict verdict;
  } cases[] = {
      {0, TRUST_OK},
      {0x800B0100, DL_FAIL_NOT_SIGNED},        // TRUST_E_NOSIGNATURE
      {0x800B0003, DL_FAIL_NOT_SIGNED},        // TRUST_E_SUBJECT_FORM_UNKNOWN
      {0x80096010, DL_FAIL_SIGNATURE_BROKEN},  // TRUST_E_BAD_DIGEST
      {0x80096004, DL_FAIL_SIGNATURE_BROKEN},  // TRUST_E_CERT_SIGNATURE
      {0x80090006, DL_FAIL_SIGNATURE_BROKEN},  // NTE_BAD_SIGNATURE
      {0x8009200D, DL_FAIL_SIGNATURE_BROKEN},  // CRYPT_E_BAD_MSG, and anything unknown
      {0x800B0109, DL_FAIL_UNTRUSTED_CHAIN},   // CERT_E_UNTRUSTEDROOT
      {0x800B010A, DL_FAIL_UNTRUSTED_CHAIN},   // CERT_E_CHAINING
      {0x800B0101, DL_FAIL_UNTRUSTED_CHAIN},   // CERT_E_EXPIRED
      {0x800B010C, DL_FAIL_UNTRUSTED_CHAIN},   // CERT_E_REVOKED
      {0x800B0111, DL_FAIL_UNTRUSTED_CHAIN},   // TRUST_E_EXPLICIT_DISTRUST
      {0x800B0004, DL_FAIL_UNTRUSTED_CHAIN},   // TRUST_E_SUBJECT_NOT_TRUSTED
  };
  // Each system result is checked twice. FromVerifyResult maps it directly, and Decide receives it
  // on otherwise good facts with a matching pin. Decide must therefore let the system's result
  // outrank the installer's own checks.
  for (const Case& c : cases) {
    // Results above 0x7FFFFFFF become negative int32_t values. For example, 0x800B0100 is passed
    // as a negative number.
    EXPECT_EQ(PackageTrustRules::FromVerifyResult(static_cast<int32_t>(c.result)), c.verdict) << std::hex << c.result;
    TrustFacts f = GoodFacts();
    f.verifyResult = static_cast<int32_t>(c.result);
    TrustDecision d = PackageTrustRules::Decide(f, PublisherPins::Parse("OrvanSoft|" + kKey));
    EXPECT_EQ(d.verdict, c.verdict) << std::hex << c.result;
    // cause is compared with the unsigned table value, so it must keep the raw bits of the result.
    EXPECT_EQ(d.cause, c.result) << std::hex << c.result;  // the system's result is kept
  }
}

// Every case starts from GoodFacts and applies one change, so the expected verdict names the check
// that the change trips.
TEST(TrustDecision, TheInstallersOwnChecksDecideAfterTheSystemsCheck) {
  const auto pins = PublisherPins::Parse("OrvanSoft|" + kKey);
  struct Case {
    const char* what;
    void (*change)(TrustFacts&);
    TrustVerdict verdict;
  } cases[] = {
      {"all good", [](TrustFacts&) {}, TRUST_OK},
      {"file cannot be opened",
       [](TrustFacts& f) {
         // The open error is set while verifyResult stays 0. This shows that an unreadable package
         // is refused even when verification reports no failure.
         f.openError = 5;
         f.verifyResult = 0;
       },
       DL_FAIL_PACKAGE_UNREADABLE},
      {"signer certificate not found", [](TrustFacts& f) { f.signerFound = false; }, DL_FAIL_SIGNATURE_BROKEN},
      {"no chain could be built", [](TrustFacts& f) { f.chainBuilt = false; }, DL_FAIL_UNTRUSTED_CHAIN},
      {"partial chain, policy silent", [](TrustFacts& f) { f.chainErrorStatus = 0x10000; }, DL_FAIL_UNTRUSTED_CHAIN},
      {"untrusted root",
       [](TrustFacts& f) {
         // Here chain status and policy error both fail. The cases "expired signer" and "policy
         // refuses alone" show that either one alone also refuses.
         f.chainErrorStatus = 0x20;
         f.policyError = (int32_t)0x800B0109;
       },
       DL_FAIL_UNTRUSTED_CHAIN},
      {"policy refuses alone", [](TrustFacts& f) { f.policyError = (int32_t)0x800B0109; }, DL_FAIL_UNTRUSTED_CHAIN},
      {"expired signer", [](TrustFacts& f) { f.chainErrorStatus = 0x1; }, DL_FAIL_UNTRUSTED_CHAIN},
      {"revocation not checked", [](TrustFacts& f) { f.chainErrorStatus = 0x40 | 0x01000000; }, TRUST_OK},
      {"revocation unknown and partial", [](TrustFacts& f) { f.chainErrorStatus = 0x40 | 0x10000; },
       DL_FAIL_UNTRUSTED_CHAIN},
      {"another publisher", [](TrustFacts& f) { f.organisation = L"Someone"; }, DL_FAIL_WRONG_PUBLISHER},
      {"the publisher's name with another key", [](TrustFacts& f) { f.spkiSha256 = kOtherKey; },
       DL_FAIL_WRONG_PUBLISHER},
      {"no organisation in the subject", [](TrustFacts& f) { f.organisation.clear(); }, DL_FAIL_WRONG_PUBLISHER},
      // The chain is judged before the name: an untrusted signer that copies
      // the pinned name and key is refused for its chain.
      {"pinned name and key under an untrusted root", [](TrustFacts& f) { f.chainErrorStatus = 0x20; },
       DL_FAIL_UNTRUSTED_CHAIN},
  };
  for (const Case& c : cases) {
    TrustFacts f = GoodFacts();
    c.change(f);
    // The case label is printed on failure, because the table has no other key.
    EXPECT_EQ(PackageTrustRules::Decide(f, pins).verdict, c.verdict) << c.what;
  }
  // With nothing pinned, nothing runs.
  EXPECT_EQ(PackageTrustRules::Decide(GoodFacts(), {}).verdict, DL_FAIL_WRONG_PUBLISHER);
}

TEST(TrustDecision, RefusalsAreNamedAndApartFromTransferCodes) {
  // Every refusal verdict must count as a refusal and have a name beginning with DL_FAIL_.
  for (int32_t v : {DL_FAIL_NOT_SIGNED, DL_FAIL_SIGNATURE_BROKEN, DL_FAIL_UNTRUSTED_CHAIN, DL_FAIL_WRONG_PUBLISHER,
                    DL_FAIL_PACKAGE_UNREADABLE}) {
    // The second loop passes transfer and service codes as doubles. Refusal values must stay apart
    // from all of them, or a download failure would be reported as a trust refusal.
    EXPECT_TRUE(IsTrustRefusal(v)) << v;
    EXPECT_EQ(std::wstring(TrustVerdictName(v)).rfind(L"DL_FAIL_", 0), 0u) << v;
  }
  // Curl codes, the downloaders' own values and the system service's results.
  for (double v : {DL_FAIL_WITHOUT_CODE, 6.0, 18.0, 28.0, DL_FAIL_PART_UNDONE, DL_FAIL_RANGE_FILE, DL_FAIL_NO_THREAD,
                   DL_FAIL_PART_FILE, DL_FAIL_NO_HANDLE, DL_FAIL_NO_LENGTH, -2146697211.0, 7000.0, 7006.0})
    EXPECT_FALSE(IsTrustRefusal(v)) << v;
  EXPECT_STREQ(TrustVerdictName(DL_FAIL_WRONG_PUBLISHER), L"DL_FAIL_WRONG_PUBLISHER");
  // An unknown value gives an empty name, so a caller can print the result without a check.
  EXPECT_STREQ(TrustVerdictName(1234), L"");
}
