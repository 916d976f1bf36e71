// Skin markup in any of its three encodings: the reader must refuse or
// accept it without faults, and the tree it accepts must be walkable.
#include <cstdlib>
#include <cwchar>

#include "tests/fuzz/FuzzInput.h"
#include "ui/SkinXml.h"

using SkinUI::CSkinXml;
using SkinUI::CSkinXmlNode;

namespace {
size_t Walk(const CSkinXmlNode& node, int depth) {
  if (depth > CSkinXml::kMaxDepth + 1) abort();
  size_t count = 1;
  (void)std::wcslen(node.Name());
  (void)std::wcslen(node.Value());
  const int attrs = node.AttributeCount();
  if (attrs < 0 || attrs > CSkinXml::kMaxAttributes) abort();
  for (int i = 0; i < attrs; ++i) {
    const wchar_t* name = node.AttributeName(i);
    if (node.Attribute(name) == nullptr) abort();
    (void)std::wcslen(node.AttributeValue(i));
  }
  for (CSkinXmlNode child = node.FirstChild(); child.IsValid(); child = child.NextSibling()) {
    if (child.Parent().Name() != node.Name()) abort();
    count += Walk(child, depth + 1);
  }
  return count;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const int encoding = in.Byte() % 3;
  CSkinXml xml;
  if (xml.LoadBytes(in.Here(), in.Remaining(), encoding)) {
    CSkinXmlNode root = xml.Root();
    if (root.IsValid()) Walk(root, 0);
  } else {
    (void)std::wcslen(xml.ErrorMessage().c_str());
  }
  return 0;
}
