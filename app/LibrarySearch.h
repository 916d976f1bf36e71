// Keeps libraries loaded by name out of the program's own folder.
#pragma once

namespace App {
// System folder only for later loads by name and no current folder in the
// search path; where the system cannot restrict loads by name to its own
// folder, the libraries it likes to load late are preloaded from there.
void HardenLibrarySearch();
}  // namespace App
