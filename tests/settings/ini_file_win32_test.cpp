// The INI file on Windows: a device or a pipe reads as no file, a read-only file or one that another
// program holds is kept, and a folder name that is not ASCII works.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ini_file_fixture.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;
using testing::IniFileTest;
using testing::Listing;
using testing::ReadBytes;
using testing::Refusal;
using testing::WriteBytes;

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

TEST_F(IniFileTest, ADeviceOrAPipeReadsAsDefaultsWithoutHanging) {
  const std::wstring name = L"\\\\.\\pipe\\norvello-ini-" + std::to_wstring(::GetCurrentProcessId());
  const HANDLE pipe =
      ::CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64, 64, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  EXPECT_EQ(IniFile(name).ReadString("Phisics", "ShipsNumber", "<default>"), "<default>") << "pipe";
  ::CloseHandle(pipe);
  EXPECT_EQ(IniFile(L"NUL").ReadString("Phisics", "ShipsNumber", "<default>"), "<default>") << "device";
}

TEST_F(IniFileTest, AReadOnlyFileIsKeptEvenInAWritableFolder) {
  const std::string old = "[Phisics]\r\nShipsNumber=12\r\n";
  WriteBytes(File(), old);
  ASSERT_TRUE(::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string message =
      Refusal<IniFileError>([&] { IniFile(File()).WriteInteger("Phisics", "ShipsNumber", 7); });
  EXPECT_NE(message.find(File().string()), std::string::npos) << message;
  ::SetFileAttributesW(File().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(File()), old);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Skyrift.ini"});
}

TEST_F(IniFileTest, AFileThatAnotherProgramHoldsIsKeptAndStillRead) {
  const std::string old = "[Phisics]\r\nShipsNumber=12\r\n";
  WriteBytes(File(), old);
  // Held for reading and writing by another program that lets no one delete or rename it.
  const HANDLE holder =
      ::CreateFileW(File().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  IniFile ini(File());
  EXPECT_EQ(ini.ReadInteger("Phisics", "ShipsNumber", 4), 12);
  const std::string message = Refusal<IniFileError>([&] { ini.WriteInteger("Phisics", "ShipsNumber", 7); });
  EXPECT_NE(message.find(File().string()), std::string::npos) << message;
  ::CloseHandle(holder);
  EXPECT_EQ(ReadBytes(File()), old);
  EXPECT_EQ(Listing(dir_.path()), std::vector<std::string>{"Skyrift.ini"});
}

TEST_F(IniFileTest, AFolderNameThatIsNotAsciiIsWrittenReadAndNamed) {
  const fs::path folder = dir_.path() / L"\u00c5sa \u00d8deg\u00e5rd \u0416\u0435\u043d\u044f \u65e5";
  const fs::path file = folder / L"Skyrift.ini";
  IniFile ini(file);
  const std::string message = Refusal<IniFileError>([&] { ini.WriteInteger("Phisics", "ShipsNumber", 7); });
  EXPECT_NE(message.find(Utf8(file)), std::string::npos) << "the name in UTF-8: " << message;
  fs::create_directory(folder);
  ini.WriteInteger("Phisics", "ShipsNumber", 7);
  ini.UpdateFile();
  EXPECT_EQ(IniFile(file).ReadInteger("Phisics", "ShipsNumber", 4), 7);
  EXPECT_EQ(ReadBytes(file), "[Phisics]\r\nShipsNumber=7\r\n");
  EXPECT_EQ(Listing(folder), std::vector<std::string>{"Skyrift.ini"});
}

}  // namespace
}  // namespace norvello
