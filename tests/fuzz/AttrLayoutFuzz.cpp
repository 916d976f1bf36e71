// Attribute values, image descriptors and the layout arithmetic they feed:
// hostile numbers must neither fault nor make the toolkit allocate or loop
// without bound.
#include <cstdlib>
#include <memory>
#include <vector>

#include "tests/fuzz/FuzzInput.h"
#include "ui/AttrSyntax.h"
#include "ui/ImageDescriptor.h"
#include "ui/LayoutMath.h"

using namespace SkinUI;

namespace {
constexpr size_t kMaxPieces = 8 + 65536;

struct Item : LayoutItem {
  int fixedW = 0, fixedH = 0, minW = 0, minH = 0, maxW = 0, maxH = 0;
  UiRect padding;
  UiSize estimate;
  int GetFixedWidth() const override { return fixedW; }
  int GetFixedHeight() const override { return fixedH; }
  int GetMinWidth() const override { return minW; }
  int GetMinHeight() const override { return minH; }
  int GetMaxWidth() const override { return maxW; }
  int GetMaxHeight() const override { return maxH; }
  UiRect GetPadding() const override { return padding; }
  UiSize EstimateSize(UiSize) override { return estimate; }
};

// The toolkit reads every number of a layout through the attribute syntax,
// so the layout's inputs are taken the same way.
int Number(FuzzInput& in) {
  std::wstring text = in.WidePiece(24);
  return static_cast<int>(ParseLong(text.c_str()));
}
UiRect Rect(FuzzInput& in) {
  std::wstring text = in.WidePiece(64);
  return ParseRect(text.c_str());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in(data, size);
  const uint8_t mode = in.Byte();

  // The attribute syntax on one value.
  std::wstring value = in.WidePiece(256);
  long list[4];
  ParseIntList(value.c_str(), list, 4);
  ParseSize(value.c_str());
  ParseColor(value.c_str());
  ParseBool(value.c_str());
  ParseBoolNotFalse(value.c_str());
  EqualsNoCase(value.c_str(), L"Name");

  // An image descriptor and the pieces it is drawn in.
  ImageDescriptor image = ParseImageDescriptor(in.WidePiece(512));
  UiRect control = Rect(in);
  UiRect dest = ImageDestination(control, image.dest);
  std::vector<ImagePiece> pieces =
      NinePartPieces(dest, image.source, image.corner, image.hole, (mode & 1) != 0, (mode & 2) != 0);
  // Tiling a tiny source over a huge control must not produce pieces
  // without bound.
  if (pieces.size() > kMaxPieces) abort();
  for (const ImagePiece& p : pieces)
    if (p.dst.Empty() || p.src.Empty()) abort();

  // A box of children.
  UiRect rc = Rect(in);
  const int padding = Number(in);
  const int count = in.Byte() % 12;
  std::vector<std::unique_ptr<Item>> owned;
  std::vector<LayoutItem*> items;
  for (int i = 0; i < count; ++i) {
    auto item = std::make_unique<Item>();
    item->fixedW = Number(in);
    item->fixedH = Number(in);
    item->minW = Number(in);
    item->minH = Number(in);
    item->maxW = Number(in);
    item->maxH = Number(in);
    item->padding = Rect(in);
    item->estimate.cx = Number(in);
    item->estimate.cy = Number(in);
    items.push_back(item.get());
    owned.push_back(std::move(item));
  }
  const auto align = static_cast<ChildAlign>((mode >> 2) % 3);
  std::vector<UiRect> v = LayoutVertical(items, rc, padding, align);
  std::vector<UiRect> h = LayoutHorizontal(items, rc, padding, align);
  if (v.size() != items.size() || h.size() != items.size()) abort();
  if (!items.empty()) LayoutTabChild(items[0], rc);
  return 0;
}
