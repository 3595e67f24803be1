#include "settings/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "../common/scratch.h"
#include "common/check.h"

namespace norvello {
namespace {

using testing::EnvVar;
using testing::Listing;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

class OptionsTest : public ::testing::Test {
 protected:
  std::filesystem::path Folder() const { return app_data_.path() / "Norvello" / "Skyrift"; }
  std::filesystem::path File() const { return Folder() / "Skyrift.ini"; }

  ScratchDir app_data_;
};

TEST_F(OptionsTest, WithoutAFileBothAreFourAndTheFolderExists) {
  const TRiftOptions options(app_data_.path());
  EXPECT_EQ(options.FileName(), File());
  EXPECT_EQ(options.GetShipsNumber(), 4);
  EXPECT_EQ(options.GetShieldEnergy(), 4);
  EXPECT_TRUE(std::filesystem::is_directory(Folder()));
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(OptionsTest, KeysUnderAnotherSectionAreNotRead) {
  const TRiftOptions options(app_data_.path());
  WriteBytes(File(), "[Physics]\nShipsNumber=12\nShieldEnergy=13\n[Phisics2]\nShipsNumber=14\n");
  EXPECT_EQ(options.GetShipsNumber(), 4);
  EXPECT_EQ(options.GetShieldEnergy(), 4);
}

TEST_F(OptionsTest, ValuesAreReadAsTheyStandOrAsFour) {
  const TRiftOptions options(app_data_.path());
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12}, {"0x10", 16},      {"$10", 16},       {"50", 50}, {"-3", -3},
               {"+2", 2},  {"many", 4},       {"", 4},           {"0x", 4},  {"1 2", 4},
               {"3.5", 4}, {"$FFFFFFFF", -1}, {"2147483648", 4}, {" 9 ", 9}};
  for (const auto& c : cases) {
    WriteBytes(File(), std::string("[Phisics]\nShipsNumber=") + c.text + "\nShieldEnergy=" + c.text + "\n");
    EXPECT_EQ(options.GetShipsNumber(), c.value) << c.text;
    EXPECT_EQ(options.GetShieldEnergy(), c.value) << c.text;
  }
}

TEST_F(OptionsTest, EveryReadGoesToTheFile) {
  const TRiftOptions options(app_data_.path());
  EXPECT_EQ(options.GetShipsNumber(), 4);
  WriteBytes(File(), "[Phisics]\nShipsNumber=9\n");
  EXPECT_EQ(options.GetShipsNumber(), 9);
  std::filesystem::remove(File());
  EXPECT_EQ(options.GetShipsNumber(), 4);
}

TEST_F(OptionsTest, WhatOneStoreWritesAnotherReads) {
  TRiftOptions skyrift(app_data_.path());
  skyrift.SetShipsNumber(7);
  skyrift.SetShieldEnergy(9);
  skyrift.UpdateFile();
  EXPECT_EQ(ReadBytes(File()), "[Phisics]\nShipsNumber=7\nShieldEnergy=9\n");

  const TRiftOptions korvane(app_data_.path());
  EXPECT_EQ(korvane.GetShipsNumber(), 7);
  EXPECT_EQ(korvane.GetShieldEnergy(), 9);

  skyrift.SetShipsNumber(-3);
  skyrift.UpdateFile();
  EXPECT_EQ(ReadBytes(File()), "[Phisics]\nShipsNumber=-3\nShieldEnergy=9\n");
  EXPECT_EQ(korvane.GetShipsNumber(), -3);
}

TEST_F(OptionsTest, AWriteKeepsWhatOtherProgramsPutInTheFile) {
  TRiftOptions options(app_data_.path());
  WriteBytes(File(),
             "; shared\r\n[Phisics]\r\nShieldEnergy = 3\r\nColour=red\r\n\r\n[Other]\r\nShipsNumber=1\r\n");
  options.SetShipsNumber(12);
  options.SetShieldEnergy(5);
  options.UpdateFile();
  EXPECT_EQ(ReadBytes(File()),
            "; shared\r\n[Phisics]\r\nShieldEnergy = 5\r\nColour=red\r\nShipsNumber=12\r\n\r\n[Other]\r\n"
            "ShipsNumber=1\r\n");
  EXPECT_EQ(Listing(Folder()), std::vector<std::string>{"Skyrift.ini"});
}

TEST_F(OptionsTest, ARefusedWriteRaisesAndLeavesTheFileAlone) {
  // The folder cannot be made where a file stands: reads give 4, a write names the file it could not write.
  WriteBytes(app_data_.path() / "Norvello", "not a folder");
  TRiftOptions options(app_data_.path());
  EXPECT_EQ(options.GetShipsNumber(), 4);
  try {
    options.SetShipsNumber(7);
    FAIL() << "the write went through";
  } catch (const IniFileError& e) {
    EXPECT_NE(std::string(e.what()).find(File().string()), std::string::npos) << e.what();
    EXPECT_EQ(e.FileName(), File());
  }
  EXPECT_EQ(ReadBytes(app_data_.path() / "Norvello"), "not a folder");
  EXPECT_EQ(Listing(app_data_.path()), std::vector<std::string>{"Norvello"});
}

TEST_F(OptionsTest, TheFolderIsTheUsersConfigurationFolder) {
  {
    EnvVar xdg("XDG_CONFIG_HOME", app_data_.path().string());
    EXPECT_EQ(TRiftOptions().FileName(), File());
  }
  {
    EnvVar xdg("XDG_CONFIG_HOME", std::nullopt);
    EnvVar home("HOME", app_data_.path().string());
    EXPECT_EQ(TRiftOptions().FileName(),
              app_data_.path() / ".config" / "Norvello" / "Skyrift" / "Skyrift.ini");
    EXPECT_TRUE(std::filesystem::is_directory(app_data_.path() / ".config" / "Norvello" / "Skyrift"));
  }
  EnvVar xdg("XDG_CONFIG_HOME", std::nullopt);
  EnvVar home("HOME", std::nullopt);
  EXPECT_THROW(TRiftOptions(), CheckError);
}

// The one store of the program: a failed creation leaves nothing behind, and the next call tries again.
// Checked in a child process, which starts without a store whatever this one did before.
TEST_F(OptionsTest, OptionsIsCreatedOnceAndRetriedAfterAFailure) {
  const std::filesystem::path app_data = app_data_.path();
  const std::filesystem::path expected = File();
  EXPECT_EXIT(
      {
        std::string failure;
        ::unsetenv("XDG_CONFIG_HOME");
        ::setenv("HOME", "", 1);
        try {
          Options();
          failure += "no error without a home; ";
        } catch (const CheckError& e) {
          if (std::string(e.what()) != "Failed to find folder path") failure += e.what();
        }
        ::setenv("XDG_CONFIG_HOME", app_data.c_str(), 1);
        TRiftOptions& first = Options();
        if (first.FileName() != expected) failure += "file " + first.FileName().string() + "; ";
        if (&Options() != &first) failure += "a second instance; ";
        std::cerr << failure;
        std::exit(failure.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace norvello
