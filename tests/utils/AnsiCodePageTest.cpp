// The helpers that use the system ANSI code page, on a Chinese system
// (ctest runs this program with a zh_CN locale, so Wine's ANSI code page is 936).
#include <gtest/gtest.h>

#include <windows.h>

#include <mutex>
#include <string>

#include "support/DebugChannel.h"
#include "utils/DebugPrint.h"
#include "utils/Exception.h"
#include "utils/TextConvert.h"
#include "utils/Thread.h"

namespace {

const wchar_t kChinese[] = L"\u4e0b\u8f7d\u5931\u8d25";  // 下载失败
// The narrow forms the tests expect: code page 936 bytes here, UTF-8 bytes on the next line.
const char kChineseGbk[] = "\xCF\xC2\xD4\xD8\xCA\xA7\xB0\xDC";
const char kChineseUtf8[] = "\xE4\xB8\x8B\xE8\xBD\xBD\xE5\xA4\xB1\xE8\xB4\xA5";

// Guards g_announcedName, since the handler runs on whichever thread raises the exception.
std::mutex g_nameLock;
std::string g_announcedName;

// Records the second parameter of exceptions with this code and four parameters as a narrow
// string. It returns CONTINUE_SEARCH so that other handlers still see the exception.
LONG CALLBACK RecordName(EXCEPTION_POINTERS* info) {
  EXCEPTION_RECORD* rec = info->ExceptionRecord;
  if (rec->ExceptionCode == 0x406D1388 && rec->NumberParameters == 4) {
    std::lock_guard<std::mutex> lock(g_nameLock);
    g_announcedName = reinterpret_cast<const char*>(rec->ExceptionInformation[1]);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

TEST(AnsiCodePage, ChineseLocaleGivesCodePage936) {
  // The other tests depend on code page 936, so this one stops here and says how to run it.
  ASSERT_EQ(GetACP(), 936u) << "run this test with LANG=zh_CN.UTF-8 (locale zh_CN.UTF-8 generated)";
}

TEST(AnsiCodePage, ConversionsAndExceptionTextUseIt) {
  // Page 0 is the system ANSI code page, here 936; 65001 is UTF-8.
  EXPECT_EQ(Utils::ToNarrow(kChinese, 0), kChineseGbk);
  EXPECT_EQ(Utils::ToWide(kChineseGbk, 0), kChinese);
  EXPECT_EQ(Utils::ToNarrow(kChinese, 65001), kChineseUtf8);
  EXPECT_EQ(Utils::ToWide(kChineseUtf8, 65001), kChinese);
  // UrlEncode always works on UTF-8, whatever the ANSI code page.
  EXPECT_EQ(Utils::UrlEncode(L"\u4e0b x"), L"%E4%B8%8B+x");
  EXPECT_STREQ(Utils::Exception(std::wstring(kChinese)).what(), kChineseGbk);
}

TEST(AnsiCodePage, ThreadNameIsAnnouncedInIt) {
  // First is 1, which places the handler at the front of the chain.
  PVOID handler = AddVectoredExceptionHandler(1, RecordName);
  {
    // The inner block ends the Thread object's life before the handler is removed and the name is
    // read.
    Utils::Thread thread(nullptr, kChinese, [](void*) { return 0; });
    ASSERT_NE(thread.Handle(), nullptr);
    thread.Start();
  }
  RemoveVectoredExceptionHandler(handler);
  std::lock_guard<std::mutex> lock(g_nameLock);
  EXPECT_EQ(g_announcedName, kChineseGbk);
}

TEST(AnsiCodePage, ChineseLogLineArrivesWhole) {
  QvTest::DebugChannel channel;
  ASSERT_TRUE(channel.ok());
  // The numbers fill the prefix in order: the first two are padded to five digits after P and T,
  // the next seven form the time stamp, then come the function name and 245, padded to four
  // digits.
  Utils::DebugPrint(UTILS_LOG_PREFIX L"reason=%s\r\n", 7, 12, 2024, 1, 2, 3, 4, 5, 6, L"CDownloadInstaller::Start", 245,
                    kChinese);
  // Waits up to 5000 ms for a line containing "reason=".
  ASSERT_TRUE(channel.WaitFor(L"reason=", 5000));
  EXPECT_EQ(channel.Matching(L"reason=")[0], std::wstring(L"<P00007><T00012><2024-01-02 03:04:05.006>"
                                                          L"(CDownloadInstaller::Start)<0245>: reason=") +
                                                 kChinese + L"\r\n");
}
