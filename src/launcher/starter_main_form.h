// Skyrift's main form: reads the screen-saver command line, then starts Korvane and waits for it, shows the
// options dialog, or does nothing. It never shows a window of its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/process.h"

namespace norvello {

// What the main form works with; the program gives it the system's, tests give it doubles.
struct StarterServices {
  std::filesystem::path own_file;  // Skyrift's own program file; empty when unknown
  ProcessStarter* starter = nullptr;
  std::function<void(std::chrono::milliseconds)> sleep;  // blocks the thread
  std::function<void()> handle_pending_events;
  std::function<void()> show_options;  // fmRiftOptions.ShowModal(), which saves on OK by itself
};

inline constexpr std::chrono::milliseconds kStartPause{1000};
inline constexpr std::chrono::milliseconds kPollInterval{100};

// Korvane's program file and working folder: the sub-folder "Skyrift" beside Skyrift's own file.
std::filesystem::path KorvaneFolder(const std::filesystem::path& own_file);
std::filesystem::path KorvaneFile(const std::filesystem::path& own_file);

class TfmMain {
 public:
  explicit TfmMain(StarterServices services) : services_(std::move(services)) {}

  // The work of the shown main form, on the arguments after the program's name. Returns when it is done;
  // errors of the options dialog pass to the caller.
  void WMStartSaver(const std::vector<std::string>& arguments);

 private:
  // Pauses, starts Korvane and polls until it has ended. A Korvane that cannot be started is not reported.
  void StartSaver();

  StarterServices services_;
};

}  // namespace norvello
