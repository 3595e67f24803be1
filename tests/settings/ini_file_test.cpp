#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "../common/scratch.h"

namespace norvello {
namespace {

using testing::Listing;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

class IniFileTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.path() / "Skyrift.ini"; }
  std::string Read(const std::string& contents, const char* section = "Phisics",
                   const char* key = "ShipsNumber") {
    WriteBytes(File(), contents);
    return IniFile(File()).ReadString(section, key, "<default>");
  }

  ScratchDir dir_;
};

TEST_F(IniFileTest, ReadsFilesWrittenByHandOrByOtherTools) {
  const struct {
    const char* name;
    std::string contents;
    const char* expected;
  } cases[] = {
      {"plain", "[Phisics]\nShipsNumber=12\n", "12"},
      {"CRLF", "[Phisics]\r\nShipsNumber=12\r\n", "12"},
      {"byte-order mark", "\xEF\xBB\xBF[Phisics]\r\nShipsNumber=12\r\n", "12"},
      {"no final line end", "[Phisics]\nShipsNumber=12", "12"},
      {"spaces", "  [ Phisics ]  \n  ShipsNumber  =  12  \n", "12"},
      {"tabs", "\t[Phisics]\t\nShipsNumber\t=\t12\t\r\n", "12"},
      {"letter case", "[PHISICS]\nshipsNUMBER=12\n", "12"},
      {"comments", "; ShipsNumber=1\n[Phisics]\n;ShipsNumber=2\n  # ShipsNumber=3\nShipsNumber=12\n", "12"},
      {"blank lines", "\n\n[Phisics]\n\n\r\n  \nShipsNumber=12\n\n", "12"},
      {"among others", "[Other]\nShipsNumber=1\n[Phisics]\nShieldEnergy=2\nShipsNumber=12\n[Last]\nA=1\n",
       "12"},
      {"first of duplicates", "[Phisics]\nShipsNumber=12\nShipsNumber=13\n", "12"},
      {"repeated section", "[Phisics]\nA=1\n[Other]\nShipsNumber=5\n[Phisics]\nShipsNumber=12\n", "12"},
      {"text after the header", "[Phisics] ; physics\nShipsNumber=12\n", "12"},
      {"line without =", "[Phisics]\nShipsNumber\nShipsNumber=12\n", "12"},
      {"= in the value", "[Phisics]\nShipsNumber=a=b\n", "a=b"},
      {"no inline comments", "[Phisics]\nShipsNumber=12 ; twelve\n", "12 ; twelve"},
      {"empty value", "[Phisics]\nShipsNumber=\n", ""},
      {"bytes beyond ASCII", "; caf\xE9\n[Phisics]\nShipsNumber=\xC3\xA9\n", "\xC3\xA9"},
      {"other section", "[Physics]\nShipsNumber=12\n", "<default>"},
      {"before any section", "ShipsNumber=12\n[Phisics]\n", "<default>"},
      {"in the next section", "[Phisics]\n[Other]\nShipsNumber=12\n", "<default>"},
      {"unclosed header", "[Phisics\nShipsNumber=12\n", "<default>"},
      {"empty file", "", "<default>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.contents), c.expected) << c.name;
}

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

TEST(ParseInteger, ReadingRules) {
  const struct {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"12", 12},
      {"0", 0},
      {"-3", -3},
      {"+7", 7},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"0x10", 16},
      {"0X1f", 31},
      {"0x1", 1},
      {"$10", 16},
      {"$ff", 255},
      {"$7FFFFFFF", INT32_MAX},
      // Hexadecimal of 8 digits is the 32-bit pattern.
      {"$FFFFFFFF", -1},
      {"0xFFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$000000010", 16},
      // What does not convert.
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"1 2", std::nullopt},
      {" 12", std::nullopt},
      {"- 5", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"0x100000000", std::nullopt},
      {"$", std::nullopt},
      {"$ 10", std::nullopt},
      {"-$10", std::nullopt},
      {"$-10", std::nullopt},
      {"0x", std::nullopt},  // too short for the prefix, and no number as a whole
      {"0x-1", std::nullopt},
      {"0x 1", std::nullopt},
      {"0xg", std::nullopt},
      {"0x0x1", std::nullopt},
      {"x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(IniFileTest, ReadIntegerTakesTheTrimmedValueOrTheDefault) {
  WriteBytes(File(), "[Phisics]\nA =  0x10 \nB=\nC=twelve\nD=1 2\n");
  const IniFile ini(File());
  EXPECT_EQ(ini.ReadInteger("Phisics", "A", 4), 16);
  EXPECT_EQ(ini.ReadInteger("Phisics", "B", 4), 4);
  EXPECT_EQ(ini.ReadInteger("Phisics", "C", 4), 4);
  EXPECT_EQ(ini.ReadInteger("Phisics", "D", 4), 4);
  EXPECT_EQ(ini.ReadInteger("Phisics", "Missing", 4), 4);
}

TEST_F(IniFileTest, AWriteChangesOnlyItsKey) {
  const struct {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    const char* section;
    const char* key;
    std::string after;
  } cases[] = {
      {"value in place",
       "\xEF\xBB\xBF; settings\r\n[Other]\r\nShipsNumber=1\r\n\r\n[phisics]\r\n  shipsnumber = 12  "
       "\r\nX=y\r\n",
       "Phisics", "ShipsNumber",
       "\xEF\xBB\xBF; settings\r\n[Other]\r\nShipsNumber=1\r\n\r\n[phisics]\r\n  shipsnumber = 7\r\nX=y\r\n"},
      {"empty value", "[Phisics]\nShipsNumber=\n", "Phisics", "ShipsNumber", "[Phisics]\nShipsNumber=7\n"},
      {"first of duplicates", "[Phisics]\nShipsNumber=1\nShipsNumber=2\n", "Phisics", "ShipsNumber",
       "[Phisics]\nShipsNumber=7\nShipsNumber=2\n"},
      {"new key at the end of its section", "[Phisics]\r\nShipsNumber=3\r\n; note\r\n\r\n[Other]\r\nA=1\r\n",
       "Phisics", "ShieldEnergy",
       "[Phisics]\r\nShipsNumber=3\r\nShieldEnergy=7\r\n; note\r\n\r\n[Other]\r\nA=1\r\n"},
      {"new key in the first of repeated sections", "[Phisics]\nA=1\n[Other]\n[Phisics]\nB=2\n", "Phisics",
       "ShipsNumber", "[Phisics]\nA=1\nShipsNumber=7\n[Other]\n[Phisics]\nB=2\n"},
      {"new key under a last header", "[Phisics]", "Phisics", "ShipsNumber", "[Phisics]\nShipsNumber=7"},
      {"new section at the end", "; mine\n[Other]\nA=1", "Phisics", "ShipsNumber",
       "; mine\n[Other]\nA=1\n\n[Phisics]\nShipsNumber=7\n"},
      {"new section after a blank line", "[Other]\r\nA=1\r\n\r\n", "Phisics", "ShipsNumber",
       "[Other]\r\nA=1\r\n\r\n[Phisics]\r\nShipsNumber=7\r\n"},
      {"empty file", "", "Phisics", "ShipsNumber", "[Phisics]\nShipsNumber=7\n"},
      {"byte-order mark only", "\xEF\xBB\xBF", "Phisics", "ShipsNumber",
       "\xEF\xBB\xBF[Phisics]\nShipsNumber=7\n"},
      {"no file", std::nullopt, "Phisics", "ShipsNumber", "[Phisics]\nShipsNumber=7\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(File());
    if (c.before) WriteBytes(File(), *c.before);
    IniFile ini(File());
    ini.WriteInteger(c.section, c.key, 7);
    EXPECT_EQ(ReadBytes(File()), c.after) << c.name;
    EXPECT_EQ(ini.ReadInteger(c.section, c.key, 4), 7) << c.name;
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

// Lowers the largest file this process may write, as a full disk would refuse the data.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_;
};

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
