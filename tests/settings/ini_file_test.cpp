// The INI file on the disk: what reads as no file, how a write replaces it, and what refuses a write.
#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../common/scratch.h"
#include "ini_file_fixture.h"

namespace norvello {
namespace {

using testing::IniFileTest;
using testing::Listing;
using testing::NewFileText;
using testing::ReadBytes;
using testing::Refusal;
using testing::WriteBytes;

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
      {"no file", std::nullopt, NewFileText("[Phisics]\nShipsNumber=7\n")},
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

  const std::string message =
      Refusal<IniFileError>([&] { ini.WriteString("Phisics", "ShipsNumber", "1234"); });
  EXPECT_NE(message.find(File().string()), std::string::npos) << message;
  EXPECT_NE(message.find(std::to_string(IniFile::kMaxFileSize)), std::string::npos) << message;
  EXPECT_TRUE(ReadBytes(File()) == at_cap);
  EXPECT_EQ(ini.ReadInteger("Phisics", "ShipsNumber", 4), 123);
  ini.WriteString("Phisics", "ShipsNumber", "9");  // a shorter value still goes in
  EXPECT_EQ(ini.ReadInteger("Phisics", "ShipsNumber", 4), 9);

  std::filesystem::remove(File());
  Refusal<IniFileError>([&] { ini.WriteString("Phisics", "Note", std::string(IniFile::kMaxFileSize, 'x')); });
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{});
}

TEST_F(IniFileTest, AFileThatIsNotOursToRewriteIsKept) {
  const std::string big = "[Phisics]\nShipsNumber=12\n" + std::string(2 << 20, '#');
  const std::string binary("[Phisics]\nShipsNumber=12\n\0\xFF", 27);
  for (const std::string& old : {big, binary}) {
    WriteBytes(File(), old);
    const std::string message =
        Refusal<IniFileError>([&] { IniFile(File()).WriteInteger("Phisics", "ShipsNumber", 7); });
    EXPECT_NE(message.find(File().string()), std::string::npos) << message;
    EXPECT_TRUE(ReadBytes(File()) == old);
    EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Skyrift.ini"});
  }
  std::filesystem::remove(File());
  std::filesystem::create_directory(File());
  EXPECT_NE(Refusal<IniFileError>([&] {
              IniFile(File()).WriteInteger("Phisics", "ShipsNumber", 7);
            }).find(File().string()),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(File()));
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Skyrift.ini"});
}

// The text as UTF-16 with its byte-order mark, from ASCII text.
std::string Utf16(const std::string& ascii, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char c : ascii) {
    bytes += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  }
  return bytes;
}

TEST_F(IniFileTest, AUtf16FileIsReadAndWrittenBackInItsOwnEncoding) {
  // As Notepad saves "Unicode": the mark, CR LF line ends, a comment of the user's.
  for (const bool little_endian : {true, false}) {
    SCOPED_TRACE(little_endian ? "little-endian" : "big-endian");
    WriteBytes(File(), Utf16("; mine\r\n[Phisics]\r\nShipsNumber=12\r\nShieldEnergy=5\r\n", little_endian));
    IniFile ini(File());
    EXPECT_EQ(ini.ReadInteger("Phisics", "ShipsNumber", 4), 12);
    EXPECT_EQ(ini.ReadInteger("Phisics", "ShieldEnergy", 4), 5);
    ini.WriteStrings({{"Phisics", "ShipsNumber", "7"}, {"Phisics", "Colour", "red"}});
    EXPECT_EQ(
        ReadBytes(File()),
        Utf16("; mine\r\n[Phisics]\r\nShipsNumber=7\r\nShieldEnergy=5\r\nColour=red\r\n", little_endian));
  }
}

TEST_F(IniFileTest, BrokenUtf16ReadsAsDefaultsAndIsNotRewritten) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"odd byte count", Utf16("[Phisics]\r\nShipsNumber=12\r\n", true) + "\n"},
      {"lone surrogate", Utf16("[Phisics]\r\nShipsNumber=12\r\n", false) + std::string("\xD8\x3D", 2)},
      {"NUL character", Utf16("[Phisics]\r\nShipsNumber=12\r\n", true) + std::string(2, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(File(), c.bytes);
    EXPECT_EQ(IniFile(File()).ReadInteger("Phisics", "ShipsNumber", 4), 4);
    const std::string message =
        Refusal<IniFileError>([&] { IniFile(File()).WriteInteger("Phisics", "ShipsNumber", 7); });
    EXPECT_NE(message.find(File().string()), std::string::npos) << message;
    EXPECT_TRUE(ReadBytes(File()) == c.bytes);
  }
}

TEST_F(IniFileTest, AWriteIntoAFolderThatCannotHoldFilesIsRefused) {
  WriteBytes(dir_.path() / "plain", "x");
  const auto file = dir_.path() / "plain" / "Skyrift.ini";
  const std::string message =
      Refusal<IniFileError>([&] { IniFile(file).WriteInteger("Phisics", "ShipsNumber", 7); });
  EXPECT_NE(message.find(file.string()), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(dir_.path() / "plain"), "x");

  const auto missing = dir_.path() / "no" / "such" / "Skyrift.ini";
  EXPECT_NE(Refusal<IniFileError>([&] {
              IniFile(missing).WriteInteger("Phisics", "ShipsNumber", 7);
            }).find(missing.string()),
            std::string::npos);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"plain"});
}

TEST_F(IniFileTest, UpdateFileFlushesWhatWasWrittenAndNeedsNoFile) {
  IniFile ini(File());
  EXPECT_NO_THROW(ini.UpdateFile());
  EXPECT_FALSE(std::filesystem::exists(File()));
  ini.WriteInteger("Phisics", "ShipsNumber", 7);
  EXPECT_NO_THROW(ini.UpdateFile());
  EXPECT_EQ(ReadBytes(File()), NewFileText("[Phisics]\nShipsNumber=7\n"));
  EXPECT_NO_THROW(IniFile(dir_.path() / "plain" / "x.ini").UpdateFile());
}

}  // namespace
}  // namespace norvello
