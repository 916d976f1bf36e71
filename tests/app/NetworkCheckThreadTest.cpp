// The network check's thread: its answer comes also when the thread cannot
// start.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "app/NetworkCheckThread.h"
#include "utils/NetworkCheck.h"

TEST(NetworkCheckThread, AnswersAtOnceWhenItsThreadCannotStart) {
  std::unique_ptr<Utils::Thread> thread;
  std::vector<uint32_t> answers;
  // Refused: the answer comes before the call returns, as a network the
  // window cannot use. (The check itself, on a thread that starts, runs in
  // the window scenarios.)
  Utils::Thread::FailStartsForTest(L"ABDEF", 1);
  App::StartNetworkCheck([&](uint32_t result) { answers.push_back(result); }, thread);
  EXPECT_FALSE(thread);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(Utils::NetworkStatusOf(answers[0]), Utils::kNetworkNotChecked);
}
