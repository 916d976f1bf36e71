// What the installer's settings decide for one installation: the controller
// takes it from the front end and hands each part to its component.
#pragma once

#include <cstdint>
#include <string>

#include "download/DownloadOptions.h"

struct InstallOptions {
  // 2 the system URL download service, 3 two ranged connections, anything
  // else one connection.
  int32_t downloadType = 1;
  // Appended to the setup package's command line.
  std::wstring instCmd;
  DownloadOptions download;
};
