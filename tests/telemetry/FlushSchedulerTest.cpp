// Flush scheduling against a core whose requests fail (no HTTP library in the
// native build): detached jobs must be shut out before the core is destroyed.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "telemetry/core/LastSendOk.h"
#include "telemetry/core/Sdk.h"
#include "telemetry/tracker/FlushScheduler.h"

using orvan::telemetry::FlushScheduler;
using telemetry_core::Sdk;

TEST(FlushScheduler, LaterRequestsOnlyCountAsPending) {
  auto flush = std::make_shared<FlushScheduler>();
  telemetry_core::SetLastSendOk(true);  // runs on this thread
  flush->RequestFlush(false);
  EXPECT_EQ(flush->Pending(), 1);
  flush->Close();
}

// Every request fails here, and each one writes "Telemetry SDK send failed"
// to standard error, so the captured text counts the requests made.
TEST(FlushScheduler, ImmediateFlushNeedsSomethingPendingAndRunsOnTheCaller) {
  ASSERT_TRUE(Sdk::Init("", "http://127.0.0.1:1/collect?project=pc", "d", false));
  Sdk::Track("E");
  auto flush = std::make_shared<FlushScheduler>();
  auto requests = [](const std::string& err) {
    int n = 0;
    for (size_t at = err.find("Telemetry SDK send failed: "); at != std::string::npos;
         at = err.find("Telemetry SDK send failed: ", at + 1))
      ++n;
    return n;
  };

  // Nothing pending: a record is queued, yet nothing is sent.
  telemetry_core::SetLastSendOk(true);
  testing::internal::CaptureStderr();
  flush->RequestFlush(true);
  EXPECT_EQ(requests(testing::internal::GetCapturedStderr()), 0);
  EXPECT_TRUE(telemetry_core::GetLastSendOk());  // no request was made

  // Something pending, last send delivered: three attempts, all made on this
  // thread before RequestFlush returns; the record goes back to the queue.
  flush->AddPending(1);
  testing::internal::CaptureStderr();
  flush->RequestFlush(true);
  EXPECT_EQ(requests(testing::internal::GetCapturedStderr()), 3);
  EXPECT_EQ(flush->Pending(), 1);
  EXPECT_FALSE(telemetry_core::GetLastSendOk());
  EXPECT_EQ(Sdk::Instance()->Queue().Size(), 1u);

  testing::internal::CaptureStderr();
  flush->Close();  // the shutdown flush tries three times as well
  EXPECT_EQ(requests(testing::internal::GetCapturedStderr()), 3);
  flush->WithFlushLock([] { Sdk::Shutdown(); });
}

TEST(FlushScheduler, ShutdownWaitsForDetachedJobs) {
  ASSERT_TRUE(Sdk::Init("", "http://127.0.0.1:1/collect?project=pc", "d", false));
  telemetry_core::SetLastSendOk(false);
  auto flush = std::make_shared<FlushScheduler>();
  testing::internal::CaptureStderr();
  for (int i = 0; i < 40; ++i) Sdk::Track("E");
  flush->AddPending(1);
  for (int i = 0; i < 200; ++i) flush->RequestFlush(i % 4 != 0);  // detached: the last send failed
  flush->Close();
  flush->WithFlushLock([] { Sdk::Shutdown(); });
  // No job runs on after Close(): a straggler would still count itself pending
  // (or touch the destroyed core, which the address sanitizer reports).
  int pending = flush->Pending();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(flush->Pending(), pending);
  flush.reset();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Sdk::Instance(), nullptr);
}
