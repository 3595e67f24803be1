// The bounded reader and the own program file on Windows. A file is opened for reading with every kind of
// sharing, so that a settings file another program holds open is still read.
#include <windows.h>

#include <algorithm>
#include <string>

#include "common/files.h"
#include "common/win32/handle.h"
#include "common/win32/text.h"

namespace norvello {

namespace {

FileReadError Failed(DWORD error) {
  return FileReadError(FileReadError::Kind::kFailed, SystemErrorText(error));
}

}  // namespace

std::string ReadFileBounded(const std::filesystem::path& file, std::uintmax_t max_bytes) {
  using Kind = FileReadError::Kind;
  // Backup semantics let a folder open too, so that it is named as one; a pipe or a device opens without
  // waiting and is refused by its type below.
  Handle handle(::CreateFileW(file.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (handle.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      throw FileReadError(Kind::kMissing, SystemErrorText(error));
    throw Failed(error);
  }
  if (::GetFileType(handle.get()) != FILE_TYPE_DISK)
    throw FileReadError(Kind::kNotRegular, "it is not a regular file");
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle.get(), &info)) throw Failed(::GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw FileReadError(Kind::kNotRegular, "it is a folder");
  const std::uintmax_t size = (std::uintmax_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  const std::string too_large = "it is larger than " + std::to_string(max_bytes) + " bytes";
  if (size > max_bytes) throw FileReadError(Kind::kTooLarge, too_large);
  // One byte more than the file claims, to see it grow past the bound while we read.
  std::string bytes(static_cast<size_t>(size) + 1, '\0');
  size_t got = 0;
  for (;;) {
    if (got == bytes.size()) {
      if (bytes.size() > max_bytes) throw FileReadError(Kind::kTooLarge, too_large);
      bytes.resize(std::min<std::uintmax_t>(bytes.size() * 2, max_bytes + 1));
    }
    const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - got, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(handle.get(), bytes.data() + got, want, &n, nullptr)) throw Failed(::GetLastError());
    if (n == 0) break;  // a file that shrank while we read: what is there is all there is
    got += n;
  }
  if (got > max_bytes) throw FileReadError(Kind::kTooLarge, too_large);
  bytes.resize(got);
  return bytes;
}

std::filesystem::path OwnProgramFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    // A name that filled the buffer may have been cut: try again with more room.
    if (n < name.size()) {
      name.resize(n);
      return std::filesystem::path(name);
    }
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
}

std::filesystem::path OwnProgramFolder() {
  const std::filesystem::path own = OwnProgramFile();
  return own.empty() ? own : own.parent_path();
}

}  // namespace norvello
