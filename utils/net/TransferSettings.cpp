/*
 * Keeps one process-wide copy of the transfer options behind a mutex, so any thread can replace it
 * or copy it. Each change of options or credentials raises a generation count. A transfer refused
 * with a 407 passes the generation it used, and gets newer credentials if they exist or else a
 * prompt. A cancel or three answers stop further prompts until ResetProxyPrompt.
 */
#include "utils/net/TransferSettings.h"

#include <mutex>

namespace Net {

namespace {

constexpr int kMaxAnswers = 3;

struct State {
  std::mutex lock;
  TransferOptions options;
  uint64_t generation = 0;
  // One prompt at a time; the transfers that waited meanwhile take its answer.
  std::mutex promptLock;
  int answers = 0;
  bool declined = false;
};

State& Shared() {
  static State state;
  return state;
}

}  // namespace

void SetTransferOptions(const TransferOptions& options) {
  State& s = Shared();
  std::lock_guard<std::mutex> hold(s.lock);
  s.options = options;
  ++s.generation;
}

TransferOptions CurrentTransferOptions() {
  State& s = Shared();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.options;
}

void SetProxyCredentials(const ProxyCredentials& credentials) {
  State& s = Shared();
  std::lock_guard<std::mutex> hold(s.lock);
  s.options.credentials = credentials;
  ++s.generation;
}

uint64_t CredentialsGeneration() {
  State& s = Shared();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.generation;
}

bool CredentialsAfterRefusal(uint64_t seen, ProxyCredentials* credentials) {
  State& s = Shared();
  // Held for the whole call, so a transfer waiting here sees the raised generation once the prompt
  // ends and takes its answer.
  std::lock_guard<std::mutex> prompt(s.promptLock);
  CredentialsPrompt ask;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.generation != seen) {
      // Another transfer got new credentials while this one was refused.
      *credentials = s.options.credentials;
      return true;
    }
    if (s.declined || !s.options.askCredentials) return false;
    if (s.answers >= kMaxAnswers) {
      s.declined = true;
      return false;
    }
    ask = s.options.askCredentials;
  }
  // The prompt runs without s.lock, so other threads can still read the options while it waits.
  ProxyCredentials given;
  const bool ok = ask(&given);
  std::lock_guard<std::mutex> hold(s.lock);
  if (!ok) {
    s.declined = true;
    return false;
  }
  ++s.answers;
  s.options.credentials = given;
  ++s.generation;
  *credentials = given;
  return true;
}

void ResetProxyPrompt() {
  State& s = Shared();
  std::lock_guard<std::mutex> hold(s.lock);
  s.answers = 0;
  s.declined = false;
}

}  // namespace Net
