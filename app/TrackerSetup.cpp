/*
 * Converts the product fields of the settings to UTF-8, fills a tracker configuration from them
 * and starts the tracker in the background.
 */
#include "app/TrackerSetup.h"

#include <windows.h>

#include "telemetry/tracker/Tracker.h"
#include "utils/TextConvert.h"

namespace App {

void StartTracking(const InstallerSettings& s, const std::string& serverUrl) {
  orvan::telemetry::TrackerConfig config;
  // The app name is the product code followed by the suffix.
  config.appName = Utils::ToNarrow(s.ProductCode + s.DlAppNameSuffix, CP_UTF8);
  config.appVersion = Utils::ToNarrow(s.ProductVersion, CP_UTF8);
  config.appStore = Utils::ToNarrow(s.ExeFileName, CP_UTF8);
  config.dlAppId = Utils::ToNarrow(s.ProductCode, CP_UTF8);
  config.dlAppVersion = Utils::ToNarrow(s.m_DlAppVersion, CP_UTF8);
  config.edition = 0;
  // An empty serverUrl leaves the configuration's own address.
  if (!serverUrl.empty()) config.serverUrl = serverUrl;
  orvan::telemetry::StartTrackerInBackground(config);
}

}  // namespace App
