/*
 * Builds a control tree from skin markup. Create loads the markup, hands the root's Font, Image
 * and Default children and a Window root's attributes to the manager, then calls Parse. Parse
 * walks the sibling elements. It creates each control by name (built-in first, then the callback),
 * builds the control's children, attaches it to the parent, and sets its attributes. Each Include
 * element is expanded by a fresh CSkinBuilder that carries the nesting count and the current
 * depth, so both limits hold across files.
 */
#include "ui/SkinBuilder.h"

#include "ui/AttrSyntax.h"
#include "ui/ButtonUI.h"
#include "ui/ContainerUI.h"
#include "ui/ControlManagerUI.h"
#include "ui/EditUI.h"
#include "ui/HorizontalLayoutUI.h"
#include "ui/LabelUI.h"
#include "ui/OptionUI.h"
#include "ui/ProgressUI.h"
#include "ui/TabLayoutUI.h"
#include "ui/VerticalLayoutUI.h"
#include "utils/StartTrace.h"

namespace SkinUI {

// Names are tested in order and compared without regard to case. A name that matches none, such as
// "ListBox", gives nullptr so that Parse can ask the callback instead.
CControlUI* CSkinBuilder::CreateBuiltinControl(const wchar_t* name) {
  if (EqualsNoCase(name, L"Control")) return new CControlUI();
  if (EqualsNoCase(name, L"Container")) return new CContainerUI();
  if (EqualsNoCase(name, L"VerticalLayout")) return new CVerticalLayoutUI();
  if (EqualsNoCase(name, L"HorizontalLayout")) return new CHorizontalLayoutUI();
  if (EqualsNoCase(name, L"TabLayout")) return new CTabLayoutUI();
  if (EqualsNoCase(name, L"Label")) return new CLabelUI();
  if (EqualsNoCase(name, L"Button")) return new CButtonUI();
  if (EqualsNoCase(name, L"Option")) return new COptionUI();
  if (EqualsNoCase(name, L"CheckBox")) return new CCheckBoxUI();
  if (EqualsNoCase(name, L"Edit")) return new CEditUI();
  if (EqualsNoCase(name, L"Progress")) return new CProgressUI();
  return nullptr;
}

CControlUI* CSkinBuilder::Create(const std::wstring& skin, IDialogBuilderCallback* callback, CControlManagerUI* manager,
                                 CControlUI* parent) {
  m_pCallback = callback;
  // Text whose first character is '<' is parsed as markup directly. Anything else, the empty
  // string included, is taken as a file name and read from the current package or the resource
  // folder.
  bool ok = (!skin.empty() && skin[0] == L'<') ? m_xml.Load(skin) : m_xml.LoadFile(skin);
  if (!ok) return nullptr;
  CSkinXmlNode root = m_xml.Root();
  if (!root.IsValid()) return nullptr;
  Utils::StartMark("skin markup");

  // Font, Image and Default are read only as direct children of the root. Parse skips these
  // elements wherever they appear, so nested ones are ignored.
  if (manager) {
    for (CSkinXmlNode n = root.FirstChild(); n.IsValid(); n = n.NextSibling()) {
      const wchar_t* cls = n.Name();
      if (EqualsNoCase(cls, L"Font")) {
        // A Font is registered only when it has a non-negative id and a name attribute; the size
        // falls back to 12. Attribute names here are compared with case, unlike element names.
        int id = -1, size = 12;
        std::wstring face;
        bool bold = false, underline = false, italic = false, isDefault = false, shared = false, hasName = false;
        for (int i = 0; i < n.AttributeCount(); ++i) {
          std::wstring an = n.AttributeName(i);
          const wchar_t* v = n.AttributeValue(i);
          if (an == L"id")
            id = (int)ParseLong(v);
          else if (an == L"name") {
            face = v;
            hasName = true;
          } else if (an == L"size")
            size = (int)ParseLong(v);
          else if (an == L"bold")
            bold = ParseBool(v);
          else if (an == L"underline")
            underline = ParseBool(v);
          else if (an == L"italic")
            italic = ParseBool(v);
          else if (an == L"default")
            isDefault = ParseBool(v);
          else if (an == L"shared")
            shared = ParseBool(v);
        }
        if (id >= 0 && hasName) manager->AddFont(id, face, size, bold, underline, italic, isDefault, shared);
      } else if (EqualsNoCase(cls, L"Image")) {
        const wchar_t* name = n.Attribute(L"name");
        const wchar_t* type = n.Attribute(L"restype");
        const wchar_t* mask = n.Attribute(L"mask");
        // The image is requested here so the manager loads it ahead of use. restype is optional,
        // and a missing mask is passed as 0.
        if (name) manager->GetImage(name, type ? type : L"", mask ? ParseColor(mask) : 0);
      } else if (EqualsNoCase(cls, L"Default")) {
        const wchar_t* name = n.Attribute(L"name");
        const wchar_t* value = n.Attribute(L"value");
        if (name && value) manager->AddDefaultAttributeList(name, value);
      }
    }
    // Every attribute of a Window root goes to the manager, whether or not a paint window exists.
    if (EqualsNoCase(root.Name(), L"Window") && manager->GetPaintWindow() != nullptr) {
      for (int i = 0; i < root.AttributeCount(); ++i)
        manager->SetWindowAttribute(root.AttributeName(i), root.AttributeValue(i));
    } else if (EqualsNoCase(root.Name(), L"Window") && !manager->GetPaintWindow()) {
      // Off-screen use: the window attributes still describe the size.
      for (int i = 0; i < root.AttributeCount(); ++i)
        manager->SetWindowAttribute(root.AttributeName(i), root.AttributeValue(i));
    }
  }
  Utils::StartMark("fonts and window attributes");
  // Under a Window root the controls start at its first child; any other root is itself the first
  // control. Its siblings are walked too, and the first control made is returned.
  CSkinXmlNode first = EqualsNoCase(root.Name(), L"Window") ? root.FirstChild() : root;
  return Parse(first, parent, manager, m_baseDepth);
}

CControlUI* CSkinBuilder::Parse(const CSkinXmlNode& first, CControlUI* parent, CControlManagerUI* manager, int depth) {
  CControlUI* result = nullptr;
  // Included files add to the tree's depth; the same bound as the reader's
  // keeps the recursive layout and paint passes within the stack.
  if (depth >= CSkinXml::kMaxDepth) return nullptr;
  for (CSkinXmlNode node = first; node.IsValid(); node = node.NextSibling()) {
    const wchar_t* cls = node.Name();
    if (EqualsNoCase(cls, L"Font") || EqualsNoCase(cls, L"Image") || EqualsNoCase(cls, L"Default") ||
        EqualsNoCase(cls, L"MultiLanguage"))
      continue;
    if (EqualsNoCase(cls, L"Include")) {
      const wchar_t* src = node.Attribute(L"source");
      const wchar_t* cnt = node.Attribute(L"count");
      // count defaults to 1, and a zero or negative count makes no copies. Each copy is a separate
      // build of the file, and all copies are added to the same parent.
      int count = cnt ? (int)ParseLong(cnt) : 1;
      // An Include without a source, or one nested past kMaxIncludeNesting, is dropped as if it
      // were absent.
      if (!src || m_includeNesting >= kMaxIncludeNesting) continue;
      for (int i = 0; i < count; ++i) {
        CSkinBuilder sub;
        sub.m_includeNesting = m_includeNesting + 1;
        // The sub-builder starts at the current depth, so the kMaxDepth check counts controls from
        // every enclosing file.
        sub.m_baseDepth = depth;
        CControlUI* c = sub.Create(src, m_pCallback, manager, parent);
        // An Include supplies the result only when no earlier sibling has produced one, and then
        // only its first copy counts.
        if (!result) result = c;
      }
      continue;
    }
    CControlUI* control = CreateBuiltinControl(cls);
    if (!control && m_pCallback) control = m_pCallback->MakeCustomControl(cls);
    if (!control) continue;  // unknown element: skipped with its children

    // The children are built and added before this control joins its parent, so the whole subtree
    // exists by the time Add runs.
    if (node.FirstChild().IsValid()) Parse(node.FirstChild(), control, manager, depth + 1);

    if (parent) {
      IContainerUI* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
      const wchar_t* cover = node.Attribute(L"cover");
      bool added = false;
      // cover="true" (exactly, in lower case) keeps the control out of the container. The control
      // is then deleted, as it is when the parent is not a container or refuses it.
      if (container && !(cover && std::wstring(cover) == L"true")) added = container->Add(control);
      if (!added) {
        control->Delete();
        continue;
      }
    }
    if (manager) {
      // The manager is attached only for the attribute pass and detached afterwards. Defaults for
      // the control's class are applied first, so the element's own attributes, set next, override
      // them.
      control->SetManager(manager, nullptr, false);
      const std::wstring* defaults = manager->GetDefaultAttributeList(control->GetClass());
      if (defaults) control->ApplyAttributeList(*defaults);
    }
    for (int i = 0; i < node.AttributeCount(); ++i)
      control->SetAttribute(node.AttributeName(i), node.AttributeValue(i));
    if (manager) control->SetManager(nullptr, nullptr, false);
    if (!result) result = control;
  }
  return result;
}

}  // namespace SkinUI
