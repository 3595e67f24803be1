// The settings store tests' fixture: a private application-data folder; shared by the tests of every system.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "../common/scratch.h"
#include "ini_file_fixture.h"

namespace norvello::testing {

class SettingsStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path Folder() const { return app_data_.path() / "Norvello" / "Skyrift"; }
  std::filesystem::path File() const { return Folder() / "Skyrift.ini"; }

  ScratchDir app_data_;
};

}  // namespace norvello::testing
