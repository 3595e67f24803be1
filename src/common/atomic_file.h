// Replacing a whole file so that it is always either the old or the new one, also across a crash.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace norvello {

// A replacement or flush that the system refused; the message is the reason alone (e.g. "Permission
// denied"), so that the caller can say which file it was about.
class FileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `content` to a new temporary file in the folder of `file`, flushes it to the disk, renames it over
// `file` and flushes the folder. A symbolic link is followed: the file behind it is replaced (or made, for
// a link to a file not there yet), so the link stays; a loop of links is refused. The new file keeps the
// old one's permission bits. A file that is not writable is refused even where its folder would allow the
// rename. On a failure the old file stays as it was and no temporary file is left; raises FileWriteError.
// Temporary files of this file that a writer killed mid-write left behind (".<name>.tmp-<pid>-<n>" of a
// pid that is gone) are removed; a living writer's never are.
void ReplaceFileAtomically(const std::filesystem::path& file, std::string_view content);

// Makes sure that `file` (behind a link, as above) and the folder entry that names it have reached the
// disk. A missing file needs nothing. Raises FileWriteError when the system reports that they could not.
void FlushFileToDisk(const std::filesystem::path& file);

}  // namespace norvello
