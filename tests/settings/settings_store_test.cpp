// The settings store: where its file is, what it reads, and how a write keeps the rest of the file.
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <string>

#include "../common/scratch.h"
#include "settings_store_fixture.h"

namespace norvello {
namespace {

using testing::Listing;
using testing::NewFileText;
using testing::ReadBytes;
using testing::SettingsStoreTest;
using testing::WriteBytes;

TEST_F(SettingsStoreTest, WithoutAFileBothAreFourAndNothingIsMadeUntilAWrite) {
  SettingsStore store(app_data_.path());
  EXPECT_EQ(store.FileName(), File());
  EXPECT_EQ(store.GetShipsNumber(), 4);
  EXPECT_EQ(store.GetShieldEnergy(), 4);
  EXPECT_EQ(store.Get(), (ShowValues{4, 4}));
  store.UpdateFile();
  EXPECT_EQ(Listing(app_data_.path()), std::vector<std::string>{});
  store.Set({6, 7});
  EXPECT_EQ(ReadBytes(File()), NewFileText("[Phisics]\nShipsNumber=6\nShieldEnergy=7\n"));
}

TEST_F(SettingsStoreTest, KeysUnderAnotherSectionAreNotRead) {
  std::filesystem::create_directories(Folder());
  const SettingsStore store(app_data_.path());
  WriteBytes(File(), "[Physics]\nShipsNumber=12\nShieldEnergy=13\n[Phisics2]\nShipsNumber=14\n");
  EXPECT_EQ(store.GetShipsNumber(), 4);
  EXPECT_EQ(store.GetShieldEnergy(), 4);
}

TEST_F(SettingsStoreTest, ValuesAreReadAsTheyStandOrAsFour) {
  std::filesystem::create_directories(Folder());
  const SettingsStore store(app_data_.path());
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12}, {"0x10", 16},      {"$10", 16},       {"50", 50}, {"-3", -3},
               {"+2", 2},  {"many", 4},       {"", 4},           {"0x", 4},  {"1 2", 4},
               {"3.5", 4}, {"$FFFFFFFF", -1}, {"2147483648", 4}, {" 9 ", 9}};
  for (const auto& c : cases) {
    WriteBytes(File(), std::string("[Phisics]\nShipsNumber=") + c.text + "\nShieldEnergy=" + c.text + "\n");
    EXPECT_EQ(store.GetShipsNumber(), c.value) << c.text;
    EXPECT_EQ(store.GetShieldEnergy(), c.value) << c.text;
  }
}

TEST_F(SettingsStoreTest, EveryReadGoesToTheFile) {
  std::filesystem::create_directories(Folder());
  const SettingsStore store(app_data_.path());
  EXPECT_EQ(store.GetShipsNumber(), 4);
  WriteBytes(File(), "[Phisics]\nShipsNumber=9\n");
  EXPECT_EQ(store.GetShipsNumber(), 9);
  std::filesystem::remove(File());
  EXPECT_EQ(store.GetShipsNumber(), 4);
}

TEST_F(SettingsStoreTest, WhatOneStoreWritesAnotherReads) {
  SettingsStore skyrift(app_data_.path());
  skyrift.SetShipsNumber(7);
  skyrift.SetShieldEnergy(9);
  skyrift.UpdateFile();
  EXPECT_EQ(ReadBytes(File()), NewFileText("[Phisics]\nShipsNumber=7\nShieldEnergy=9\n"));

  const SettingsStore korvane(app_data_.path());
  EXPECT_EQ(korvane.GetShipsNumber(), 7);
  EXPECT_EQ(korvane.GetShieldEnergy(), 9);

  skyrift.SetShipsNumber(-3);
  skyrift.UpdateFile();
  EXPECT_EQ(ReadBytes(File()), NewFileText("[Phisics]\nShipsNumber=-3\nShieldEnergy=9\n"));
  EXPECT_EQ(korvane.GetShipsNumber(), -3);
}

TEST_F(SettingsStoreTest, AWriteKeepsWhatOtherProgramsPutInTheFile) {
  std::filesystem::create_directories(Folder());
  SettingsStore store(app_data_.path());
  WriteBytes(File(),
             "; shared\r\n[Phisics]\r\nShieldEnergy = 3\r\nColour=red\r\n\r\n[Other]\r\nShipsNumber=1\r\n");
  store.SetShipsNumber(12);
  store.SetShieldEnergy(5);
  store.UpdateFile();
  EXPECT_EQ(ReadBytes(File()),
            "; shared\r\n[Phisics]\r\nShieldEnergy = 5\r\nColour=red\r\nShipsNumber=12\r\n\r\n[Other]\r\n"
            "ShipsNumber=1\r\n");
  EXPECT_EQ(Listing(Folder()), std::vector<std::string>{"Skyrift.ini"});
}

TEST_F(SettingsStoreTest, ARefusedWriteRaisesAndLeavesTheFileAlone) {
  // The folder cannot be made where a file stands: reads give 4, a write names the file it could not write.
  WriteBytes(app_data_.path() / "Norvello", "not a folder");
  SettingsStore store(app_data_.path());
  EXPECT_EQ(store.GetShipsNumber(), 4);
  try {
    store.SetShipsNumber(7);
    FAIL() << "the write went through";
  } catch (const IniFileError& e) {
    EXPECT_NE(std::string(e.what()).find(File().string()), std::string::npos) << e.what();
    EXPECT_EQ(e.FileName(), File());
  }
  EXPECT_EQ(ReadBytes(app_data_.path() / "Norvello"), "not a folder");
  EXPECT_EQ(Listing(app_data_.path()), std::vector<std::string>{"Norvello"});
}

TEST_F(SettingsStoreTest, AStoreForReadingMakesNothingOnTheDisk) {
  // Korvane, run alone, left an empty settings folder in the user's home.
  const SettingsStore reader(app_data_.path(), StoreAccess::kRead);
  EXPECT_EQ(reader.FileName(), File());
  EXPECT_EQ(reader.GetShipsNumber(), 4);
  EXPECT_EQ(reader.GetShieldEnergy(), 4);
  EXPECT_EQ(Listing(app_data_.path()), std::vector<std::string>{});

  SettingsStore writer(app_data_.path());
  writer.SetShipsNumber(11);
  EXPECT_EQ(reader.GetShipsNumber(), 11);

  SettingsStore refused(app_data_.path(), StoreAccess::kRead);
  try {
    refused.SetShieldEnergy(5);
    FAIL() << "a store for reading wrote";
  } catch (const IniFileError& e) {
    EXPECT_EQ(e.FileName(), File());
  }
  EXPECT_EQ(ReadBytes(File()), NewFileText("[Phisics]\nShipsNumber=11\n"));
}

TEST_F(SettingsStoreTest, AWriteMakesTheFolderThatWentMissing) {
  SettingsStore store(app_data_.path());
  std::filesystem::remove_all(app_data_.path() / "Norvello");
  store.SetShieldEnergy(6);
  store.UpdateFile();
  EXPECT_EQ(ReadBytes(File()), NewFileText("[Phisics]\nShieldEnergy=6\n"));
}

}  // namespace
}  // namespace norvello
