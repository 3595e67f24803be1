// The application-data folder on Windows: the shell's folder of the current user, as a wide path.
#include <shlobj.h>
#include <windows.h>

#include "common/check.h"
#include "common/config_folder.h"
#include "common/messages.h"

namespace norvello {

std::filesystem::path SpecialFolderPath(int folder) {
  wchar_t path[MAX_PATH + 1] = {};
  const HRESULT status = ::SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path);
  Check(SUCCEEDED(status), messages::kFailedToFindFolderPath);
  return std::filesystem::path(path);
}

std::filesystem::path AppDataFolder() {
  return SpecialFolderPath(CSIDL_APPDATA);
}

}  // namespace norvello
