// The INI file tests' fixture: a file in a private folder; shared by the tests of every system.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../common/scratch.h"
#include "new_file_text.h"
#include "settings/ini_file.h"
#include "support/refusal.h"

namespace norvello::testing {

class IniFileTest : public ::testing::Test {
 protected:
  std::filesystem::path File() const { return dir_.path() / "Skyrift.ini"; }
  std::string Read(const std::string& contents) {
    WriteBytes(File(), contents);
    return IniFile(File()).ReadString("Phisics", "ShipsNumber", "<default>");
  }

  ScratchDir dir_;
};

}  // namespace norvello::testing
