// The desktop through the desktop portal (org.freedesktop.portal.Screenshot), for compositors that let no
// client copy an output (GNOME's, KDE's): the portal's program takes the shot and names a PNG file.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "common/image.h"

namespace norvello::portal {

struct DesktopShot {
  std::optional<Image> picture;  // the whole desktop, as the portal's file holds it
  std::string failure;           // else why not, a phrase: "refused the screenshot"
};

// Asks the portal on the session bus for a non-interactive shot of the whole desktop and waits at most
// `patience` for it. The portal's file is read (kPictureLimits) and then removed when RemovableShot allows.
DesktopShot ShootDesktop(std::chrono::milliseconds patience);

// The local file a file:// URI names (percent escapes decoded); nothing for another scheme, a host other
// than localhost, or a name that is not absolute.
std::optional<std::filesystem::path> FileOfUri(const std::string& uri);

// Whether the file the portal named may be removed: a regular file (a symbolic link is not followed),
// owned by `uid`, with a single name, changed no earlier than `not_before`, whose folder lies inside
// `home` once links are resolved. The name comes from another program: anything else is left alone.
bool RemovableShot(const std::filesystem::path& file, const std::filesystem::path& home, uid_t uid,
                   const timespec& not_before);

}  // namespace norvello::portal
