// Deleting a file that is held open for a while, without sleeping in the
// test: the pauses go to a hook.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "utils/DeleteWithRetry.h"

namespace {

std::wstring TempFile(const wchar_t* name) {
  wchar_t folder[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, folder);
  std::wstring path = std::wstring(folder) + name;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  return path;
}

// Held open without sharing delete, as a running program holds its file.
HANDLE Hold(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

struct Pauses {
  std::vector<unsigned> seen;
  Pauses(std::function<void()> onPause = nullptr) {
    Utils::SetDeletePauseForTest([this, onPause](unsigned ms) {
      seen.push_back(ms);
      if (onPause) onPause();
    });
  }
  ~Pauses() { Utils::SetDeletePauseForTest(nullptr); }
};

}  // namespace

TEST(DeleteWithRetry, ReleasedAfterOnePauseIsDeletedOnTheSecondAttempt) {
  const std::wstring path = TempFile(L"qv delete released.bin");
  HANDLE held = Hold(path);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Pauses pauses([&] {
    CloseHandle(held);
    held = INVALID_HANDLE_VALUE;
  });
  EXPECT_TRUE(Utils::DeleteWithRetry(path));
  EXPECT_EQ(pauses.seen, (std::vector<unsigned>{100}));
  EXPECT_FALSE(Exists(path));
}

TEST(DeleteWithRetry, NeverReleasedGivesUpAfterTheRulesAttempts) {
  const std::wstring path = TempFile(L"qv delete held.bin");
  HANDLE held = Hold(path);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  {
    Pauses pauses;
    SetLastError(0);
    EXPECT_FALSE(Utils::DeleteWithRetry(path));
    // The cause is kept: the file is in use.
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_SHARING_VIOLATION);
    // 100 attempts, a pause of 100 ms between two of them, none after the last.
    EXPECT_EQ(pauses.seen, std::vector<unsigned>(99, 100));
    pauses.seen.clear();
    EXPECT_FALSE(Utils::DeleteWithRetry(path, Utils::DeleteRetryRule{3, 7}));
    EXPECT_EQ(pauses.seen, (std::vector<unsigned>{7, 7}));
  }
  EXPECT_TRUE(Exists(path));
  CloseHandle(held);
  EXPECT_TRUE(Utils::DeleteWithRetry(path));
}

TEST(DeleteWithRetry, AMissingFileOrFolderCountsAsGoneWithoutAPause) {
  Pauses pauses;
  EXPECT_TRUE(Utils::DeleteWithRetry(L"C:\\no such folder for qv\\file.bin"));
  EXPECT_TRUE(Utils::DeleteWithRetry(TempFile(L"qv delete plain.bin")));
  EXPECT_TRUE(pauses.seen.empty());
}
