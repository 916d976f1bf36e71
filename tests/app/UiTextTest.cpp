// The window text tables, the language choice and the skins' text ids.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/InstallProgress.h"
#include "app/UiLanguage.h"
#include "app/UiText.h"
#include "support/TestPaths.h"
#include "ui/SkinText.h"

using namespace App;

namespace {

// The skins and the text fixture are both read below this folder, so every path built in this file
// starts from it.
std::string SourceDir() { return TestPaths::HostPath("QV_SOURCE_DIR", ".", QV_TEST_SOURCE_DIR); }

std::string ReadFile(const std::string& path) { return TestPaths::ReadUtf8Named(path); }

// UTF-8 to UTF-16 (the skins and fixtures are UTF-8, BMP only).
std::wstring Wide(const std::string& s) {
  std::wstring w;
  // Each lead byte picks the sequence length: below 0x80 one byte, top bits 110 two bytes,
  // anything else three; e.g. E6 AD A3 gives (6<<12)|(0x2D<<6)|0x23 = 0x6B63.
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    if (c < 0x80) {
      w += c;
      i += 1;
    } else if ((c >> 5) == 6) {
      w += static_cast<wchar_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else {
      w += static_cast<wchar_t>(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
      i += 3;
    }
  }
  return w;
}

// The fixture must hold exactly these six skin names as its keys, since the Chinese-table test
// asserts six entries and looks each skin up by this spelling.
const char* const kSkins[] = {"mainWnd.xml",        "exitTipWnd.xml",    "MessageBox1Wnd.xml",
                              "MessageBox2Wnd.xml", "NetworkTipWnd.xml", "InstalledPathTipWnd.xml"};

// The text attributes of a skin in document order.
std::vector<std::wstring> SkinTexts(const std::string& skin) {
  std::string xml = ReadFile(SourceDir() + "/skin/" + skin);
  EXPECT_FALSE(xml.empty()) << skin;
  std::vector<std::wstring> out;
  // The word boundary keeps attributes that merely end in "text", such as a "hottext", out of the
  // list; the captured value is taken raw, with no entity decoding.
  std::regex re("\\btext=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back(Wide((*it)[1]));
  return out;
}

// The default member initializer runs before the constructor body, so saved holds the language
// from before the switch, and the destructor puts it back when the block ends.
struct LanguageScope {
  UiLanguage saved = CurrentUiLanguage();
  explicit LanguageScope(UiLanguage l) { SetCurrentUiLanguage(l); }
  ~LanguageScope() { SetCurrentUiLanguage(saved); }
};

}  // namespace

// Both tables know the same ids, once each, and no text is empty.
TEST(UiText, TablesHoldTheSameIds) {
  std::set<std::wstring> ids[2];
  int i = 0;
  // Index 0 collects the Chinese ids and index 1 the English ones; a false insert result means the
  // same id appears twice in one table.
  for (UiTextTable t : {ChineseTexts(), EnglishTexts()}) {
    ASSERT_GT(t.count, 0u);
    for (size_t k = 0; k < t.count; ++k) {
      EXPECT_TRUE(ids[i].insert(t.entries[k].id).second) << "duplicate id";
      EXPECT_NE(std::wstring(t.entries[k].text), L"");
    }
    ++i;
  }
  EXPECT_EQ(ids[0], ids[1]);
}

// The skins name their texts by id; with the Chinese table they read exactly
// as the installer's original skins did, and every id has an English text.
TEST(UiText, ChineseTableGivesTheOriginalSkinTexts) {
  std::map<std::string, std::vector<std::wstring>> original;
  std::istringstream fixture(ReadFile(SourceDir() + "/tests/app/skin_texts_zh.tsv"));
  // Each fixture line is a skin name, a tab and that skin's text in document order; blank lines
  // and lines starting with '#' are skipped.
  for (std::string line; std::getline(fixture, line);) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    original[line.substr(0, tab)].push_back(Wide(line.substr(tab + 1)));
  }
  ASSERT_EQ(original.size(), 6u);
  // The lookup stays installed only for this test and is cleared at its end, because with no
  // lookup set, tokens resolve to themselves.
  SkinUI::SetTextLookup([](const std::wstring& id) { return FindUiText(UiLanguage::kChinese, id); });
  int ids = 0;
  for (const char* skin : kSkins) {
    std::vector<std::wstring> texts = SkinTexts(skin);
    ASSERT_EQ(texts.size(), original[skin].size()) << skin;
    for (size_t k = 0; k < texts.size(); ++k) {
      EXPECT_EQ(SkinUI::ResolveSkinText(texts[k]), original[skin][k]) << skin << " #" << k;
      if (texts[k].compare(0, 2, L"%[") == 0) {
        ++ids;
        // Strips the "%[" and the closing bracket: "%[yes]" has size 6, so substr(2, 3) gives
        // "yes".
        std::wstring id = texts[k].substr(2, texts[k].size() - 3);
        EXPECT_NE(FindUiText(UiLanguage::kEnglish, id), nullptr);
      }
    }
  }
  // A floor on the token count, so the test cannot pass when the skins hold no ids at all.
  EXPECT_GE(ids, 25);
  SkinUI::SetTextLookup(nullptr);
}

// The names the skins give picture-only controls for screen readers exist in
// both languages.
TEST(UiText, AccessibleNamesOfTheSkinsExistInBothTables) {
  int names = 0;
  for (const char* skin : kSkins) {
    std::string xml = ReadFile(SourceDir() + "/skin/" + skin);
    // Only ids made of ASCII letters are matched, and every match is counted toward the floor of
    // ten.
    std::regex re("\\baccname=\"%\\[([A-Za-z]+)\\]\"");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), re); it != std::sregex_iterator(); ++it) {
      std::wstring id = Wide((*it)[1]);
      EXPECT_NE(FindUiText(UiLanguage::kChinese, id), nullptr) << skin;
      EXPECT_NE(FindUiText(UiLanguage::kEnglish, id), nullptr) << skin;
      ++names;
    }
  }
  EXPECT_GE(names, 10);
}

// A value resolves only when it is exactly one known token; extra characters, an empty id, a
// bracket inside the id or an unknown id leave it unchanged, and LookupText falls back to its
// second argument when no lookup is set.
TEST(UiText, TokensResolveOnlyWhenWholeAndKnown) {
  SkinUI::SetTextLookup([](const std::wstring& id) { return FindUiText(UiLanguage::kEnglish, id); });
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"%[yes]", L"Yes"}, {L"%[noSuchId]", L"%[noSuchId]"}, {L"a%[yes]", L"a%[yes]"},   {L"%[yes] ", L"%[yes] "},
      {L"%[]", L"%[]"},    {L"%[y[es]", L"%[y[es]"},         {L"正在安装", L"正在安装"}, {L"", L""},
      {L"100%", L"100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(SkinUI::ResolveSkinText(c.in), c.out) << c.in;
  EXPECT_EQ(SkinUI::LookupText(L"no", L"x"), L"No");
  SkinUI::SetTextLookup(nullptr);
  EXPECT_EQ(SkinUI::ResolveSkinText(L"%[yes]"), L"%[yes]");
  EXPECT_EQ(SkinUI::LookupText(L"no", L"否"), L"否");
}

// The progress label formats of both languages hold exactly one number.
TEST(UiText, ProgressLabelInBothLanguages) {
  {
    LanguageScope zh(UiLanguage::kChinese);
    // The third argument picks the tail: 5 gives the first sentence and 61 the second, in both
    // languages.
    EXPECT_EQ(ProgressLabel(L"", 37, 5), L"正在安装中:37%，请稍候...");
    EXPECT_EQ(ProgressLabel(L"", 80, 61), L"正在安装中:80%，请耐心等待...");
  }
  {
    LanguageScope en(UiLanguage::kEnglish);
    EXPECT_EQ(ProgressLabel(L"", 37, 5), L"Installing: 37%, please wait...");
    EXPECT_EQ(ProgressLabel(L"", 80, 61), L"Installing: 80%, almost there...");
    // At 0 and 0 the label is the plain start text, and an id missing from the table reads as the
    // id itself.
    EXPECT_EQ(std::wstring(UiText(L"progressStart")), ProgressLabel(L"", 0, 0));
    EXPECT_EQ(std::wstring(UiText(L"unknownId")), L"unknownId");
  }
}

TEST(UiLanguage, ChineseForEveryChineseUiLanguageOnly) {
  const struct {
    unsigned langId;
    UiLanguage want;
  } cases[] = {
      {0x0804, UiLanguage::kChinese},  // zh-CN
      {0x0404, UiLanguage::kChinese},  // zh-TW
      {0x0C04, UiLanguage::kChinese},  // zh-HK
      {0x1004, UiLanguage::kChinese},  // zh-SG
      {0x7804, UiLanguage::kChinese},  // zh
      {0x0409, UiLanguage::kEnglish},  // en-US
      {0x0411, UiLanguage::kEnglish},  // ja-JP
      {0x0412, UiLanguage::kEnglish},  // ko-KR
      {0x0407, UiLanguage::kEnglish},  // de-DE
      {0x0000, UiLanguage::kEnglish},
  };
  // The five Chinese ids all share the primary language 0x04 (LANG_CHINESE); every other id, 0
  // included, maps to English.
  for (const auto& c : cases) EXPECT_EQ(LanguageForLangId(c.langId), c.want) << std::hex << c.langId;
}

TEST(UiLanguage, SwitchValues) {
  const struct {
    const wchar_t* value;
    bool ok;
    UiLanguage want;
  } cases[] = {
      {L"zh", true, UiLanguage::kChinese},     {L"ZH", true, UiLanguage::kChinese},
      {L"en", true, UiLanguage::kEnglish},     {L"En", true, UiLanguage::kEnglish},
      {L"", false, UiLanguage::kChinese},      {L"fr", false, UiLanguage::kChinese},
      {L"zh-CN", false, UiLanguage::kChinese}, {L"english", false, UiLanguage::kChinese},
  };
  for (const auto& c : cases) {
    // Set to Chinese before each call, so the refused values, which expect Chinese, show that a
    // failed parse leaves the output untouched.
    UiLanguage l = UiLanguage::kChinese;
    EXPECT_EQ(ParseLanguageName(c.value, &l), c.ok) << c.value;
    EXPECT_EQ(l, c.want) << c.value;
  }
}

TEST(UiLanguage, FontFaces) {
  // The predicate answers whether a face is installed: with none, English falls back to Tahoma.
  auto none = [](const std::wstring&) { return false; };
  auto all = [](const std::wstring&) { return true; };
  EXPECT_EQ(UiFontFace(UiLanguage::kChinese, all), L"微软雅黑");
  EXPECT_EQ(UiFontFace(UiLanguage::kEnglish, all), L"Segoe UI");
  EXPECT_EQ(UiFontFace(UiLanguage::kEnglish, none), L"Tahoma");
}
