// Skyrift's work: reads the screen-saver command line, then starts Korvane and waits for it, shows the
// options dialog, or does nothing. It never shows a window of its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "skyrift/process.h"

namespace norvello {

// What the launcher works with; the program gives it the system's, tests give it doubles.
struct LauncherServices {
  std::filesystem::path own_file;  // Skyrift's own program file; empty when unknown
  ProcessStarter* starter = nullptr;
  std::function<void(std::chrono::milliseconds)> sleep;  // blocks the thread
  std::function<void()> handle_pending_events;
  std::function<void()> show_options;  // the options dialog, modal; it saves on OK by itself
};

inline constexpr std::chrono::milliseconds kStartPause{1000};
inline constexpr std::chrono::milliseconds kPollInterval{100};

// Korvane's program file and working folder: the sub-folder "Skyrift" beside Skyrift's own file.
std::filesystem::path KorvaneFolder(const std::filesystem::path& own_file);
std::filesystem::path KorvaneFile(const std::filesystem::path& own_file);

class Launcher {
 public:
  explicit Launcher(LauncherServices services) : services_(std::move(services)) {}

  // Does what the arguments after the program's name ask for and returns when it is done; errors of the
  // options dialog pass to the caller.
  void Run(const std::vector<std::string>& arguments);

 private:
  // Pauses, starts Korvane and polls until it has ended. A Korvane that cannot be started is not reported.
  void StartKorvaneAndWait();

  LauncherServices services_;
};

}  // namespace norvello
