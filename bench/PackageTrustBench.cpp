// The cost of the signature check on one file:
//   package_trust_bench.exe FILE [REPEATS]
// prints the verdict and the fastest and the mean time of PackageTrust::Check, and
// for a refusal what the checks found.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "download/PackageTrust.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fputws(L"usage: package_trust_bench.exe FILE [REPEATS]\n", stderr);
    return 2;
  }
  const int repeats = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  double best = 1e30, total = 0;
  TrustDecision decision;
  for (int i = 0; i < repeats; ++i) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    decision = PackageTrust::Check(argv[1]);
    QueryPerformanceCounter(&t1);
    double ms = 1000.0 * double(t1.QuadPart - t0.QuadPart) / double(frequency.QuadPart);
    best = std::min(best, ms);
    total += ms;
  }
  std::printf("%ls best %.1f ms mean %.1f ms over %d\n", TrustVerdictName(decision.verdict), best, total / repeats,
              repeats);
  if (decision.verdict != TRUST_OK) {
    TrustFacts f = PackageTrust::Examine(argv[1]);
    std::printf("  verify 0x%08X signer %d chain 0x%08X policy 0x%08X organisation \"%ls\"\n", (unsigned)f.verifyResult,
                f.signerFound ? 1 : 0, (unsigned)f.chainErrorStatus, (unsigned)f.policyError, f.organisation.c_str());
  }
  return decision.verdict == TRUST_OK ? 0 : 1;
}
