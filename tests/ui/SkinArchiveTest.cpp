// The skin package: opening the real archive, case- and slash-insensitive lookup, skin files through the package.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TestPaths.h"
#include "ui/SkinArchive.h"
#include "ui/SkinXml.h"

using namespace SkinUI;

namespace {
// The packed skin under the build directory given by QV_BUILD_DIR, as a wide path.
std::wstring ArchivePath() { return TestPaths::WideOf(TestPaths::HostPath("QV_BUILD_DIR", "skin/skin.7z")); }
}  // namespace

// Opens the package once for the whole suite. The raw pointer stays null if opening fails, which
// is why each test asserts it first.
class SkinArchiveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { archive = SkinArchive::OpenFile(ArchivePath()).release(); }
  static void TearDownTestSuite() {
    delete archive;
    archive = nullptr;
  }
  static SkinArchive* archive;
};
SkinArchive* SkinArchiveTest::archive = nullptr;

TEST_F(SkinArchiveTest, OpensAndSkipsDirectories) {
  ASSERT_NE(archive, nullptr);
  // The count excludes directory entries.
  EXPECT_EQ(archive->Entries().size(), 129u);  // seven skins, 61 pictures at 1x and 2x
  size_t first = 0;
  for (const auto& e : archive->Entries()) {
    const std::string name(e.name.begin(), e.name.end());
    // The first block (the main skin and its first paint's pictures) is
    // unpacked on opening and kept whole, the large background too; the
    // other 96-DPI block and the 2x one wait until asked for.
    const bool twice = name.find("@2x.png") != std::string::npos;
    // Every @2x picture is in block 2, and every other entry is in block 0 or 1.
    if (twice) {
      EXPECT_EQ(e.block, 2u) << name;
    } else {
      EXPECT_LE(e.block, 1u) << name;
    }
    // Right after opening, only block-0 entries are unpacked, and each unpacked entry holds
    // exactly its full size in data.
    EXPECT_EQ(e.unpacked, e.block == 0) << name;
    if (e.unpacked) {
      EXPECT_EQ(e.size, e.data.size()) << name;
    }
    first += e.block == 0;
    // nameLength counts one more than the name's characters.
    EXPECT_EQ(e.nameLength, e.name.size() + 1);
  }
  EXPECT_EQ(first, 14u);
  for (const wchar_t* name : {L"mainWnd.xml", L"res/mainWnd/bg1.png", L"res/mainWnd/logo.png"})
    EXPECT_EQ(archive->Entries()[archive->Find(name)].block, 0u);
  EXPECT_EQ(archive->Entries()[archive->Find(L"res/mainWnd/bg2.png")].block, 1u);
}

// Uses its own package so that extracting and releasing here does not change what the fixture's
// tests see.
TEST(SkinArchiveBlocks, LaterBlockUnpacksOnDemandAndReleasedFilesComeBack) {
  auto arc = SkinArchive::OpenFile(ArchivePath());
  ASSERT_NE(arc, nullptr);
  const int big = arc->Find(L"res\\mainWnd\\bg1@2x.png"), otherBig = arc->Find(L"res/mainWnd/bg2@2x.png");
  const int otherSmall = arc->Find(L"res/common/closebtn1@2x.png"), small = arc->Find(L"res/mainWnd/bg1.png");
  ASSERT_GE(big, 0);
  ASSERT_GE(otherBig, 0);
  ASSERT_GE(otherSmall, 0);
  ASSERT_GE(small, 0);
  // This entry is above kKeptFileLimit, so unpacking its block does not keep it resident.
  EXPECT_GT(arc->Entries()[otherBig].size, SkinArchive::kKeptFileLimit);
  std::vector<uint8_t> first, again, low;
  // Extracting one 2x entry unpacks block 2 and keeps its small files at once.
  ASSERT_TRUE(arc->Extract(big, first));
  EXPECT_EQ(first.size(), arc->Entries()[big].size);
  EXPECT_TRUE(arc->Entries()[otherSmall].unpacked);  // the block's small files came out at once
  EXPECT_FALSE(arc->Entries()[otherBig].unpacked);   // a large one waits until asked for
  ASSERT_TRUE(arc->Extract(otherBig, again));
  EXPECT_EQ(again.size(), arc->Entries()[otherBig].size);

  ASSERT_TRUE(arc->Extract(small, low));
  // Release drops an entry's bytes and marks it not unpacked. A later Extract unpacks it again and
  // must give identical bytes.
  arc->Release(small);
  arc->Release(big);
  EXPECT_TRUE(arc->Entries()[big].data.empty());
  EXPECT_FALSE(arc->Entries()[big].unpacked);
  ASSERT_TRUE(arc->Extract(big, again));
  EXPECT_EQ(again, first);
  std::vector<uint8_t> lowAgain;
  ASSERT_TRUE(arc->Extract(small, lowAgain));
  EXPECT_EQ(lowAgain, low);
}

TEST_F(SkinArchiveTest, LookupIgnoresCaseAndSlashes) {
  ASSERT_NE(archive, nullptr);
  uint64_t size = 0;
  // Find returns the entry index or a negative value, and can also report the entry's size through
  // the optional pointer.
  int a = archive->Find(L"MainWnd.xml", &size);
  ASSERT_GE(a, 0);
  EXPECT_GT(size, 0u);
  EXPECT_EQ(archive->Find(L"MAINWND.XML"), a);
  EXPECT_EQ(archive->Find(L"mainwnd.xml"), a);
  int pic = archive->Find(L"res\\mainWnd\\bg1.png");
  ASSERT_GE(pic, 0);
  EXPECT_EQ(archive->Find(L"res/mainwnd/BG1.png"), pic);
  EXPECT_LT(archive->Find(L"res\\mainWnd\\bg1.pn"), 0);  // one character shorter
  EXPECT_LT(archive->Find(L"res/common/closebtnM_4.png"), 0);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(archive->Extract(pic, bytes));
  EXPECT_EQ(bytes.size(), archive->Entries()[pic].size);
  // A negative index is refused.
  EXPECT_FALSE(archive->Extract(-1, bytes));
}

TEST_F(SkinArchiveTest, SkinFilesLoadThroughThePackage) {
  ASSERT_NE(archive, nullptr);
  // Installs a second package as the current one, which CSkinXml::LoadFile reads from. It is reset
  // to null at the end so later tests do not depend on it.
  SkinArchive::SetCurrent(SkinArchive::OpenFile(ArchivePath()));
  for (const wchar_t* name : {L"MainWnd.xml", L"MessageBox1Wnd.xml", L"MessageBox2Wnd.xml", L"ExitTipWnd.xml",
                              L"NetworkTipWnd.xml", L"InstalledPathTipWnd.xml"}) {
    CSkinXml xml;
    EXPECT_TRUE(xml.LoadFile(name)) << std::string(xml.ErrorMessage().begin(), xml.ErrorMessage().end());
    EXPECT_STREQ(xml.Root().Name(), L"Window");
  }
  CSkinXml missing;
  EXPECT_FALSE(missing.LoadFile(L"NoSuchWnd.xml"));
  // The error text is compared character for character.
  EXPECT_EQ(missing.ErrorMessage(), L"Could not find ziped file");
  SkinArchive::SetCurrent(nullptr);
}

TEST(SkinArchiveBlocks, ResidentBytesAreReadInPlaceWhenABlockUnpacksAgain) {
  std::vector<uint8_t> bytes, copy;
  ASSERT_TRUE(ReadWholeFile(ArchivePath(), bytes));
  copy = bytes;
  // OpenResident reads the caller's buffer in place, so bytes must stay alive and unchanged while
  // resident is used. OpenMemory works from its own copy.
  auto resident = SkinArchive::OpenResident(bytes.data(), bytes.size());
  auto copied = SkinArchive::OpenMemory(copy.data(), copy.size());
  ASSERT_NE(resident, nullptr);
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(resident->OpenedFrom(bytes.data(), bytes.size()));
  // OpenedFrom matches the buffer by address and size, not by content.
  EXPECT_FALSE(resident->OpenedFrom(copy.data(), copy.size()));  // the same content elsewhere is another package
  EXPECT_FALSE(copied->OpenedFrom(copy.data(), copy.size()));    // OpenMemory reads its own copy
  const int bg = resident->Find(L"res/mainWnd/bg3.png");
  ASSERT_GE(bg, 0);
  std::vector<uint8_t> first, again, expected;
  ASSERT_TRUE(resident->Extract(bg, first));
  resident->Release(bg);
  ASSERT_TRUE(resident->Extract(bg, again));  // the block unpacks again from the bytes in place
  ASSERT_TRUE(copied->Extract(copied->Find(L"res/mainWnd/bg3.png"), expected));
  EXPECT_EQ(first, expected);
  EXPECT_EQ(again, expected);
}

TEST(SkinArchive, GarbageIsNoArchive) {
  // The bytes start with the archive signature but stop far too early, so no package is returned,
  // just as with a null buffer.
  const uint8_t junk[] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C, 0, 3, 1, 2, 3};
  EXPECT_EQ(SkinArchive::OpenMemory(junk, sizeof junk), nullptr);
  EXPECT_EQ(SkinArchive::OpenMemory(nullptr, 0), nullptr);
}
