// Special folders of the current user.
#pragma once

#include <cstdint>
#include <string>

namespace norvello {

// The user's application-data folder, where the settings live.
constexpr int32_t CSIDL_APPDATA = 26;

// The full path of the special folder `folder` for the current user. On Linux CSIDL_APPDATA is the
// configuration folder: $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config (HOME set and
// absolute). Raises CheckError "Failed to find folder path" for any other folder number or without a
// usable home.
std::string GetSpecialFolderPath(int32_t folder);

}  // namespace norvello
