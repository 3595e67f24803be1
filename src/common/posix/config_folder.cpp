/*
 * Picks the configuration folder from two environment values, passed as arguments so that the rule
 * can be run without touching the environment.
 */
#include "common/config_folder.h"

#include <cstdlib>
#include <string>

#include "common/check.h"
#include "common/messages.h"

namespace norvello {

namespace {

bool Absolute(const char* value) {
  return value != nullptr && value[0] == '/';
}

}  // namespace

std::filesystem::path AppDataFolder(const char* xdg_config_home, const char* home) {
  if (Absolute(xdg_config_home)) return xdg_config_home;
  // An unset, empty or relative HOME stops here, so back() below never meets an empty string.
  Check(Absolute(home), messages::kFailedToFindFolderPath);
  const std::string folder(home);
  return folder + (folder.back() == '/' ? ".config" : "/.config");
}

std::filesystem::path AppDataFolder() {
  return AppDataFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

}  // namespace norvello
