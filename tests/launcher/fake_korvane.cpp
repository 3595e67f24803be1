// Stands in for Korvane in the tests of the process start: reports how it was started, then waits until
// the test lets it end.
//   FAKE_KORVANE_REPORT  file that receives the report (required)
//   FAKE_KORVANE_FD      a descriptor number; the report tells whether it is open here
//   FAKE_KORVANE_RELEASE the program ends once this file exists (at most 10 s)
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const char* report = std::getenv("FAKE_KORVANE_REPORT");
  if (report == nullptr) return 2;
  // Looked at before this program opens anything itself.
  std::string fd_state = "none";
  if (const char* fd = std::getenv("FAKE_KORVANE_FD")) {
    fd_state = fcntl(std::atoi(fd), F_GETFD) == -1 ? "closed" : "open";
  }
  {
    std::ofstream out(report);
    out << "cwd=" << std::filesystem::current_path().string() << "\n";
    out << "argc=" << argc << "\n";
    out << "argv0=" << argv[0] << "\n";
    out << "fd=" << fd_state << "\n";
  }
  if (const char* release = std::getenv("FAKE_KORVANE_RELEASE")) {
    for (int tenths = 0; tenths < 1000 && !std::filesystem::exists(release); ++tenths) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return 0;
}
