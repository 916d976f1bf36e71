/*
 * Parses skin markup into a flat element table over a single wide-character buffer. The text is
 * copied into text_ and parsed in place: entities are decoded, and names and values are ended by
 * zeros written into the buffer. Each element stores offsets into that buffer plus parent,
 * first-child and next-sibling indices. Element 0 is the placeholder parent of top-level elements,
 * so Root is index 1. Nodes are handles made of a document pointer and an index. Files come from
 * the current package or the resource folder and are decoded to wide text before Load parses them.
 */
#include "ui/SkinXml.h"

#include <cstring>
#include <cwchar>

#include "ui/AttrSyntax.h"
#include "ui/SkinArchive.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace SkinUI {

// ---- nodes -----------------------------------------------------------------

CSkinXmlNode CSkinXmlNode::Parent() const {
  // A node with no document yields an empty node; otherwise the stored link index is wrapped as it
  // is.
  return doc_ ? CSkinXmlNode(doc_, doc_->elements_[pos_].parent) : CSkinXmlNode();
}
CSkinXmlNode CSkinXmlNode::FirstChild() const {
  return doc_ ? CSkinXmlNode(doc_, doc_->elements_[pos_].child) : CSkinXmlNode();
}
CSkinXmlNode CSkinXmlNode::NextSibling() const {
  return doc_ ? CSkinXmlNode(doc_, doc_->elements_[pos_].next) : CSkinXmlNode();
}
const wchar_t* CSkinXmlNode::Name() const { return doc_ ? &doc_->text_[doc_->elements_[pos_].name] : nullptr; }
const wchar_t* CSkinXmlNode::Value() const { return doc_ ? &doc_->text_[doc_->elements_[pos_].value] : nullptr; }
int CSkinXmlNode::AttributeCount() const {
  if (!doc_) return 0;
  int n = (int)doc_->elements_[pos_].attrs.size();
  // At most kMaxAttributes attributes are visible. Any beyond that are parsed but hidden from
  // every accessor here.
  return n > CSkinXml::kMaxAttributes ? CSkinXml::kMaxAttributes : n;
}
const wchar_t* CSkinXmlNode::AttributeName(int i) const {
  if (i < 0 || i >= AttributeCount()) return nullptr;
  return &doc_->text_[doc_->elements_[pos_].attrs[i].first];
}
const wchar_t* CSkinXmlNode::AttributeValue(int i) const {
  if (i < 0 || i >= AttributeCount()) return nullptr;
  return &doc_->text_[doc_->elements_[pos_].attrs[i].second];
}
const wchar_t* CSkinXmlNode::Attribute(const wchar_t* name) const {
  int n = AttributeCount();
  for (int i = 0; i < n; ++i)
    if (std::wcscmp(AttributeName(i), name) == 0) return AttributeValue(i);
  return nullptr;
}

// ---- document --------------------------------------------------------------

CSkinXmlNode CSkinXml::Root() const { return elements_.size() > 1 ? CSkinXmlNode(this, 1) : CSkinXmlNode(); }

void CSkinXml::Release() {
  text_.clear();
  elements_.clear();
}

// Keeps at most 99 characters of the message and up to 49 characters of text starting at `at`,
// stopping at a written zero. Passing (size_t)-1 leaves the location empty.
bool CSkinXml::Fail(const wchar_t* message, size_t at) {
  errorMessage_.assign(message, std::wcslen(message) > 99 ? 99 : std::wcslen(message));
  errorLocation_.clear();
  if (at < text_.size()) {
    for (size_t i = at; i < text_.size() && text_[i] && errorLocation_.size() < 49; ++i)
      errorLocation_.push_back(text_[i]);
  }
  return false;
}

bool CSkinXml::Load(const std::wstring& text) {
  Release();
  errorMessage_.clear();
  errorLocation_.clear();
  // The trailing zero lets every scan stop at 0. The parsers also peek at text_[p + 1], which on
  // the last real character is this zero.
  text_.assign(text.begin(), text.end());
  text_.push_back(0);
  elements_.reserve(500);
  // Slot 0 is the placeholder parent of top-level elements.
  elements_.resize(1);
  size_t p = 0;
  if (!ParseNodes(p, 0, 0)) {
    // After a failed parse no elements remain; only the error message and location are kept.
    std::wstring msg = errorMessage_, loc = errorLocation_;
    Release();
    errorMessage_ = msg;
    errorLocation_ = loc;
    return false;
  }
  return true;
}

namespace {

// Decodes UTF-8. The lead byte gives the number of continuation bytes and its own payload bits. A
// bad lead byte, a truncated sequence or a bad continuation byte becomes U+FFFD, and decoding
// resumes at the next byte.
std::wstring Utf8ToWide(const uint8_t* s, size_t n) {
  std::wstring out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    uint32_t c = s[i];
    int extra = 0;
    if (c < 0x80)
      extra = 0;
    else if ((c & 0xE0) == 0xC0) {
      c &= 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      c &= 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      c &= 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // i + extra < n ensures every continuation byte lies inside the buffer before any of them is
    // read.
    bool ok = i + extra < n;
    for (int k = 1; ok && k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80)
        ok = false;
      else
        c = (c << 6) | (s[i + k] & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    i += extra + 1;
    // Where wchar_t is 16 bits, code points above U+FFFF become a surrogate pair. For U+1F600:
    // 0xF600 remains after subtracting 0x10000, giving the high unit 0xD83D and the low unit
    // 0xDE00.
    if (sizeof(wchar_t) == 2 && c >= 0x10000) {
      c -= 0x10000;
      out.push_back((wchar_t)(0xD800 + (c >> 10)));
      out.push_back((wchar_t)(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back((wchar_t)c);
    }
  }
  return out;
}

}  // namespace

bool CSkinXml::LoadBytes(const uint8_t* data, size_t size, int encoding) {
  // An empty or oversized input fails before decoding, with no text position.
  if (size == 0) return Fail(L"File is empty", (size_t)-1);
  if (size > kMaxFileSize) return Fail(L"File too large", (size_t)-1);
  std::wstring text;
  if (encoding == kUtf8) {
    // A leading UTF-8 byte-order mark is dropped.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
      data += 3;
      size -= 3;
    }
    text = Utf8ToWide(data, size);
  } else if (encoding == kUtf16) {
    // UTF-16 input must begin with a byte-order mark, FF FE or FE FF. The mark picks the byte
    // order, the mark itself is skipped, and an odd trailing byte is ignored.
    if (size < 2 || !((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
      return Fail(L"File is not unicode", (size_t)-1);
    bool swap = data[0] == 0xFE;
    for (size_t i = 2; i + 1 < size; i += 2)
      text.push_back(swap ? (wchar_t)((data[i] << 8) | data[i + 1]) : (wchar_t)(data[i] | (data[i + 1] << 8)));
  } else {
#ifdef _WIN32
    // Any other encoding goes through the system ANSI code page. The first call measures the
    // output, the second fills it.
    int n = MultiByteToWideChar(CP_ACP, 0, (const char*)data, (int)size, nullptr, 0);
    text.resize(n);
    if (n) MultiByteToWideChar(CP_ACP, 0, (const char*)data, (int)size, &text[0], n);
#else
    for (size_t i = 0; i < size; ++i) text.push_back((wchar_t)data[i]);
#endif
  }
  return Load(text);
}

bool CSkinXml::LoadFile(const std::wstring& name, int encoding) {
  Release();
  errorMessage_.clear();
  errorLocation_.clear();
  std::vector<uint8_t> bytes;
  SkinArchive* arc = SkinArchive::Current();
  // Without a current package the name is read relative to ResourcePath. With a package the file
  // must be in it, and its stored size is checked before it is unpacked.
  if (!arc) {
    if (!ReadWholeFile(SkinArchive::ResourcePath() + name, bytes)) return Fail(L"Error opening file", (size_t)-1);
  } else {
    uint64_t size = 0;
    int idx = arc->Find(name, &size);
    if (idx < 0) return Fail(L"Could not find ziped file", (size_t)-1);
    if (size > kMaxFileSize) return Fail(L"File too large", (size_t)-1);
    if (!arc->Extract(idx, bytes)) return Fail(L"Could not unzip file", (size_t)-1);
  }
  return LoadBytes(bytes.data(), bytes.size(), encoding);
}

int CSkinXml::NewElement() {
  // Capacity grows by half plus 500, so a large document is not reallocated for each new element.
  if (elements_.size() == elements_.capacity()) elements_.reserve(elements_.size() + elements_.size() / 2 + 500);
  elements_.emplace_back();
  return (int)elements_.size() - 1;
}

// Every character up to code 32, control characters included, counts as whitespace.
void CSkinXml::SkipWhitespace(size_t& p) const {
  while (text_[p] != 0 && text_[p] <= 32) ++p;
}

// Identifiers consist only of ASCII letters, digits, '_' and ':'.
void CSkinXml::SkipIdentifier(size_t& p) const {
  for (;;) {
    wchar_t c = text_[p];
    bool ok =
        (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L':';
    if (!ok) break;
    ++p;
  }
}

// Decodes in place: `out` never passes `p`, because each entity writes one character for several
// read. Only the five named entities are decoded; any other '&' is copied as it is.
bool CSkinXml::ParseData(size_t& p, size_t& out, wchar_t end) {
  while (text_[p] != 0 && text_[p] != end) {
    if (text_[p] == L'&') {
      static const struct {
        const wchar_t* name;
        wchar_t ch;
      } kEntities[] = {{L"&amp;", L'&'}, {L"&lt;", L'<'}, {L"&gt;", L'>'}, {L"&quot;", L'"'}, {L"&apos;", L'\''}};
      bool done = false;
      for (const auto& e : kEntities) {
        size_t len = std::wcslen(e.name);
        if (std::wcsncmp(&text_[p], e.name, len) == 0) {
          text_[out++] = e.ch;
          p += len;
          done = true;
          break;
        }
      }
      if (done) continue;
    }
    text_[out++] = text_[p++];
  }
  // The terminator is written after the loop so it never overwrites unread text.
  bool found = text_[p] == end;
  // When out == p, nothing is written, because text_[p] is then the delimiter that the caller
  // still checks.
  if (out < p) text_[out] = 0;
  return found;
}

// Parses the siblings under `parent` until a closing tag or the end of the text. prev links each
// new element to the one before it, and the first element becomes the parent's child.
bool CSkinXml::ParseNodes(size_t& p, int parent, int depth) {
  int prev = 0;
  for (;;) {
    SkipWhitespace(p);
    if (text_[p] == 0) {
      // Reaching the end of the text is success only at top level; inside an element it means the
      // closing tag is missing.
      if (parent == 0) return true;
      return Fail(L"Expected end-tag start", p);
    }
    if (text_[p] != L'<') return Fail(L"Expected start tag", p);
    if (text_[p + 1] == L'/') {
      if (parent == 0) return Fail(L"Unmatched closing tag", p);
      return true;  // the caller reads the closing tag
    }
    size_t tagStart = p;
    ++p;
    // '<?' runs to '?>' and '<!' runs to the next '->'. Both are skipped without creating an
    // element.
    if (text_[p] == L'?' || text_[p] == L'!') {
      wchar_t stop = text_[p] == L'?' ? L'?' : L'-';
      while (text_[p] != 0 && !(text_[p] == stop && text_[p + 1] == L'>')) ++p;
      if (text_[p] != 0) p += 2;
      continue;
    }
    // The depth counted here covers this parse only; CSkinBuilder applies the same kMaxDepth
    // across included files.
    if (depth >= kMaxDepth) return Fail(L"Elements nested too deeply", tagStart);
    int el = NewElement();
    elements_[el].parent = parent;
    if (prev)
      elements_[prev].next = el;
    else if (parent)
      elements_[parent].child = el;
    prev = el;

    size_t nameStart = p;
    SkipIdentifier(p);
    if (p == nameStart) return Fail(L"Error parsing element name", p);
    size_t nameEnd = p;
    elements_[el].name = nameStart;
    // Attributes.
    SkipWhitespace(p);
    while (text_[p] != 0 && text_[p] != L'>' && text_[p] != L'/') {
      size_t aName = p;
      SkipIdentifier(p);
      size_t aNameEnd = p;
      SkipWhitespace(p);
      // Each attribute needs an identifier, '=' and a double-quoted value.
      if (text_[p] != L'=' || aNameEnd == aName) return Fail(L"Error while parsing attributes", p);
      ++p;
      SkipWhitespace(p);
      if (text_[p] != L'"') return Fail(L"Expected attribute value", p);
      ++p;
      size_t vStart = p, out = p;
      if (!ParseData(p, out, L'"')) return Fail(L"Error while parsing attribute string", vStart);
      text_[out] = 0;
      ++p;  // closing quote
      // The attribute name is ended only after its value is read, because the character after the
      // name may be the '=' checked above.
      text_[aNameEnd] = 0;
      elements_[el].attrs.emplace_back(aName, vStart);
      SkipWhitespace(p);
    }
    // The name can be terminated only now: the character after it may
    // have been whitespace that separated the first attribute.
    wchar_t afterName = text_[nameEnd];
    // A self-closing element gets an empty value: its value offset points at the zero that now
    // ends its name.
    if (text_[p] == L'/' && text_[p + 1] == L'>') {
      text_[nameEnd] = 0;
      elements_[el].value = nameEnd;  // empty text
      p += 2;
      continue;
    }
    if (text_[p] != L'>') return Fail(L"Expected start-tag closing", p);
    bool nameTouchesClose = (nameEnd == p);
    ++p;
    // Element text up to the next '<'.
    size_t vStart = p, out = p;
    ParseData(p, out, L'<');
    size_t valueEnd = out;
    // The name is zeroed only when '>' or whitespace follows it, since neither character is read
    // again.
    if (nameTouchesClose || afterName <= 32) text_[nameEnd] = 0;
    // Text that runs to the end returns true from here. An enclosing call then fails at its '</'
    // check, so only an unclosed top-level element is accepted.
    if (text_[p] == 0) {
      if (valueEnd < text_.size()) text_[valueEnd] = 0;
      elements_[el].value = vStart;
      return true;  // text ended the document
    }
    if (text_[p] != L'<') return Fail(L"Expected end-tag start", p);
    elements_[el].value = vStart;
    // The recursive call parses the children and returns at this element's '</'. Text after the
    // last child is not part of the value.
    if (text_[p + 1] != L'/') {
      if (!ParseNodes(p, el, depth + 1)) return false;
    }
    // Now at "</".
    if (text_[p] != L'<' || text_[p + 1] != L'/') return Fail(L"Expected end-tag start", p);
    p += 2;
    // The value is ended only after the children are parsed, because writing a zero at valueEnd
    // earlier could overwrite the '<' of the first child.
    text_[valueEnd] = 0;  // valueEnd is at most the '<' just passed
    SkipWhitespace(p);
    size_t closeStart = p;
    SkipIdentifier(p);
    size_t closeLen = p - closeStart;
    size_t nameLen = nameEnd - nameStart;
    // The closing name must equal the opening name exactly, case included. The comparison uses the
    // stored length because the opening name may not yet be ended by a zero.
    if (closeLen != nameLen || std::wcsncmp(&text_[closeStart], &text_[nameStart], nameLen) != 0)
      return Fail(L"Unmatched closing tag", closeStart);
    SkipWhitespace(p);
    if (text_[p] != L'>') return Fail(L"Unmatched closing tag", closeStart);
    ++p;
  }
}

}  // namespace SkinUI
