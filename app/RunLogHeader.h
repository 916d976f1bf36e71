// The header each run writes at the top of its part of the log file: what
// support needs to read the lines below it. Secrets never reach the file:
// any switch whose name holds "pass" and the password of an address are
// masked. Pure.
#pragma once

#include <string>
#include <vector>

#include "app/RunOptions.h"

class InstallerSettings;

namespace App {

constexpr const wchar_t* kMask = L"***";

// "-proxypass=secret" -> "-proxypass=***" (any switch name holding "pass",
// in any case); "http://u:secret@host/x" -> "http://u:***@host/x".
std::wstring MaskSecrets(const std::wstring& token);

// The command line as the program saw it, each token masked and quoted
// when it holds a blank.
std::wstring MaskedCommandLine(const std::vector<std::wstring>& tokens);

// The header lines (no line ends): start time and process, installer version, masked command line,
// OS version and the settings and run options in force.
std::vector<std::wstring> RunLogHeader(const InstallerSettings& settings, const RunOptions& options,
                                       const std::vector<std::wstring>& tokens, const std::wstring& osVersion,
                                       const std::wstring& startedAt, unsigned long processId);

}  // namespace App
