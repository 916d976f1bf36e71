// Markup reader: grammar, entities, error texts, encodings and size limits.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "ui/SkinXml.h"

using SkinUI::CSkinXml;
using SkinUI::CSkinXmlNode;

TEST(SkinXml, ParsesTreeAttributesAndText) {
  CSkinXml xml;
  // The declaration and the comment before the root are skipped, and spaces around "=" are
  // allowed.
  ASSERT_TRUE(
      xml.Load(L"<?xml version=\"1.0\"?>\n<!-- c -->\n<Window size=\"600,400\" caption = \"0,0,0,35\">"
               L"<Font id=\"0\" name=\"a\"/><VerticalLayout name=\"v\">hello<Control/></VerticalLayout>"
               L"</Window>\n"));
  CSkinXmlNode root = xml.Root();
  ASSERT_TRUE(root.IsValid());
  EXPECT_STREQ(root.Name(), L"Window");
  // Attributes are indexed in the order they appear, so index 1 is caption.
  ASSERT_EQ(root.AttributeCount(), 2);
  EXPECT_STREQ(root.AttributeName(1), L"caption");
  EXPECT_STREQ(root.Attribute(L"size"), L"600,400");
  CSkinXmlNode font = root.FirstChild();
  EXPECT_STREQ(font.Name(), L"Font");
  EXPECT_STREQ(font.Attribute(L"name"), L"a");
  CSkinXmlNode v = font.NextSibling();
  EXPECT_STREQ(v.Name(), L"VerticalLayout");
  // Text directly inside an element is its Value, even when the element also has child elements.
  EXPECT_STREQ(v.Value(), L"hello");
  EXPECT_STREQ(v.FirstChild().Name(), L"Control");
  // The last child has no valid next sibling.
  EXPECT_FALSE(v.NextSibling().IsValid());
  EXPECT_STREQ(v.FirstChild().Parent().Name(), L"VerticalLayout");
}

TEST(SkinXml, EntitiesReplacedUnknownKept) {
  CSkinXml xml;
  ASSERT_TRUE(xml.Load(L"<a t=\"x &amp; y &lt;&gt;&quot;&apos; &nbsp; &\">1 &amp; 2</a>"));
  // The five standard entities are decoded, while an unknown one such as &nbsp; and a lone & are
  // kept as written.
  EXPECT_STREQ(xml.Root().Attribute(L"t"), L"x & y <>\"' &nbsp; &");
  EXPECT_STREQ(xml.Root().Value(), L"1 & 2");
}

TEST(SkinXml, ErrorTexts) {
  struct Case {
    const wchar_t* text;
    const wchar_t* message;
  } cases[] = {
      {L"<a x='1'/>", L"Expected attribute value"},
      {L"<a x\"1\"/>", L"Error while parsing attributes"},
      {L"<a x=\"1/>", L"Error while parsing attribute string"},
      {L"< a/>", L"Error parsing element name"},
      {L"<a x=\"1\" ?>", L"Error while parsing attributes"},
      {L"<a><b></c></a>", L"Unmatched closing tag"},
      {L"<a><b></b</a>", L"Unmatched closing tag"},
      {L"<a x=\"1\"/ >", L"Expected start-tag closing"},
  };
  // Every failed load leaves no valid root, and its error excerpt is at most 49 characters. The
  // first case shows that single-quoted values are refused.
  for (const Case& c : cases) {
    CSkinXml xml;
    EXPECT_FALSE(xml.Load(c.text)) << c.text;
    EXPECT_EQ(xml.ErrorMessage(), c.message) << c.text;
    EXPECT_FALSE(xml.Root().IsValid());
    EXPECT_LE(xml.ErrorLocation().size(), 49u);
  }
  CSkinXml xml;
  EXPECT_FALSE(xml.Load(L"<a><b></c></a>"));
  // The excerpt starts at the name in the mismatched closing tag.
  EXPECT_EQ(xml.ErrorLocation(), L"c></a>");
}

TEST(SkinXml, CommentEndsAtTheFirstArrow) {
  CSkinXml xml;
  // The comment closes at the "->" inside it, so the leftover " b -->" stands where the root's
  // start tag is expected.
  EXPECT_FALSE(xml.Load(L"<!-- a -> b --><a/>"));
  EXPECT_EQ(xml.ErrorMessage(), L"Expected start tag");
}

TEST(SkinXml, TextMayEndTheDocument) {
  CSkinXml xml;
  // A root that is never closed is accepted, and its trailing text becomes its Value.
  EXPECT_TRUE(xml.Load(L"<Window>abc"));
  EXPECT_STREQ(xml.Root().Value(), L"abc");
}

TEST(SkinXml, AtMost64AttributesVisible) {
  std::wstring text = L"<a";
  // Of the 70 attributes, only the first 64 are kept, and looking up a dropped one returns null.
  for (int i = 0; i < 70; ++i) text += L" k" + std::to_wstring(i) + L"=\"" + std::to_wstring(i) + L"\"";
  text += L"/>";
  CSkinXml xml;
  ASSERT_TRUE(xml.Load(text));
  EXPECT_EQ(xml.Root().AttributeCount(), 64);
  EXPECT_STREQ(xml.Root().Attribute(L"k63"), L"63");
  EXPECT_EQ(xml.Root().Attribute(L"k64"), nullptr);
}

TEST(SkinXml, Utf8WithAndWithoutMarkParseTheSame) {
  std::string body = "<Label text=\"\xE7\xAB\x8B\xE5\x8D\xB3\"/>";  // 立即
  std::string bom = "\xEF\xBB\xBF" + body;
  CSkinXml a, b;
  // With kUtf8 the byte-order mark is optional and skipped, so both loads give the same tree.
  ASSERT_TRUE(a.LoadBytes((const uint8_t*)body.data(), body.size(), CSkinXml::kUtf8));
  ASSERT_TRUE(b.LoadBytes((const uint8_t*)bom.data(), bom.size(), CSkinXml::kUtf8));
  EXPECT_STREQ(a.Root().Attribute(L"text"), L"\x7ACB\x5373");
  EXPECT_STREQ(b.Root().Attribute(L"text"), L"\x7ACB\x5373");
  EXPECT_STREQ(a.Root().Name(), L"Label");
}

TEST(SkinXml, Utf16NeedsAMarkAndSwapsBigEndian) {
  const uint8_t le[] = {0xFF, 0xFE, '<', 0, 'a', 0, '/', 0, '>', 0};
  const uint8_t be[] = {0xFE, 0xFF, 0, '<', 0, 'b', 0, '/', 0, '>'};
  const uint8_t none[] = {'<', 0, 'a', 0, '/', 0, '>', 0};
  CSkinXml x;
  // The UTF-16 mark FF FE reads little-endian and FE FF reads big-endian with the bytes swapped.
  // Without a mark the load fails.
  ASSERT_TRUE(x.LoadBytes(le, sizeof le, CSkinXml::kUtf16));
  EXPECT_STREQ(x.Root().Name(), L"a");
  ASSERT_TRUE(x.LoadBytes(be, sizeof be, CSkinXml::kUtf16));
  EXPECT_STREQ(x.Root().Name(), L"b");
  EXPECT_FALSE(x.LoadBytes(none, sizeof none, CSkinXml::kUtf16));
}

TEST(SkinXml, SizeLimits) {
  CSkinXml xml;
  // Zero bytes fails as empty.
  EXPECT_FALSE(xml.LoadBytes((const uint8_t*)"", 0, CSkinXml::kUtf8));
  EXPECT_EQ(xml.ErrorMessage(), L"File is empty");
  std::string big = "<a>";
  // Resizing to kMaxFileSize − 4 and adding the 4-byte "</a>" gives exactly the limit, 4194304
  // bytes, which loads. One more byte is refused.
  big.resize(CSkinXml::kMaxFileSize - 4, 'x');
  big += "</a>";
  ASSERT_EQ(big.size(), 4194304u);
  EXPECT_TRUE(xml.LoadBytes((const uint8_t*)big.data(), big.size(), CSkinXml::kUtf8));
  big.push_back(' ');
  EXPECT_FALSE(xml.LoadBytes((const uint8_t*)big.data(), big.size(), CSkinXml::kUtf8));
  EXPECT_EQ(xml.ErrorMessage(), L"File too large");
}

TEST(SkinXml, CutOffMarkupFailsWithTheRightText) {
  struct Case {
    const wchar_t* text;
    const wchar_t* message;
  } cases[] = {
      {L"<a", L"Expected start-tag closing"},
      {L"<a x", L"Error while parsing attributes"},
      {L"<a x=", L"Expected attribute value"},
      {L"<a x=\"", L"Error while parsing attribute string"},
      {L"<a x=\"&amp", L"Error while parsing attribute string"},
      {L"<a></a", L"Unmatched closing tag"},
      {L"<a></", L"Unmatched closing tag"},
      {L"<", L"Error parsing element name"},
      {L"<a><b/>", L"Expected end-tag start"},
  };
  // Each input is cut short inside a different construct and fails with its own text.
  for (const Case& c : cases) {
    CSkinXml xml;
    EXPECT_FALSE(xml.Load(c.text)) << c.text;
    EXPECT_EQ(xml.ErrorMessage(), c.message) << c.text;
    EXPECT_FALSE(xml.Root().IsValid()) << c.text;
  }
  // An unterminated comment or instruction just ends the document.
  for (const wchar_t* t : {L"<a/><!-- open", L"<a/><?pi"}) {
    CSkinXml xml;
    EXPECT_TRUE(xml.Load(t)) << t;
    EXPECT_STREQ(xml.Root().Name(), L"a");
  }
}

TEST(SkinXml, HugeValuesKeepTheirLengthAndErrorExcerptIsCut) {
  std::wstring value(1000000, L'v');
  CSkinXml xml;
  // A million-character attribute value and a million-character text are both kept at full length.
  ASSERT_TRUE(xml.Load(L"<a t=\"" + value + L"\">" + value + L"</a>"));
  EXPECT_EQ(std::wcslen(xml.Root().Attribute(L"t")), value.size());
  EXPECT_EQ(std::wcslen(xml.Root().Value()), value.size());
  EXPECT_FALSE(xml.Load(L"<a t=\"" + value));
  EXPECT_EQ(xml.ErrorMessage(), L"Error while parsing attribute string");
  // The failure excerpt is cut to 49 characters.
  EXPECT_EQ(xml.ErrorLocation(), std::wstring(49, L'v'));
}

TEST(SkinXml, NestingIsBoundedInsteadOfExhaustingTheStack) {
  // Builds depth nested <a> elements and closes them all.
  auto nested = [](int depth) {
    std::wstring t;
    for (int i = 0; i < depth; ++i) t += L"<a>";
    for (int i = 0; i < depth; ++i) t += L"</a>";
    return t;
  };
  CSkinXml xml;
  // Exactly kMaxDepth levels load, and walking FirstChild down finds that many.
  ASSERT_TRUE(xml.Load(nested(CSkinXml::kMaxDepth)));
  CSkinXmlNode n = xml.Root();
  int levels = 0;
  for (; n.IsValid(); n = n.FirstChild()) ++levels;
  EXPECT_EQ(levels, CSkinXml::kMaxDepth);
  // One level more fails the same way as a million levels, reporting the first element that is too
  // deep.
  for (int depth : {CSkinXml::kMaxDepth + 1, 1000000}) {
    EXPECT_FALSE(xml.Load(nested(depth))) << depth;
    EXPECT_EQ(xml.ErrorMessage(), L"Elements nested too deeply");
    EXPECT_EQ(xml.ErrorLocation().substr(0, 3), L"<a>");  // the first element too deep
    EXPECT_FALSE(xml.Root().IsValid());
  }
}

TEST(SkinXml, Utf8DecodingNeverReadsPastTheEnd) {
  // A lead byte at the very end, a broken sequence, and a lone continuation.
  const std::string cases[] = {"<a t=\"\xE7\xAB\"/>", "<a>\xE7", "<a t=\"\x80\xE7(\"/>"};
  for (const std::string& s : cases) {
    std::vector<uint8_t> bytes(s.begin(), s.end());  // exact size: the sanitizer sees any overread
    CSkinXml xml;
    ASSERT_TRUE(xml.LoadBytes(bytes.data(), bytes.size(), CSkinXml::kUtf8)) << s;
    EXPECT_STREQ(xml.Root().Name(), L"a");
  }
  CSkinXml xml;
  // An odd byte count in UTF-16 loses only the last byte.
  const uint8_t odd[] = {0xFF, 0xFE, '<', 0, 'a', 0, '/', 0, '>', 0, 'x'};  // stray last byte dropped
  ASSERT_TRUE(xml.LoadBytes(odd, sizeof odd, CSkinXml::kUtf16));
  EXPECT_STREQ(xml.Root().Name(), L"a");
}
