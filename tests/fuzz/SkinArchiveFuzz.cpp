// The skin archive: a crafted 7z header must neither fault nor make the
// reader allocate far beyond what a skin needs.
#include <cstdlib>

#include "ui/SkinArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto archive = SkinUI::SkinArchive::OpenMemory(data, size);
  if (!archive) return 0;
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < archive->Entries().size(); ++i) {
    const auto& entry = archive->Entries()[i];
    if (archive->Find(entry.name) < 0) abort();
    if (!archive->Extract(static_cast<int>(i), bytes)) abort();
  }
  return 0;
}
