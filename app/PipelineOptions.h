// The settings' share of an installation, handed to the controller as a
// plain options record, with the HTTP client's diagnosis connected to the
// usage events.
#pragma once

#include "app/InstallerSettings.h"
#include "install/InstallOptions.h"

namespace App {

// Download type, the package's extra command line, whether libcurl is
// ready, and the diagnosis reported as the task "下载失败原因".
InstallOptions PipelineOptions(const InstallerSettings& settings);

}  // namespace App
