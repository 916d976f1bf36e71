#include "utils/LogFileName.h"

#include <gtest/gtest.h>

TEST(LogFileName, RotatedNameKeepsTheExtension) {
  EXPECT_EQ(Utils::RotatedLogPath(L"C:\\T\\Quelvox_install.log"), L"C:\\T\\Quelvox_install.1.log");
  EXPECT_EQ(Utils::RotatedLogPath(L"C:\\a.b\\log"), L"C:\\a.b\\log.1");
  EXPECT_EQ(Utils::RotatedLogPath(L"C:\\T\\.log"), L"C:\\T\\.log.1");
  EXPECT_EQ(Utils::RotatedLogPath(L"x.txt"), L"x.1.txt");
}

TEST(LogFileName, EveryLineEndsWithOneLineEnd) {
  struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {{L"a\r\n", L"a\r\n"},     {L"a", L"a\r\n"}, {L"a\n", L"a\r\n"},
               {L"a\r\n\r\n", L"a\r\n"}, {L"", L"\r\n"},   {L"a\r\nb", L"a\r\nb\r\n"}};
  for (const auto& c : cases) EXPECT_EQ(Utils::LogFileLine(c.in, wcslen(c.in)), c.out) << c.in;
}
