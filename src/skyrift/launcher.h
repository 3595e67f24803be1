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
  // Tells the user why Korvane could not be started, or that it ended abnormally (a message box, or a line
  // on standard error).
  std::function<void(const std::string&)> report_error;
};

inline constexpr std::chrono::milliseconds kStartPause{1000};
inline constexpr std::chrono::milliseconds kPollInterval{100};
// What Korvane gets: the show of the screen saver, topmost, with the keyboard.
inline const std::vector<std::string> kKorvaneArguments{"/s"};

// Korvane's program file and working folder: the sub-folder "Skyrift" beside Skyrift's own file.
std::filesystem::path KorvaneFolder(const std::filesystem::path& own_file);
std::filesystem::path KorvaneFile(const std::filesystem::path& own_file);

class Launcher {
 public:
  explicit Launcher(LauncherServices services) : services_(std::move(services)) {}

  // Does what the arguments after the program's name ask for and returns, when it is done, the program's
  // exit code; errors of the options dialog pass to the caller.
  int Run(const std::vector<std::string>& arguments);

 private:
  // Pauses, starts Korvane and polls until it has ended; gives Korvane's exit code, so that a show that
  // fails is no silent success. A Korvane that cannot be started is reported and gives 1; one that a
  // signal ended is reported too.
  int StartKorvaneAndWait();

  LauncherServices services_;
};

}  // namespace norvello
