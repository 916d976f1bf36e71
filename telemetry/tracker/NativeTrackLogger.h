// The tracker's journal file, kept open from start-up to shutdown.
#pragma once

#include <mutex>
#include <string>

#include "telemetry/core/StdioFile.h"
#include "telemetry/tracker/TrackLogger.h"

namespace orvan {
namespace telemetry {

class NativeTrackLogger : public TrackLogger {
 public:
  ~NativeTrackLogger() override;
  void read(int first, int count, std::vector<Entry>& entries) override;
  void clear() override;

  void Open(const std::string& path);  // UTF-8 path; created empty when missing
  void Close();
  bool IsOpen();

 private:
  std::string path_;
  telemetry_core::StdioFile file_;  // open for reading and appending
  std::mutex lock_;
  int readPosition_ = -1;
};

}  // namespace telemetry
}  // namespace orvan
