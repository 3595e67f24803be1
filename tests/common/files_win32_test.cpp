// Reading a whole file within a bound on Windows: a name that is not ASCII, a file under a missing folder,
// and neither a device nor a pipe blocks; and the text conversions of the system's messages and names.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "common/files.h"
#include "common/win32/text.h"
#include "scratch.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;
using testing::WriteBytes;

using Kind = FileReadError::Kind;

// A named pipe waiting for a client, as another program could put one in a file's place.
class WaitingPipe {
 public:
  WaitingPipe()
      : name_(L"\\\\.\\pipe\\norvello-test-" + std::to_wstring(::GetCurrentProcessId())),
        handle_(::CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 64, 64,
                                   0, nullptr)) {}
  ~WaitingPipe() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  fs::path path() const { return name_; }

 private:
  std::wstring name_;
  HANDLE handle_;
};

TEST(ReadFileBounded, ReadsANameThatIsNotAsciiAndRefusesDevicesPipesAndMissingFolders) {
  ScratchDir dir;
  const fs::path d = dir.path();
  WriteBytes(d / L"r\u00e9glages \u0416.ini", "[Phisics]\n");
  WaitingPipe pipe;
  ASSERT_TRUE(pipe.ok());

  const struct {
    fs::path file;
    std::uintmax_t max_bytes;
    std::optional<std::string> content;  // nullopt: refused
    Kind kind;
    std::string reason;
  } cases[] = {
      {d / L"r\u00e9glages \u0416.ini", 100, "[Phisics]\n", {}, ""},
      {d / "no" / "file", 10, std::nullopt, Kind::kMissing, SystemErrorText(ERROR_PATH_NOT_FOUND)},
      {L"NUL", 10, std::nullopt, Kind::kNotRegular, "it is not a regular file"},
      {pipe.path(), 10, std::nullopt, Kind::kNotRegular, "it is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string() + " within " + std::to_string(c.max_bytes));
    if (c.content) {
      EXPECT_EQ(ReadFileBounded(c.file, c.max_bytes), *c.content);
      continue;
    }
    try {
      ReadFileBounded(c.file, c.max_bytes);
      ADD_FAILURE() << "read";
    } catch (const FileReadError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_EQ(e.what(), c.reason);
    }
  }
}

TEST(ReadFileBounded, ReadsAFileThatAnotherProgramHoldsOpenForWriting) {
  ScratchDir dir;
  const fs::path file = dir.path() / "Skyrift.ini";
  WriteBytes(file, "held");
  const HANDLE writer = ::CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadFileBounded(file, 100), "held");
  ::CloseHandle(writer);
}

TEST(SystemErrorText, IsTheSystemsSentenceWithoutItsEnd) {
  const std::string text = SystemErrorText(ERROR_ACCESS_DENIED);
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), '.');
  EXPECT_NE(text.back(), '\n');
  EXPECT_EQ(text.find("error "), std::string::npos);
  EXPECT_EQ(SystemErrorText(0x2FFFFFFF), "error 805306367");
}

TEST(Utf8AndWide, EveryPlaneSurvivesTheWayThereAndBack) {
  const std::string utf8 = "A\xC3\xA9\xD0\x96\xE6\x97\xA5\xF0\x9F\x9A\x80";  // A é Ж 日 and a rocket
  const std::wstring wide = WideFromUtf8(utf8);
  EXPECT_EQ(wide, std::wstring(L"A\u00e9\u0416\u65e5\U0001F680"));
  EXPECT_EQ(Utf8FromWide(wide), utf8);
  EXPECT_EQ(WideFromUtf8(""), L"");
}

// A message for the user reads as UTF-8 when it is UTF-8; a message that is not (the C library's and some
// of the system's come in the ANSI code page) is read in that code page instead, around its bytes too.
TEST(WideFromMessage, ReadsUtf8ElseTheAnsiCodePage) {
  EXPECT_EQ(WideFromMessage("A\xC3\xA9\xD0\x96"), std::wstring(L"A\u00e9\u0416"));
  EXPECT_EQ(WideFromMessage(""), L"");
  const std::wstring ansi = WideFromMessage("caf\xE9 ok");  // a lone 0xE9 is no UTF-8
  EXPECT_EQ(ansi.substr(0, 3), L"caf");
  EXPECT_EQ(ansi.substr(ansi.size() - 3), L" ok");
  if (::GetACP() == 1252) {
    EXPECT_EQ(ansi, L"caf\u00e9 ok");
  }
}

TEST(OwnProgramFile, IsTheRunningProgramWhateverTheCurrentFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(L"C:\\");
  const fs::path own = OwnProgramFile();
  fs::current_path(before);
  EXPECT_TRUE(own.is_absolute());
  EXPECT_EQ(own.filename(), "common_tests.exe");
  EXPECT_EQ(OwnProgramFolder(), own.parent_path());
}

}  // namespace
}  // namespace norvello
