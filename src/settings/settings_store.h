// The stored settings shared by Skyrift and Korvane, kept in "Skyrift.ini" under the user's
// application-data folder. Every read goes to the file, so Korvane sees what Skyrift last wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "settings/ini_file.h"
#include "settings/show_settings.h"

namespace norvello {

// Korvane only reads the settings; reading makes nothing on the disk.
enum class StoreAccess { kRead, kReadWrite };

// A write where the user has no application-data folder: there is nowhere to save.
class SettingsFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SettingsStore {
 public:
  // "<app_data>/Norvello/Skyrift/Skyrift.ini". Nothing is made on the disk until a write: for kReadWrite
  // the folder is created with its parents before each write (a failure there shows as a refused write);
  // for kRead every write is refused.
  explicit SettingsStore(const std::filesystem::path& app_data, StoreAccess access = StoreAccess::kReadWrite);
  // The current user's store (AppDataFolder()). Where the user has none, the settings read as missing
  // (the defaults) and every write raises SettingsFolderError.
  static SettingsStore ForCurrentUser(StoreAccess access = StoreAccess::kReadWrite);

  // Empty when there is no application-data folder.
  const std::filesystem::path& FileName() const;

  // One setting, or its default when the file, the key or the folder is missing or the value unreadable.
  int32_t Read(const ShowSetting& setting) const;
  int32_t GetShipsNumber() const { return Read(kShipsSetting); }
  int32_t GetShieldEnergy() const { return Read(kShieldSetting); }
  // Every stored setting, read in the order of kStoredSettings.
  ShowValues Get() const;
  // Writes replace the file atomically; a refused write throws IniFileError, which names the file.
  void Write(const ShowSetting& setting, int32_t value);
  void SetShipsNumber(int32_t value) { Write(kShipsSetting, value); }
  void SetShieldEnergy(int32_t value) { Write(kShieldSetting, value); }
  // Every stored setting in one replacement of the file: all are written, or none.
  void Set(const ShowValues& values);
  // Makes sure the writes so far have reached the disk.
  void UpdateFile();

 private:
  SettingsStore(std::optional<IniFile> ini_file, StoreAccess access);
  IniFile& FileToWrite();

  std::optional<IniFile> ini_file_;
  StoreAccess access_;
};

}  // namespace norvello
