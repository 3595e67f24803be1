// The two settings shared by Skyrift and Korvane, kept in "Skyrift.ini" under the user's
// application-data folder. Every read goes to the file, so Korvane sees what Skyrift last wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "settings/ini_file.h"

namespace norvello {

class TRiftOptions {
 public:
  // The store in "<application-data folder>/Norvello/Skyrift", the folder created with its parents
  // (a failure there shows later as a refused write). Throws CheckError when the folder is unknown.
  TRiftOptions();
  // The same under another application-data folder.
  explicit TRiftOptions(const std::filesystem::path& app_data);

  const std::filesystem::path& FileName() const { return file_name_; }

  int32_t GetShipsNumber() const;   // default 4
  int32_t GetShieldEnergy() const;  // default 4
  // Writes replace the file atomically; a refused write throws an error that names the file.
  void SetShipsNumber(int32_t value);
  void SetShieldEnergy(int32_t value);
  // Makes sure the writes so far have reached the disk.
  void UpdateFile();

 private:
  std::filesystem::path file_name_;
  std::unique_ptr<IniFile> ini_file_;
};

// The program's one store, created on the first call; a failed creation is tried again on the next.
TRiftOptions& Options();

}  // namespace norvello
