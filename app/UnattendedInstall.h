// The unattended run (/S): the same checks, controller, records and usage
// events as the window, without any window. Where the window would ask or
// tell the user something, the run ends with its exit code (app/ExitCodes.h)
// and says why in the log and on the console.
#pragma once

#include "app/ConsoleOutput.h"
#include "app/RunOptions.h"

namespace App {

// Installs as the options say and returns the exit code as soon as the
// outcome is known. Runs on the main thread.
int RunUnattended(const RunOptions& options, CConsoleOutput& console);

}  // namespace App
