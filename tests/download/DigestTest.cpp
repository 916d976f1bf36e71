// The digest pieces the curl-based downloaders share: MD5, the file digest,
// the expected digest taken from the final address, and the retry budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "download/DigestRule.h"
#include "download/FileMd5.h"
#include "download/Md5.h"
#include "download/RangeDigest.h"
#include "download/RangeRecord.h"
#include "download/RetryBudget.h"
#include "utils/FileOpen.h"
#ifdef _WIN32
#include "support/TestPaths.h"
#endif

namespace {

std::string Md5Of(const std::string& text) {
  Utils::Md5 md5;
  md5.Update(text.data(), text.size());
  uint8_t digest[16];
  md5.Final(digest);
  return Utils::Md5::Hex(digest);
}

// A UTF-8 path in the build folder, which may hold blanks and characters
// outside the ANSI code page.
std::string TempPath(const char* name) {
#ifdef _WIN32
  std::wstring base = TestPaths::Env(L"QV_BUILD_DIR");
  return TestPaths::Utf8(TestPaths::WinPath(base.empty() ? L"." : base)) + "\\" + name;
#else
  const char* base = std::getenv("QV_BUILD_DIR");
  return std::string(base ? base : ".") + "/" + name;
#endif
}

}  // namespace

TEST(Md5, Rfc1321Vectors) {
  EXPECT_EQ(Md5Of(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Of("a"), "0cc175b9c0f1b6a831c399e269772661");
  EXPECT_EQ(Md5Of("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5Of("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
  EXPECT_EQ(Md5Of("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
            "57edf4a22be3c955ac49da2e2107b67a");
  // Many whole blocks, fed in one call.
  EXPECT_EQ(Md5Of(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5, FedInPiecesEqualsWhole) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data.push_back(char(i * 7 + (i >> 3)));
  Utils::Md5 md5;
  for (size_t at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 257 + 1)
    md5.Update(data.data() + at, std::min(step, data.size() - at));
  uint8_t digest[16];
  md5.Final(digest);
  EXPECT_EQ(Utils::Md5::Hex(digest), Md5Of(data));
}

// Names are UTF-8: kana and accented Latin, which neither code page 1252 nor
// 936 holds, reach the file intact.
TEST(FileMd5, EmptyMissingAndMultiBlockFiles) {
  const std::string empty = TempPath("qv_md5_empty.bin");
  const std::string big = TempPath(
      "qv_md5_big \xE3\x81\x82\xE3\x81\x8B \xC3\x9C"
      "n\xC3\xAF"
      "c\xC3\xB8"
      "d\xC3\xA9.bin");
  std::string data(1024 * 3 + 17, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = char(i % 251);
  FILE* f = Utils::OpenFile(empty, "wb");
  ASSERT_TRUE(f);
  std::fclose(f);
  f = Utils::OpenFile(big, "wb");
  ASSERT_TRUE(f);
  std::fwrite(data.data(), 1, data.size(), f);
  std::fclose(f);

  EXPECT_EQ(Utils::FileMd5(empty), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Utils::FileMd5(big), Md5Of(data));
  EXPECT_EQ(Utils::FileMd5(TempPath("qv_md5_no_such_file.bin")), "");
  EXPECT_TRUE(Utils::RemoveFile(empty));
  EXPECT_TRUE(Utils::RemoveFile(big));
  EXPECT_FALSE(Utils::RemoveFile(big));
}

TEST(DigestRule, FolderOfTheFinalAddress) {
  struct Case {
    const char* url;
    const char* digest;
    bool usable;
  } cases[] = {
      {"http://h/files/7139d63192cf6261b03dc48019645b7a/p.exe", "7139d63192cf6261b03dc48019645b7a", true},
      {"http://h/files/7139D63192CF6261B03DC48019645B7A/p.exe", "7139D63192CF6261B03DC48019645B7A", true},
      {"http://h/files/ab/p.exe", "ab", false},
      {"http://h/p.exe", "h", false},
      {"p.exe", "", false},
      {"a/p.exe", "", false},
      {"", "", false},
      {"http://h/files/7139d63192cf6261b03dc48019645b7a/", "7139d63192cf6261b03dc48019645b7a", true},
  };
  for (const Case& c : cases) {
    std::string digest = DigestRule::ExpectedDigest(c.url);
    EXPECT_EQ(digest, c.digest) << c.url;
    EXPECT_EQ(DigestRule::IsUsable(digest), c.usable) << c.url;
  }
}

TEST(RetryBudget, SixAttemptsForOtherErrorsTwelveForPartialFiles) {
  // The single-connection downloader: an attempt, then retries while the
  // budget after charging the failure is above 0.
  auto attempts = [](int code) {
    RetryBudget budget;
    int n = 1;
    while (budget.Spend(code) > 0) ++n;
    return n;
  };
  EXPECT_EQ(attempts(22), 6);
  EXPECT_EQ(attempts(-998), 6);
  EXPECT_EQ(attempts(18), 12);
}

// ---- the digest of a file written in ranges ----------------------------------

namespace {

// A "file" in memory that two writers fill at once, as the range writers do.
struct RangeFile {
  std::string bytes;
  std::vector<char> present;
  std::mutex lock;
  int reads = 0;
  explicit RangeFile(size_t size) : bytes(size, '\0'), present(size, 0) {
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + (i >> 9)) & 0xff);
  }
  RangeDigest::ReadBack Reader() {
    return [this](int64_t offset, size_t size, void* out) {
      std::lock_guard<std::mutex> hold(lock);
      ++reads;
      for (size_t i = 0; i < size; ++i)
        if (!present[size_t(offset) + i]) return false;  // never read what is not written yet
      std::memcpy(out, bytes.data() + offset, size);
      return true;
    };
  }
  void Write(RangeDigest& digest, size_t index, int64_t from, int64_t to, size_t chunk) {
    for (int64_t at = from; at < to;) {
      size_t n = size_t(std::min<int64_t>(chunk, to - at));
      {
        std::lock_guard<std::mutex> hold(lock);
        std::memset(&present[size_t(at)], 1, n);
      }
      digest.Written(index, at, bytes.data() + at, n);
      at += int64_t(n);
    }
  }
};

}  // namespace

TEST(RangeDigest, TwoWritersAtOnceGiveTheDigestOfTheWholeFile) {
  // Larger than the blocks in flight, so that some bytes are also read back.
  const size_t size = 9 * 1024 * 1024 + 7;
  const int64_t half = int64_t(size / 2);
  for (size_t chunk : {size_t(1000), size_t(65536), size_t(524288)}) {
    RangeFile file(size);
    RangeDigest digest;
    digest.Reset({{0, half, 0}, {half, int64_t(size), half}}, file.Reader());
    std::thread second([&] { file.Write(digest, 1, half, int64_t(size), chunk); });
    file.Write(digest, 0, 0, half, chunk);
    second.join();
    EXPECT_EQ(digest.Finish(), Md5Of(file.bytes)) << chunk;
  }
}

TEST(RangeDigest, ResumedBytesAreReadBackOnceAndFirstRangeInFlight) {
  const size_t size = 1 << 20;
  const int64_t half = int64_t(size / 2);
  RangeFile file(size);
  // An earlier run left 1000 bytes of the first range and 5000 of the second.
  std::memset(&file.present[0], 1, 1000);
  std::memset(&file.present[size_t(half)], 1, 5000);
  RangeDigest digest;
  digest.Reset({{0, half, 1000}, {half, int64_t(size), half + 5000}}, file.Reader());
  EXPECT_EQ(digest.Covered(), 1000);
  int readsAfterReset = file.reads;
  file.Write(digest, 0, 1000, half, 4096);  // in flight, then on into the second range's bytes
  EXPECT_EQ(digest.Covered(), half + 5000);
  EXPECT_GT(file.reads, readsAfterReset);
  file.Write(digest, 1, half + 5000, int64_t(size), 4096);  // in flight again
  EXPECT_EQ(digest.Covered(), int64_t(size));
  EXPECT_EQ(digest.Finish(), Md5Of(file.bytes));
}

TEST(RangeDigest, AWriterNeverWaitsWhileTheDigestReadsBack) {
  // The first range ends while the digest still has to read back what the
  // second wrote meanwhile; the second range's writer goes on meanwhile
  // with more than all the blocks in flight hold, and must not be held up.
  const size_t size = 64 * 1024 + 3 * 1024 * 1024;
  const int64_t half = 64 * 1024;
  RangeFile file(size);
  std::promise<void> reading, gate;
  std::shared_future<void> open = gate.get_future().share();
  bool first = true;
  RangeDigest::ReadBack read = file.Reader();
  RangeDigest digest;
  digest.Reset({{0, half, 0}, {half, int64_t(size), half}}, [&](int64_t offset, size_t n, void* out) {
    if (first) {
      first = false;
      reading.set_value();
      open.wait();
    }
    return read(offset, n, out);
  });
  file.Write(digest, 1, half, half + 1000, 1000);  // ahead of the digest
  file.Write(digest, 0, 0, half, 4096);            // in flight; then the digest reads those 1000 bytes back
  ASSERT_EQ(reading.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto rest = std::async(std::launch::async, [&] { file.Write(digest, 1, half + 1000, int64_t(size), 16384); });
  EXPECT_EQ(rest.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the writer waited for the digest";
  gate.set_value();
  rest.wait();
  EXPECT_EQ(digest.Finish(), Md5Of(file.bytes));
}

TEST(RangeDigest, BytesStillInTheWritersBufferAreNeverReadBack) {
  // A single writer through a stdio buffer: its bytes reach the file only
  // later (here never), however far it runs ahead of the digest.
  const size_t size = 6 * 1024 * 1024 + 5;
  RangeFile file(size);
  std::memset(&file.present[0], 1, 70000);  // an earlier attempt's bytes, on disk
  RangeDigest digest;
  digest.Reset({{0, int64_t(size), 70000}}, file.Reader(), RangeDigest::Handover::kBuffered);
  for (int64_t at = 70000; at < int64_t(size);) {
    size_t n = size_t(std::min<int64_t>(3000, int64_t(size) - at));
    digest.Written(0, at, file.bytes.data() + at, n);
    at += int64_t(n);
  }
  EXPECT_EQ(digest.Finish(), Md5Of(file.bytes));
}

TEST(RangeDigest, IncompleteFileOrFailedReadGivesNoDigest) {
  const size_t size = 200000;
  RangeFile file(size);
  RangeDigest digest;
  digest.Reset({{0, 100000, 0}, {100000, int64_t(size), 100000}}, file.Reader());
  file.Write(digest, 0, 0, 100000, 999);
  EXPECT_EQ(digest.Finish(), "");  // the second range never came
  RangeDigest failing;
  failing.Reset({{0, 100000, 0}, {100000, int64_t(size), 100000}}, [](int64_t, size_t, void*) { return false; });
  file.Write(failing, 1, 100000, int64_t(size), 999);
  file.Write(failing, 0, 0, 100000, 999);  // finishing the first range must read the second back
  EXPECT_EQ(failing.Finish(), "");
}

TEST(RangeRecord, WrittenAndReadBack) {
  RangeRecord record;
  record.url = "http://127.0.0.1:18300/files/0123456789abcdef0123456789abcdef/pkg.exe?t=a b";
  record.length = 26214401;
  record.ranges = {{0, 13107199, 4000000}, {13107200, 26214400, 26214401}};
  RangeRecord back;
  ASSERT_TRUE(RangeRecord::Parse(record.Format(), back));
  EXPECT_EQ(back.url, record.url);
  EXPECT_EQ(back.length, record.length);
  ASSERT_EQ(back.ranges.size(), 2u);
  EXPECT_EQ(back.ranges[0].next, 4000000);
  EXPECT_EQ(back.ranges[1].start, 13107200);
  EXPECT_EQ(back.ranges[1].next, 26214401);
}

TEST(RangeRecord, AnythingButAWholeConsistentRecordIsRefused) {
  RangeRecord record;
  record.url = "http://h/files/d/p.exe";
  record.length = 100;
  record.ranges = {{0, 49, 10}, {50, 99, 60}};
  const std::string good = record.Format();
  RangeRecord out;
  ASSERT_TRUE(RangeRecord::Parse(good, out));
  const std::string bad[] = {
      good.substr(0, good.size() - 1),                    // cut off inside the last line
      good.substr(0, good.rfind("range")),                // a range missing: length not covered
      "quelvox-ranges 2" + good.substr(good.find('\n')),  // another format
      "",
      "quelvox-ranges 1\nlength 100\nurl \nrange 0 99 0\n",                    // no address
      "quelvox-ranges 1\nlength 100\nurl x\nrange 0 49 10\nrange 40 99 60\n",  // overlapping
      "quelvox-ranges 1\nlength 100\nurl x\nrange 0 49 51\nrange 50 99 60\n",  // next past its range
      "quelvox-ranges 1\nlength 100\nurl x\nrange 0 49 -1\nrange 50 99 60\n",
      "quelvox-ranges 1\nlength 100\nurl x\nrange 0 49 10 7\nrange 50 99 60\n",
      "quelvox-ranges 1\nlength 99999999999999999999999\nurl x\nrange 0 99 0\n",
  };
  for (const std::string& text : bad) EXPECT_FALSE(RangeRecord::Parse(text, out)) << text;
}
