// Whether this run has a window or is unattended (/S), for the code that
// would otherwise ask the user something: an unattended run never shows a
// prompt. Set once by start-up before any worker thread exists.
#pragma once

namespace App {

void SetUnattendedRun(bool unattended);
bool IsUnattendedRun();

}  // namespace App
