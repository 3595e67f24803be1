// The INI file on a POSIX file system: a FIFO, file modes and links, a full disk, a read-only file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ini_file_fixture.h"

namespace norvello {
namespace {

using testing::FileSizeLimit;
using testing::Listing;
using testing::ReadBytes;
using testing::WriteBytes;

using testing::IniFileTest;
using testing::Refusal;

TEST_F(IniFileTest, AFifoReadsAsDefaultsWithoutHanging) {
  // A FIFO must not hang the reader.
  const auto fifo = dir_.path() / "fifo.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(IniFile(fifo).ReadString("Phisics", "ShipsNumber", "<default>"), "<default>") << "FIFO";
}

TEST_F(IniFileTest, AWriteKeepsTheFileModeAndFollowsALink) {
  WriteBytes(File(), "[Phisics]\nShipsNumber=1\n");
  ASSERT_EQ(::chmod(File().c_str(), 0640), 0);
  IniFile(File()).WriteString("Phisics", "ShipsNumber", "2");
  EXPECT_EQ(std::filesystem::status(File()).permissions(), static_cast<std::filesystem::perms>(0640));

  // A settings file kept elsewhere and linked in stays linked.
  const auto elsewhere = dir_.path() / "dotfiles";
  std::filesystem::create_directory(elsewhere);
  std::filesystem::rename(File(), elsewhere / "real.ini");
  std::filesystem::create_symlink(elsewhere / "real.ini", File());
  IniFile(File()).WriteString("Phisics", "ShipsNumber", "3");
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
  EXPECT_EQ(ReadBytes(elsewhere / "real.ini"), "[Phisics]\nShipsNumber=3\n");
  EXPECT_EQ(Listing(elsewhere), std::vector<std::string>{"real.ini"});

  // Linked before the file was ever written: the link stays, and the file behind it is made.
  std::filesystem::remove(elsewhere / "real.ini");
  IniFile(File()).WriteString("Phisics", "ShipsNumber", "4");
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
  EXPECT_EQ(ReadBytes(elsewhere / "real.ini"), "[Phisics]\nShipsNumber=4\n");
}

TEST_F(IniFileTest, ARefusedWriteNamesTheFileAndKeepsTheOldOne) {
  const std::string old = "[Phisics]\nShipsNumber=12\n; " + std::string(3000, '-') + "\n";
  WriteBytes(File(), old);
  IniFile ini(File());
  {
    FileSizeLimit full_disk(1000);
    const std::string message = Refusal<IniFileError>([&] { ini.WriteInteger("Phisics", "ShipsNumber", 7); });
    EXPECT_NE(message.find(File().string()), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
  }
  EXPECT_EQ(ReadBytes(File()), old);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Skyrift.ini"});
  EXPECT_EQ(ini.ReadInteger("Phisics", "ShipsNumber", 4), 12);
}

TEST_F(IniFileTest, AReadOnlyFileIsKeptEvenInAWritableFolder) {
  const std::string old = "[Phisics]\nShipsNumber=12\n";
  WriteBytes(File(), old);
  ::chmod(File().c_str(), 0444);
  ::chmod(dir_.path().c_str(), 0777);  // the folder would let anyone rename over the file
  // As an ordinary user: root may write anything.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
        try {
          IniFile(File()).WriteInteger("Phisics", "ShipsNumber", 7);
        } catch (const IniFileError& e) {
          std::_Exit(std::string(e.what()).find(File().string()) != std::string::npos ? 0 : 4);
        }
        std::_Exit(5);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadBytes(File()), old);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Skyrift.ini"});
}

}  // namespace
}  // namespace norvello
