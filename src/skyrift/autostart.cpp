/*
 * Keeps the desktop entry that starts the idle service at login. ApplyIdleAutostart takes a parsed
 * request and either removes the entry or writes it, through WriteIdleAutostart, with the text
 * that IdleAutostartEntry builds. The path comes from IdleAutostartFile, whose empty result means
 * that no folder is known and is turned into an error only in ApplyIdleAutostart. Failures leave
 * as std::runtime_error, success as a line for the user.
 */
#include "skyrift/autostart.h"

#include <stdexcept>
#include <string_view>
#include <system_error>

#include "common/atomic_file.h"

namespace norvello {

std::filesystem::path IdleAutostartFile(const char* xdg_config_home, const char* home) {
  std::filesystem::path config;
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    config = xdg_config_home;
  } else if (home != nullptr && home[0] == '/') {
    config = std::filesystem::path(home) / ".config";
  } else {
    return {};
  }
  return config / "autostart" / "skyrift-idle.desktop";
}

std::string ExecArgument(const std::string& argument) {
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  std::string quoted;
  // An empty argument is quoted as well, since without the quotes it would vanish from the Exec
  // line.
  if (argument.empty() || argument.find_first_of(kReserved) != std::string::npos) {
    quoted = "\"";
    for (const char c : argument) {
      // These four stay special inside double quotes. The backslash added here is doubled by the
      // second pass, so a$b becomes "a\$b" and then "a\\$b", and a backslash in the argument ends
      // up as four. The order matters: a reader undoes the string escapes first and the quoting
      // after that.
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
  } else {
    quoted = argument;
  }
  // Then as any string value: a backslash is written twice, a line break as \n; and a field code's sign
  // is doubled.
  std::string out;
  for (const char c : quoted) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '%') {
      out += "%%";
    } else {
      out += c;
    }
  }
  return out;
}

std::string IdleAutostartEntry(const std::filesystem::path& program, const std::string& minutes) {
  std::string entry = "[Desktop Entry]\nType=Application\nName=Skyrift on idle\n";
  entry +=
      "Comment=Starts the Skyrift screen saver when the session has been idle for " + minutes + " minutes\n";
  // Only the program's path is escaped. The minutes go in as they are, which relies on
  // ReadIdleRequest having let through nothing but digits and one point.
  entry += "Exec=" + ExecArgument(program.string()) + " --idle " + minutes + "\n";
  entry += "OnlyShowIn=GNOME;\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
  return entry;
}

void WriteIdleAutostart(const std::filesystem::path& file, const std::filesystem::path& program,
                        const std::string& minutes) {
  std::error_code error;
  // An existing folder is no error here, so this can run on each write.
  std::filesystem::create_directories(file.parent_path(), error);
  if (error)
    throw std::runtime_error("cannot make the folder " + file.parent_path().string() + ": " +
                             error.message());
  try {
    ReplaceFileAtomically(file, IdleAutostartEntry(program, minutes));
  } catch (const FileWriteError& e) {
    throw std::runtime_error("cannot write " + file.string() + ": " + e.what());
  }
}

bool RemoveIdleAutostart(const std::filesystem::path& file) {
  std::error_code error;
  // A missing file gives false without setting the error, so switching off twice is harmless and
  // only changes the message.
  const bool removed = std::filesystem::remove(file, error);
  if (error) throw std::runtime_error("cannot remove " + file.string() + ": " + error.message());
  return removed;
}

std::string ApplyIdleAutostart(const IdleRequest& request, const std::filesystem::path& file,
                               const std::filesystem::path& program) {
  if (file.empty())
    throw std::runtime_error("no autostart folder: neither XDG_CONFIG_HOME nor HOME is an absolute path");
  if (request.command == IdleCommand::kAutostartOff) {
    return RemoveIdleAutostart(file)
               ? "skyrift: removed " + file.string() + ": the idle service no longer starts with GNOME"
               : "skyrift: no " + file.string() + " to remove: the idle service was not started with GNOME";
  }
  // Checked only after the "off" branch: removing the entry does not need the program's path, but
  // writing its Exec line does.
  if (program.empty()) throw std::runtime_error("cannot tell where this program's own file is");
  WriteIdleAutostart(file, program, request.minutes);
  return "skyrift: wrote " + file.string() + ": from the next GNOME session on, the show starts after " +
         request.minutes + " minutes without input";
}

}  // namespace norvello
