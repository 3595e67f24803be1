#include "skyrift/command_line.h"

namespace norvello {

SaverCommand ReadSaverCommand(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return SaverCommand::kStartSaver;
  const std::string& argument1 = arguments.front();
  if (SameTextIgnoringCase(argument1, "/s")) return SaverCommand::kStartSaver;
  if (SameTextIgnoringCase(FirstCharacters(argument1, 3), "/c:")) return SaverCommand::kShowOptions;
  return SaverCommand::kNothing;
}

}  // namespace norvello
