// Lines for the console an unattended run was started from: the parent's
// console when AttachConsole(ATTACH_PARENT_PROCESS) succeeds, or the
// standard output a script redirected to a file or pipe. Without either,
// lines go nowhere.
#pragma once
#include <windows.h>

#include <string>

namespace App {

class CConsoleOutput {
 public:
  CConsoleOutput() = default;
  ~CConsoleOutput();
  CConsoleOutput(const CConsoleOutput&) = delete;
  CConsoleOutput& operator=(const CConsoleOutput&) = delete;

  // Finds where lines go; false when there is no console or output.
  bool Attach();
  // One line (the line end is added); also a diagnostic line.
  void Line(const std::wstring& text);

 private:
  HANDLE out_ = INVALID_HANDLE_VALUE;
  bool console_ = false;    // a console: wide text; otherwise UTF-8 bytes
  bool ownHandle_ = false;  // opened here ("CONOUT$"), closed at the end
  bool attached_ = false;   // attached to the parent's console
};

}  // namespace App
