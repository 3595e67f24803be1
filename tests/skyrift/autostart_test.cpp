// The idle service's autostart entry: where it goes, its exact text, the quoting of the program's path,
// and its removal.
#include "skyrift/autostart.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace norvello {
namespace {

// Binary mode keeps the bytes exact for the comparison. A file that cannot be opened reads as an
// empty string.
std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A new folder for one test, owned by this object and deleted with all it holds when the test's
// scope ends, also after a failed assertion.
class TempFolder {
 public:
  TempFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "skyrift-autostart.XXXXXX").string();
    // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer, and the
    // name is the real path only after the call.
    if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = name;
  }
  ~TempFolder() {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed removal; an exception leaving a
    // destructor would end the whole test program.
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Both folders come in as arguments, so the result does not depend on the environment of the test
// run. An empty config folder counts as unset and falls back to the home folder. With no absolute
// path in either, the result is empty, which ApplyIdleAutostart refuses.
TEST(IdleAutostart, TheFileIsInTheConfigFoldersAutostartFolder) {
  EXPECT_EQ(IdleAutostartFile("/x/config", "/home/u"), "/x/config/autostart/skyrift-idle.desktop");
  EXPECT_EQ(IdleAutostartFile(nullptr, "/home/u"), "/home/u/.config/autostart/skyrift-idle.desktop");
  EXPECT_EQ(IdleAutostartFile("", "/home/u"), "/home/u/.config/autostart/skyrift-idle.desktop");
  // A relative XDG_CONFIG_HOME is invalid and ignored.
  EXPECT_EQ(IdleAutostartFile("config", "/home/u"), "/home/u/.config/autostart/skyrift-idle.desktop");
  EXPECT_EQ(IdleAutostartFile(nullptr, nullptr), "");
  EXPECT_EQ(IdleAutostartFile("rel", "also-rel"), "");
}

TEST(IdleAutostart, ExecQuotesAnArgumentWithReservedCharacters) {
  const struct {
    const char* argument;
    const char* written;
  } cases[] = {
      {"/usr/lib/skyrift/skyrift", "/usr/lib/skyrift/skyrift"},
      {"/opt/My Saver/skyrift", "\"/opt/My Saver/skyrift\""},
      {"/opt/a\"b/skyrift", "\"/opt/a\\\\\"b/skyrift\""},    // \" in the quotes, then \ doubled
      {"/opt/a\\b/skyrift", "\"/opt/a\\\\\\\\b/skyrift\""},  // \\ in the quotes, each doubled
      {"/opt/$HOME/skyrift", "\"/opt/\\\\$HOME/skyrift\""},
      {"/opt/100%/skyrift", "/opt/100%%/skyrift"},  // no field code
      {"/opt/it's/skyrift", "\"/opt/it's/skyrift\""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExecArgument(c.argument), c.written) << c.argument;
}

TEST(IdleAutostart, OnWritesTheExactEntryAndOffRemovesIt) {
  TempFolder temp;
  // The temporary folder is still empty here, so the first write has to create the autostart
  // folder as well.
  const std::filesystem::path file = IdleAutostartFile(temp.path().c_str(), nullptr);
  IdleRequest on = ReadIdleRequest({"--idle-autostart", "0.5"});
  // The request must be a valid autostart one before anything is written, so a mismatch stops the
  // test here.
  ASSERT_EQ(on.command, IdleCommand::kAutostart);
  EXPECT_EQ(ApplyIdleAutostart(on, file, "/opt/Sky Rift/skyrift"),
            "skyrift: wrote " + file.string() +
                ": from the next GNOME session on, the show starts after 0.5 minutes without input");
  // The minutes appear as they were typed, 0.5, in both the comment and the command. The program's
  // path is quoted for its space.
  EXPECT_EQ(Read(file),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Skyrift on idle\n"
            "Comment=Starts the Skyrift screen saver when the session has been idle for 0.5 minutes\n"
            "Exec=\"/opt/Sky Rift/skyrift\" --idle 0.5\n"
            "OnlyShowIn=GNOME;\n"
            "NoDisplay=true\n"
            "X-GNOME-Autostart-enabled=true\n");
  // Written again, it is replaced with the new time, and nothing else is left in the folder.
  on = ReadIdleRequest({"--idle-autostart", "10"});
  ApplyIdleAutostart(on, file, "/usr/lib/skyrift/skyrift");
  // The line ends on both sides make this match the whole Exec line, so leftovers of the earlier
  // path or time on it would fail.
  EXPECT_NE(Read(file).find("\nExec=/usr/lib/skyrift/skyrift --idle 10\n"), std::string::npos) << Read(file);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
    ++entries;
  // A temporary file left behind by the replacement would make this 2.
  EXPECT_EQ(entries, 1);

  const IdleRequest off = ReadIdleRequest({"--idle-autostart", "off"});
  EXPECT_EQ(ApplyIdleAutostart(off, file, "/usr/lib/skyrift/skyrift"),
            "skyrift: removed " + file.string() + ": the idle service no longer starts with GNOME");
  EXPECT_FALSE(std::filesystem::exists(file));
  // Already absent: fine, and said.
  EXPECT_EQ(ApplyIdleAutostart(off, file, "/usr/lib/skyrift/skyrift"),
            "skyrift: no " + file.string() + " to remove: the idle service was not started with GNOME");
}

TEST(IdleAutostart, AFolderThatCannotBeMadeIsAnErrorNamingIt) {
  TempFolder temp;
  // A file where the config folder should be.
  std::ofstream(temp.path() / "config") << "x";
  // A regular file in the place of a parent folder makes creating the autostart folder fail
  // whatever the user's permissions, even for root.
  const std::filesystem::path file = IdleAutostartFile((temp.path() / "config").c_str(), nullptr);
  const IdleRequest on = ReadIdleRequest({"--idle-autostart", "10"});
  try {
    ApplyIdleAutostart(on, file, "/usr/bin/skyrift");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // The message has to name the folder that could not be made, not just the config path above
    // it.
    EXPECT_NE(std::string(e.what()).find((temp.path() / "config" / "autostart").string()), std::string::npos)
        << e.what();
  }
  // An empty path is what IdleAutostartFile returns when it finds no usable folder; it must end in
  // an error and not in a write to some other place.
  EXPECT_THROW(ApplyIdleAutostart(on, "", "/usr/bin/skyrift"), std::runtime_error);
}

}  // namespace
}  // namespace norvello
