/*
 * Looks a folder number up in the environment; a failed lookup travels as an empty optional until
 * GetSpecialFolderPath raises it as an error.
 */
#include "common/shell_tools.h"

#include <cstdlib>
#include <optional>

#include "common/check.h"
#include "common/messages.h"

namespace norvello {

namespace {

std::optional<std::string> AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> LookUp(int32_t folder) {
  if (folder != CSIDL_APPDATA) return std::nullopt;
  if (auto config = AbsoluteEnv("XDG_CONFIG_HOME")) return config;
  // HOME "/" gives "/.config" and "/home/u" gives "/home/u/.config", without a doubled slash.
  if (auto home = AbsoluteEnv("HOME")) return *home + (home->back() == '/' ? ".config" : "/.config");
  return std::nullopt;
}

}  // namespace

std::string GetSpecialFolderPath(int32_t folder) {
  const std::optional<std::string> path = LookUp(folder);
  Check(path.has_value(), messages::kFailedToFindFolderPath);
  return *path;
}

}  // namespace norvello
