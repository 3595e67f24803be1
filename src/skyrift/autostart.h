// The entry in the desktop's autostart folder that starts Skyrift's idle service with each GNOME session.
#pragma once

#include <filesystem>
#include <string>

#include "skyrift/command_line.h"

namespace norvello {

// $XDG_CONFIG_HOME/autostart/skyrift-idle.desktop; with XDG_CONFIG_HOME unset, empty or relative,
// $HOME/.config/autostart/skyrift-idle.desktop. Empty when neither gives an absolute folder.
std::filesystem::path IdleAutostartFile(const char* xdg_config_home, const char* home);

// The entry's text: Exec runs `program` with "--idle MINUTES", GNOME only.
std::string IdleAutostartEntry(const std::filesystem::path& program, const std::string& minutes);

// One argument of an Exec line as the Desktop Entry format wants it: quoted when it holds a reserved
// character, and escaped for a string value; "%" doubled.
std::string ExecArgument(const std::string& argument);

// Writes the entry atomically (the folder made when missing); raises std::runtime_error naming the file.
void WriteIdleAutostart(const std::filesystem::path& file, const std::filesystem::path& program,
                        const std::string& minutes);

// Does what "--idle-autostart" asks for (kAutostart or kAutostartOff) with the entry `file` for `program`,
// and gives the one line that says what was done. Raises std::runtime_error naming what failed.
std::string ApplyIdleAutostart(const IdleRequest& request, const std::filesystem::path& file,
                               const std::filesystem::path& program);

// Removes the entry; true when there was one. Raises std::runtime_error naming the file.
bool RemoveIdleAutostart(const std::filesystem::path& file);

}  // namespace norvello
