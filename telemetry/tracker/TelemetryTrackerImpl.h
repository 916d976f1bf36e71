// The tracker itself: checks records, builds their properties, stages them
// through the analytics core and schedules flushes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "telemetry/core/PropertiesNode.h"
#include "telemetry/tracker/FlushScheduler.h"
#include "telemetry/tracker/NativeTrackLogger.h"
#include "telemetry/tracker/TelemetryTracker.h"
#include "telemetry/tracker/TrackerConfig.h"
#include "telemetry/tracker/TrackerContext.h"

namespace orvan {
namespace telemetry {

// One instance holds the app settings, a TrackerContext with the identity and paths, a logger and
// a FlushScheduler; it is constructed, then init is called, and its destructor ends it.
class TelemetryTrackerImpl : public TelemetryTracker {
 public:
  // Stores the configuration only; init does the work that can fail.
  explicit TelemetryTrackerImpl(const TrackerConfig& config);
  ~TelemetryTrackerImpl() override;  // the shutdown sequence

  // Raises OvException on a bad configuration or a failed core start.
  void init();

  void trackActivity(const OvContextProperties& context) override;
  void trackLaunch(const OvContextProperties& context) override;
  void trackLogin(const OvUser& user, bool success, const std::string& reason,
                  const OvContextProperties& context) override;
  void trackClick(const OvEventClick& event, const OvContextProperties& context) override;
  void trackView(const OvEventView& event, const OvContextProperties& context) override;
  void trackCashier(const OvEventCashier& event, const OvContextProperties& context) override;
  void trackShare(const OvEventShare& event, const OvContextProperties& context) override;
  void trackTask(const OvEventTask& event, const OvContextProperties& context) override;
  void trackFile(const OvEventFile& event, const OvContextProperties& context) override;
  void trackOrder(const OvEventOrder& event, const OvContextProperties& context) override;
  void trackPayment(const OvEventPayment& event, const OvContextProperties& context) override;
  void trackUninstall(const std::string& reason, const OvContextProperties& context) override;
  void trackCrash(const std::string& reason) override;
  void trackUpdate(const OvEventUpdate& event, const OvContextProperties& context) override;
  void trackAppOpenNotification(const OvAppOpenNotification* notification, const OvContextProperties& context) override;
  void setLocale(const std::string& locale) override;
  std::string getPrimaryDistinctId() override;
  // Null until init has created the logger, so also after an init that raised early.
  TrackLogger* getTrackLogger() override { return logger_.get(); }

  // The staging file of undelivered records (empty before init).
  std::wstring StagingFile() const;
  // Both return references into the context, which the destructor frees, so they must not be kept
  // beyond the tracker.
  const std::wstring& IdentityFile() const { return context_->identityFile; }
  const std::wstring& DataDirectory() const { return context_->dataDirectory; }

  // ProfileOperation picks one of these per key; the profile helpers raise when the picked one
  // does not suit the value type.
  enum ProfileOp { SetOnce, Increment, Set, Append };
  static ProfileOp ProfileOperation(const std::string& key);  // raises for unknown keys
  // Static: they call the core directly and read no tracker state.
  static void ProfileUserPropertyString(const std::string& key, const std::string& value);
  static void ProfileUserPropertyNumber(const std::string& key, double value, bool isInteger);
  static void ProfileUserPropertyDateTime(const std::string& key, int64_t milliseconds);

 private:
  // Shared by the track calls: merges the context properties for the given kind, then tracks the
  // event.
  void Stage(const char* event, int kind, telemetry_core::PropertiesNode& properties,
             const OvContextProperties& context);
  void RegisterLocale();

  std::string serverUrl_, appName_, appVersion_, appStore_, dlAppId_, dlAppVersion_;
  std::unique_ptr<NativeTrackLogger> logger_;
  // Checked only at init, through EditionText.
  int edition_;
  std::unique_ptr<TrackerContext> context_;
  std::string configuredLogPath_;
  // Created with the tracker, closed by the destructor before the core is shut down.
  std::shared_ptr<FlushScheduler> flush_;
  // True only when init started the core itself; decides whether the destructor shuts it down.
  bool ownsCore_ = false;
  // Set once init has resolved the file paths; gates the identity save on destruction.
  bool filesResolved_ = false;
};

}  // namespace telemetry
}  // namespace orvan
