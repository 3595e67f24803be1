// The current user's application-data folder, where the settings live.
#pragma once

#include <filesystem>

namespace norvello {

// The folder of the current user's environment. Raises CheckError "Failed to find folder path" when there
// is none.
std::filesystem::path AppDataFolder();

#ifdef _WIN32
// The shell's special folder of that number (a CSIDL value) for the current user. Raises CheckError
// "Failed to find folder path" when the system cannot give it. AppDataFolder() is that of CSIDL_APPDATA,
// the roaming application data.
std::filesystem::path SpecialFolderPath(int folder);
#else
// The same from the two environment values given (null: unset). On Linux it is the configuration folder:
// `xdg_config_home` when it is an absolute path, else "<home>/.config" with `home` absolute.
std::filesystem::path AppDataFolder(const char* xdg_config_home, const char* home);
#endif

}  // namespace norvello
