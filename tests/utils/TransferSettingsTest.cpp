// The credentials prompt after proxy refusals: at most three answers per
// attempt, a cancel ends the asking, transfers refused at the same time
// share one prompt, and a new attempt may ask again.
#include <gtest/gtest.h>

#include "utils/net/TransferSettings.h"

using namespace Net;

TEST(ProxyPrompt, ThreeAnswersThenNoMore) {
  int asked = 0;
  TransferOptions options;
  options.askCredentials = [&](ProxyCredentials* c) {
    ++asked;
    c->user = "u" + std::to_string(asked);
    c->password = "p";
    return true;
  };
  SetTransferOptions(options);
  ResetProxyPrompt();
  ProxyCredentials got;
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(CredentialsAfterRefusal(CredentialsGeneration(), &got));
    EXPECT_EQ(got.user, "u" + std::to_string(i));
    EXPECT_EQ(CurrentTransferOptions().credentials.user, got.user);
  }
  EXPECT_FALSE(CredentialsAfterRefusal(CredentialsGeneration(), &got));
  EXPECT_EQ(asked, 3);
  // A new installation attempt may ask again.
  ResetProxyPrompt();
  EXPECT_TRUE(CredentialsAfterRefusal(CredentialsGeneration(), &got));
  EXPECT_EQ(asked, 4);
}

TEST(ProxyPrompt, CancelEndsTheAskingAndARefusalSeenBeforeNewCredentialsRetriesWithThem) {
  int asked = 0;
  bool answer = true;
  TransferOptions options;
  options.askCredentials = [&](ProxyCredentials* c) {
    ++asked;
    c->user = "given";
    return answer;
  };
  SetTransferOptions(options);
  ResetProxyPrompt();
  const uint64_t before = CredentialsGeneration();
  ProxyCredentials got;
  ASSERT_TRUE(CredentialsAfterRefusal(before, &got));
  // A second transfer refused with the old credentials takes the new ones
  // without a second prompt.
  ProxyCredentials second;
  ASSERT_TRUE(CredentialsAfterRefusal(before, &second));
  EXPECT_EQ(second.user, "given");
  EXPECT_EQ(asked, 1);

  answer = false;
  EXPECT_FALSE(CredentialsAfterRefusal(CredentialsGeneration(), &got));
  EXPECT_FALSE(CredentialsAfterRefusal(CredentialsGeneration(), &got));
  EXPECT_EQ(asked, 2);
}

TEST(ProxyPrompt, WithoutAPromptARefusalEndsTheTransfer) {
  SetTransferOptions(TransferOptions{});
  ResetProxyPrompt();
  ProxyCredentials got;
  EXPECT_FALSE(CredentialsAfterRefusal(CredentialsGeneration(), &got));
}
