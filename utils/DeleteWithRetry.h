// Deleting a file that may still be held open for a moment: a program that
// has just reported its end, a scanner looking at a new file.
#pragma once

#include <functional>
#include <string>

namespace Utils {

struct DeleteRetryRule {
  int attempts = 100;
  unsigned pauseMs = 100;  // between two attempts
};

// Deletes `path`, trying again after a pause while the file is held, up to
// the rule's attempts. A file (or folder) that is not there counts as gone.
// True when the file is gone; when it gives up, the last system error is
// logged and kept as the last error.
bool DeleteWithRetry(const std::wstring& path, const DeleteRetryRule& rule = DeleteRetryRule());

// Tests only: called with the pause in milliseconds instead of sleeping
// (nullptr: sleep again).
void SetDeletePauseForTest(std::function<void(unsigned ms)> pause);

}  // namespace Utils
