// Atomic replacement on Windows: the new bytes go to a temporary file in the same folder, are flushed, take
// the old file's attributes, and the temporary file is renamed over the old one with write-through
// (MoveFileExW, one rename on the same volume). ReplaceFileW is not used: under Wine it drops the old
// file's attributes and leaves a temporary file of its own behind when it fails.
#include <windows.h>

#include <string>
#include <system_error>

#include "common/atomic_file.h"
#include "common/win32/handle.h"
#include "common/win32/text.h"

namespace norvello {

namespace fs = std::filesystem;

namespace {

FileWriteError Failed(DWORD error) {
  return FileWriteError(SystemErrorText(error));
}

// The file behind a symbolic link is the one to replace, so that a linked file stays linked.
fs::path ResolveLink(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_symlink(file, ec)) return file;
  fs::path target = fs::canonical(file, ec);
  return ec ? file : target;
}

fs::path FolderOf(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

bool WriteAll(HANDLE handle, std::string_view data) {
  while (!data.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size(), 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(handle, data.data(), chunk, &n, nullptr)) return false;
    data.remove_prefix(n);
  }
  return true;
}

bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

void ReplaceFileAtomically(const fs::path& file, std::string_view content) {
  const fs::path target = ResolveLink(file);
  const fs::path folder = FolderOf(target);
  // The replacement needs only the folder's permission: a file its owner made read-only must still refuse.
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (!Missing(::GetLastError())) throw Failed(::GetLastError());
  } else if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    throw Failed(ERROR_ACCESS_DENIED);
  }
  const std::wstring stem =
      L"." + target.filename().wstring() + L".tmp-" + std::to_wstring(::GetCurrentProcessId()) + L"-";
  fs::path temp;
  HANDLE raw = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 100 && raw == INVALID_HANDLE_VALUE; ++attempt) {
    temp = folder / (stem + std::to_wstring(attempt));
    raw = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (raw == INVALID_HANDLE_VALUE) {
      error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
  }
  if (raw == INVALID_HANDLE_VALUE) throw Failed(error);
  Handle handle(raw);
  const auto fail = [&] {
    const DWORD error = ::GetLastError();
    handle.Close();
    ::DeleteFileW(temp.c_str());
    return Failed(error);
  };
  if (!WriteAll(handle.get(), content)) throw fail();
  if (!::FlushFileBuffers(handle.get())) throw fail();
  if (!handle.Close()) throw fail();
  // The attributes a user can set (hidden, system, archive...) stay those of the old file.
  constexpr DWORD kKept = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_SYSTEM;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kKept) != 0 &&
      !::SetFileAttributesW(temp.c_str(), attributes & kKept))
    throw fail();
  if (!::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw fail();
}

void FlushFileToDisk(const fs::path& file) {
  const fs::path target = ResolveLink(file);
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  // Nothing written yet: nothing to flush. A read-only file cannot hold bytes of ours that are not on the
  // disk: every replacement is flushed before it takes the file's place.
  if (attributes == INVALID_FILE_ATTRIBUTES && Missing(::GetLastError())) return;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return;
  Handle handle(::CreateFileW(target.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle.get() == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (Missing(error)) return;
    throw Failed(error);
  }
  if (!::FlushFileBuffers(handle.get())) throw Failed(::GetLastError());
}

}  // namespace norvello
