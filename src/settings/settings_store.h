// The two settings shared by Skyrift and Korvane, kept in "Skyrift.ini" under the user's
// application-data folder. Every read goes to the file, so Korvane sees what Skyrift last wrote.
#pragma once

#include <cstdint>
#include <filesystem>

#include "settings/ini_file.h"

namespace norvello {

// Korvane only reads the settings; reading makes nothing on the disk.
enum class StoreAccess { kRead, kReadWrite };

class SettingsStore {
 public:
  // "<app_data>/Norvello/Skyrift/Skyrift.ini". For kReadWrite the folder is created with its parents now
  // and again before each write (a failure there shows as a refused write); for kRead nothing is created
  // and every write is refused.
  explicit SettingsStore(const std::filesystem::path& app_data, StoreAccess access = StoreAccess::kReadWrite);
  // The current user's store: AppDataFolder(); throws CheckError "Failed to find folder path" when there
  // is none.
  static SettingsStore ForCurrentUser(StoreAccess access = StoreAccess::kReadWrite);

  const std::filesystem::path& FileName() const;

  int32_t GetShipsNumber() const;   // default 4
  int32_t GetShieldEnergy() const;  // default 4
  // Writes replace the file atomically; a refused write throws IniFileError, which names the file.
  void SetShipsNumber(int32_t value);
  void SetShieldEnergy(int32_t value);
  // Makes sure the writes so far have reached the disk.
  void UpdateFile();

 private:
  void MakeFolderToWrite();

  IniFile ini_file_;
  StoreAccess access_;
};

}  // namespace norvello
