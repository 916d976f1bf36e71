// Keeps libraries loaded by name out of the program's own folder.
#pragma once
#include <cstddef>

namespace App {
// System folder only for later loads by name and no current folder in the
// search path. Where the system cannot restrict loads by name to its own
// folder, the libraries it likes to load late and the libraries the
// program loads at the first call of one of their functions
// (loadedAtFirstUse, count names such as L"ws2_32.dll") are preloaded from
// the system folder, so that the later load by name finds that copy.
// Runs first in the entry point: no delay-loaded function may be called
// before it.
void HardenLibrarySearch(const wchar_t* const* loadedAtFirstUse, size_t count);
}  // namespace App
