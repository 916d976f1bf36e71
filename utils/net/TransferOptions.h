// What every HTTP transfer of the process shares, whoever runs it: the
// silence limit, the proxy decision and the proxy credentials. A plain
// struct, filled by start-up and handed down to the download engine and the
// analytics sender.
#pragma once

#include <functional>
#include <string>

#include "utils/net/ProxyRules.h"

namespace Net {

// A transfer during which no byte arrives for this long ends as a failed
// attempt (and is retried like a dropped connection).
constexpr long kSilenceLimitSeconds = 30;

// Header-only requests also end when they take longer than this in total.
constexpr long kHeaderTimeLimitFactor = 2;  // times the silence limit

struct ProxyCredentials {
  std::string user;
  std::string password;
  bool Empty() const { return user.empty() && password.empty(); }
};

// Asked after the proxy refused a transfer (407): fills in new
// credentials and returns true, or returns false when the user cancels.
using CredentialsPrompt = std::function<bool(ProxyCredentials* credentials)>;

// The proxy for one address, or direct.
using ProxyLookup = std::function<ProxyChoice(const std::string& url)>;

struct TransferOptions {
  long silenceLimitSeconds = kSilenceLimitSeconds;
  // Empty: every transfer goes direct.
  ProxyLookup proxyFor;
  // Given by the user (switches or the prompt); empty: the current user's
  // Windows logon through NTLM/Negotiate.
  ProxyCredentials credentials;
  // Empty for runs without a window: a refusal then ends the attempt.
  CredentialsPrompt askCredentials;

  long HeaderTimeLimitSeconds() const { return silenceLimitSeconds * kHeaderTimeLimitFactor; }
};

}  // namespace Net
