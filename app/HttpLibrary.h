// The HTTP library's process-wide set-up and clean-up. Its set-up loads the
// system's security packages, a good part of the window's start, so the
// window asks for it once it has painted; whatever transfers asks first.
#pragma once

namespace App {

// Initialises the library with all its parts, once per process; a failure
// clears CurlReady and reports the task "libcurl初始化失败". Later calls
// do nothing. UI thread (or the only thread of a windowless run).
void StartHttpLibrary();
// Cleans the library up if StartHttpLibrary set it up.
void StopHttpLibrary();

}  // namespace App
