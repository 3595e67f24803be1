// Stands in for Korvane in the tests of the process start: reports how it was started, then waits until
// the test lets it end. Its instructions, like its report, are files in its working folder, where Korvane's
// would be:
//   fd       holds a descriptor number of the test's; the report tells whether it is open here
//   release  the program ends once this file exists (at most 10 s)
//   exit     holds the exit code to end with (else 0)
//   signal   holds a signal to end by instead
//   report   written at the start: the working folder, the arguments, the descriptor, the signal that the
//            parent's end sends it
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  std::string fd_state = "none";
  int fd = -1;
  if (std::ifstream in("fd"); in >> fd) {
    in.close();
    // The instruction's own descriptor is closed again: if it took that number, the number is free here.
    fd_state = fcntl(fd, F_GETFD) == -1 ? "closed" : "open";
  }
  {
    std::ofstream out("report");
    out << "cwd=" << std::filesystem::current_path().string() << "\n";
    out << "argc=" << argc << "\n";
    out << "argv0=" << argv[0] << "\n";
    out << "argv1=" << (argc > 1 ? argv[1] : "") << "\n";
    out << "fd=" << fd_state << "\n";
    int parent_death = 0;
    prctl(PR_GET_PDEATHSIG, &parent_death);
    out << "pdeathsig=" << parent_death << "\n";
  }
  for (int tenths = 0; tenths < 1000 && !std::filesystem::exists("release"); ++tenths) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (int signo = 0; std::ifstream("signal") >> signo) {
    std::signal(signo, SIG_DFL);
    std::raise(signo);
  }
  int exit_code = 0;
  std::ifstream("exit") >> exit_code;
  return exit_code;
}
