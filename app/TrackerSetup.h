// Start-up step shared by the installer and its windowless runs: the usage
// tracker, named after the product these settings describe.
#pragma once

#include <string>

#include "app/InstallerSettings.h"

namespace App {

// Starts the tracker with the product's name, version, store and download
// identity, in the background (the first report waits for it). serverUrl,
// when not empty, replaces the built-in collection address (the windowless
// runs point it at a test collector).
void StartTracking(const InstallerSettings& settings, const std::string& serverUrl = std::string());

}  // namespace App
