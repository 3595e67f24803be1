// The dialog's view of the settings store.
#pragma once

#include "settings/settings_store.h"
#include "skyrift/options_form.h"

namespace norvello {

// Passes the options form's reads, changes and file updates straight on to the settings store,
// keeping no values of its own.
class StoredSettings final : public SettingsAccess {
 public:
  explicit StoredSettings(SettingsStore& store) : store_(store) {}
  int32_t Read(const ShowSetting& setting) override { return store_.Read(setting); }
  void Set(const ShowValues& values) override { store_.Set(values); }
  void UpdateFile() override { store_.UpdateFile(); }

 private:
  // Not owned: the store must outlive this object, so RunSkyrift declares it first.
  SettingsStore& store_;
};

}  // namespace norvello
