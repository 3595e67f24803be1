// The desktop portal's answer is another program's word: which file:// URIs name a local file, and which
// of the files it names Korvane may remove after reading.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "../common/scratch.h"
#include "platform/portal/screenshot.h"

namespace norvello::portal {
namespace {

namespace fs = std::filesystem;

// Two tables drive the checks, one for each question asked of the portal's answer. The first
// passes URI text to FileOfUri and compares the optional path that comes back. The second builds
// real files, links and folders in a scratch folder, then passes the named path to RemovableShot
// with a home, a user id and a start time. The start time is read before the file is made, so a
// file of the request is never older than it.
TEST(PortalScreenshot, OnlyALocalAbsoluteFileUriNamesAFile) {
  struct Case {
    const char* uri;
    std::optional<fs::path> file;
  };
  // The path comes back decoded, %20 as a space, and an empty host or localhost is dropped from
  // it. Another host, a relative path or a bare path without the scheme gives nullopt.
  const Case cases[] = {
      {"file:///home/ana/Screenshot.png", fs::path("/home/ana/Screenshot.png")},
      {"file:///home/ana/Pictures/Screenshot%20from%202026.png", fs::path("/home/ana/Pictures/Screenshot from 2026.png")},
      {"file://localhost/home/ana/s.png", fs::path("/home/ana/s.png")},
      {"file://elsewhere/home/ana/s.png", std::nullopt},
      {"http://example.org/s.png", std::nullopt},
      {"file:s.png", std::nullopt},
      {"/home/ana/s.png", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FileOfUri(c.uri), c.file) << c.uri;
}

// Linux file systems commonly stamp files from this same coarse clock. A finer clock could read a
// few milliseconds ahead of the stamp of a file made just afterwards, and the new file would seem
// older than the request.
timespec Now() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME_COARSE, &t);
  return t;
}

// Each case makes, in a fresh home beside a folder outside it, the file the portal names; then asks
// whether it may go.
TEST(PortalScreenshot, OnlyARegularFileOfOursMadeForTheRequestInsideHomeIsRemovable) {
  struct Case {
    const char* what;
    // Returns the path as the portal would name it, which need not be spelled like the path of the
    // file that was made.
    std::function<fs::path(const fs::path& home, const fs::path& outside)> make;
    bool removable;
    uid_t uid_offset = 0;    // asked for another user
    int not_before_later = 0;  // seconds: the request made after the file
  };
  // Hands its path back, so that a case can make the file and link to it in one expression.
  const auto file = [](const fs::path& f) {
    testing::WriteBytes(f, "png");
    return f;
  };
  const Case cases[] = {
      {"a new file in home", [&](auto& h, auto&) { return file(h / "Screenshot.png"); }, true},
      {"a new file in a folder of home", [&](auto& h, auto&) {
         fs::create_directory(h / "Pictures");
         return file(h / "Pictures" / "Screenshot.png");
       }, true},
      {"named through dots back into home", [&](auto& h, auto&) {
         // The folder has to exist, or the system could not step into it and back out through the
         // dots.
         fs::create_directory(h / "Pictures");
         file(h / "Screenshot.png");
         return h / "Pictures" / ".." / "Screenshot.png";
       }, true},
      {"outside home", [&](auto&, auto& o) { return file(o / "Screenshot.png"); }, false},
      {"named through dots out of home", [&](auto& h, auto& o) {
         file(o / "Screenshot.png");
         // Gives home/../outside/Screenshot.png, which begins with home's path yet leaves it.
         return h / ".." / o.filename() / "Screenshot.png";
       }, false},
      {"in a folder of home that links outside", [&](auto& h, auto& o) {
         fs::create_directory_symlink(o, h / "Pictures");
         file(o / "Screenshot.png");
         return h / "Pictures" / "Screenshot.png";
       }, false},
      {"a link in home to a file outside", [&](auto& h, auto& o) {
         fs::create_symlink(file(o / "precious.png"), h / "Screenshot.png");
         return h / "Screenshot.png";
       }, false},
      {"a link in home to a file in home", [&](auto& h, auto&) {
         fs::create_symlink(file(h / "precious.png"), h / "Screenshot.png");
         return h / "Screenshot.png";
       }, false},
      {"a second name of a file outside", [&](auto& h, auto& o) {
         // A hard link is a regular file of the same owner and no symbolic link; its link count of
         // 2 sets it apart from a new file.
         fs::create_hard_link(file(o / "precious.png"), h / "Screenshot.png");
         return h / "Screenshot.png";
       }, false},
      {"a folder", [&](auto& h, auto&) {
         fs::create_directory(h / "Screenshot.png");
         return h / "Screenshot.png";
       }, false},
      {"home itself", [&](auto& h, auto&) { return h; }, false},
      {"no such file", [&](auto& h, auto&) { return h / "Screenshot.png"; }, false},
      {"another user's", [&](auto& h, auto&) { return file(h / "Screenshot.png"); }, false, 1},
      {"made before the request", [&](auto& h, auto&) { return file(h / "Screenshot.png"); }, false, 0, 5},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, as most of them use the name Screenshot.png and a leftover
    // would make creating a link fail.
    testing::ScratchDir scratch;
    const fs::path home = scratch.path() / "home", outside = scratch.path() / "outside";
    fs::create_directory(home);
    fs::create_directory(outside);
    timespec not_before = Now();
    const fs::path named = c.make(home, outside);
    // Moves the request after the file: with 5, a file made at second 100 meets a request of
    // second 105.
    not_before.tv_sec += c.not_before_later;
    EXPECT_EQ(RemovableShot(named, home, geteuid() + c.uid_offset, not_before), c.removable) << c.what;
  }
}

}  // namespace
}  // namespace norvello::portal
