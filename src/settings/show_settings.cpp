/*
 * Clamps every stored setting to its show range and words a note for each one that moved: 600
 * ships become 500, with the note "600 ships are more than a show can fly; flying 500".
 */
#include "settings/show_settings.h"

namespace norvello {
namespace {

std::string Note(std::string text, int32_t chosen, int32_t kept) {
  // Only the first occurrence of each placeholder is replaced; a note without one stays as it is.
  for (const auto& [name, value] : {std::pair{"{chosen}", chosen}, std::pair{"{kept}", kept}})
    if (const size_t at = text.find(name); at != std::string::npos)
      text.replace(at, std::char_traits<char>::length(name), std::to_string(value));
  return text;
}

}  // namespace

KeptSettings KeepInRange(const ShowValues& chosen) {
  KeptSettings kept{chosen, {}};
  for (const ShowSetting* setting : kStoredSettings) {
    const int32_t given = chosen.*setting->field;
    int32_t& value = kept.values.*setting->field;
    value = setting->show.Clamp(given);
    if (value != given) kept.notes.push_back(Note(setting->note, given, value));
  }
  return kept;
}

}  // namespace norvello
