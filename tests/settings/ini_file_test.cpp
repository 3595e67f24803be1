// The INI file on the disk: what reads as no file, how a write replaces it, and what refuses a write.
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "../common/scratch.h"

namespace norvello {
namespace {

using testing::FileSizeLimit;
using testing::Listing;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

class IniFileTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.path() / "Skyrift.ini"; }
  std::string Read(const std::string& contents) {
    WriteBytes(File(), contents);
    return IniFile(File()).ReadString("Phisics", "ShipsNumber", "<default>");
  }

  ScratchDir dir_;
};

TEST_F(IniFileTest, WhatIsNotATextFileReadsAsDefaults) {
  const std::string valid = "[Phisics]\nShipsNumber=12\n";
  EXPECT_EQ(IniFile(File()).ReadString("Phisics", "ShipsNumber", "<default>"), "<default>") << "missing";
  EXPECT_EQ(Read(std::string("\x7F"
                             "ELF\0\x01\x02",
                             7) +
                 valid),
            "<default>")
      << "binary";
  EXPECT_EQ(Read(valid + std::string(1, '\0')), "<default>") << "NUL at the end";

  // The cap, to the byte.
  std::string at_cap = valid + std::string(IniFile::kMaxFileSize - valid.size() - 1, ';') + "\n";
  ASSERT_EQ(at_cap.size(), IniFile::kMaxFileSize);
  EXPECT_EQ(Read(at_cap), "12");
  EXPECT_EQ(Read(at_cap + "\n"), "<default>");
  EXPECT_EQ(Read(valid + std::string(4 << 20, '#')), "<default>");
}

TEST_F(IniFileTest, WhatIsNotAFileReadsAsDefaults) {
  std::filesystem::create_directory(File());
  WriteBytes(File() / "x", "[Phisics]\nShipsNumber=12\n");
  EXPECT_EQ(IniFile(File()).ReadString("Phisics", "ShipsNumber", "<default>"), "<default>") << "directory";

  // A FIFO must not hang the reader.
  const auto fifo = dir_.path() / "fifo.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(IniFile(fifo).ReadString("Phisics", "ShipsNumber", "<default>"), "<default>") << "FIFO";

  // A folder on the way that is a file.
  WriteBytes(dir_.path() / "plain", "x");
  EXPECT_EQ(IniFile(dir_.path() / "plain" / "Skyrift.ini").ReadString("Phisics", "ShipsNumber", "<d>"),
            "<d>");
}

TEST_F(IniFileTest, AWriteReplacesTheFileWithTheChangedText) {
  const struct {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    std::string after;
  } cases[] = {
      {"no file", std::nullopt, "[Phisics]\nShipsNumber=7\n"},
      {"value in place", "\xEF\xBB\xBF; settings\r\n[phisics]\r\n  shipsnumber = 12  \r\nX=y\r\n",
       "\xEF\xBB\xBF; settings\r\n[phisics]\r\n  shipsnumber = 7\r\nX=y\r\n"},
      {"new key", "[Phisics]\r\nShieldEnergy=3\r\n", "[Phisics]\r\nShieldEnergy=3\r\nShipsNumber=7\r\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(File());
    if (c.before) WriteBytes(File(), *c.before);
    IniFile ini(File());
    ini.WriteInteger("Phisics", "ShipsNumber", 7);
    EXPECT_EQ(ReadBytes(File()), c.after) << c.name;
    EXPECT_EQ(ini.ReadInteger("Phisics", "ShipsNumber", 4), 7) << c.name;
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Skyrift.ini"}) << c.name;
  }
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

TEST_F(IniFileTest, BadNamesAreRefusedBeforeTouchingTheFile) {
  WriteBytes(File(), "[Phisics]\nShipsNumber=1\n");
  IniFile ini(File());
  const struct {
    const char *section, *key, *value;
  } cases[] = {{"Phi]sics", "A", "1"},     {"", "A", "1"},         {" ", "A", "1"},
               {"Phisics", "A=B", "1"},    {"Phisics", "", "1"},   {"Phisics", "A\nB", "1"},
               {"Phisics", "A", "1\n[X]"}, {"Phi\rsics", "A", "1"}};
  for (const auto& c : cases)
    EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), std::invalid_argument)
        << c.section << c.key << c.value;
  EXPECT_EQ(ReadBytes(File()), "[Phisics]\nShipsNumber=1\n");
}

// The error of a refused write; fails the test when the write went through.
template <typename F>
std::string Refusal(F&& write) {
  try {
    write();
  } catch (const IniFileError& e) {
    return e.what();
  }
  ADD_FAILURE() << "the write went through";
  return {};
}

TEST_F(IniFileTest, ARefusedWriteNamesTheFileAndKeepsTheOldOne) {
  const std::string old = "[Phisics]\nShipsNumber=12\n; " + std::string(3000, '-') + "\n";
  WriteBytes(File(), old);
  IniFile ini(File());
  {
    FileSizeLimit full_disk(1000);
    const std::string message = Refusal([&] { ini.WriteInteger("Phisics", "ShipsNumber", 7); });
    EXPECT_NE(message.find(File().string()), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
  }
  EXPECT_EQ(ReadBytes(File()), old);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Skyrift.ini"});
  EXPECT_EQ(ini.ReadInteger("Phisics", "ShipsNumber", 4), 12);
}

TEST_F(IniFileTest, AWriteThatWouldOutgrowWhatReadersTakeIsRefused) {
  // Written once past the bound, every read gave the defaults and every later write was refused.
  const std::string head = "[Phisics]\nShipsNumber=1\n";
  const std::string near_cap = head + std::string(IniFile::kMaxFileSize - head.size() - 3, ';') + "\n";
  WriteBytes(File(), near_cap);
  IniFile ini(File());
  ini.WriteString("Phisics", "ShipsNumber", "123");  // to the byte
  EXPECT_EQ(std::filesystem::file_size(File()), IniFile::kMaxFileSize);
  EXPECT_EQ(ini.ReadInteger("Phisics", "ShipsNumber", 4), 123);
  const std::string at_cap = ReadBytes(File());

  const std::string message = Refusal([&] { ini.WriteString("Phisics", "ShipsNumber", "1234"); });
  EXPECT_NE(message.find(File().string()), std::string::npos) << message;
  EXPECT_NE(message.find(std::to_string(IniFile::kMaxFileSize)), std::string::npos) << message;
  EXPECT_TRUE(ReadBytes(File()) == at_cap);
  EXPECT_EQ(ini.ReadInteger("Phisics", "ShipsNumber", 4), 123);
  ini.WriteString("Phisics", "ShipsNumber", "9");  // a shorter value still goes in
  EXPECT_EQ(ini.ReadInteger("Phisics", "ShipsNumber", 4), 9);

  std::filesystem::remove(File());
  Refusal([&] { ini.WriteString("Phisics", "Note", std::string(IniFile::kMaxFileSize, 'x')); });
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{});
}

TEST_F(IniFileTest, AFileThatIsNotOursToRewriteIsKept) {
  const std::string big = "[Phisics]\nShipsNumber=12\n" + std::string(2 << 20, '#');
  const std::string binary("[Phisics]\nShipsNumber=12\n\0\xFF", 27);
  for (const std::string& old : {big, binary}) {
    WriteBytes(File(), old);
    const std::string message = Refusal([&] { IniFile(File()).WriteInteger("Phisics", "ShipsNumber", 7); });
    EXPECT_NE(message.find(File().string()), std::string::npos) << message;
    EXPECT_TRUE(ReadBytes(File()) == old);
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Skyrift.ini"});
  }
  std::filesystem::remove(File());
  std::filesystem::create_directory(File());
  EXPECT_NE(Refusal([&] { IniFile(File()).WriteInteger("Phisics", "ShipsNumber", 7); }).find(File().string()),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Skyrift.ini"});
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

TEST_F(IniFileTest, AWriteIntoAFolderThatCannotHoldFilesIsRefused) {
  WriteBytes(dir_.path() / "plain", "x");
  const auto file = dir_.path() / "plain" / "Skyrift.ini";
  const std::string message = Refusal([&] { IniFile(file).WriteInteger("Phisics", "ShipsNumber", 7); });
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(dir_.path() / "plain"), "x");

  const auto missing = dir_.path() / "no" / "such" / "Skyrift.ini";
  EXPECT_NE(
      Refusal([&] { IniFile(missing).WriteInteger("Phisics", "ShipsNumber", 7); }).find(missing.string()),
      std::string::npos);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"plain"});
}

TEST_F(IniFileTest, UpdateFileFlushesWhatWasWrittenAndNeedsNoFile) {
  IniFile ini(File());
  EXPECT_NO_THROW(ini.UpdateFile());
  EXPECT_FALSE(std::filesystem::exists(File()));
  ini.WriteInteger("Phisics", "ShipsNumber", 7);
  EXPECT_NO_THROW(ini.UpdateFile());
  EXPECT_EQ(ReadBytes(File()), "[Phisics]\nShipsNumber=7\n");
  EXPECT_NO_THROW(IniFile(dir_.path() / "plain" / "x.ini").UpdateFile());
}

}  // namespace
}  // namespace norvello
