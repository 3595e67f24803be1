// The options dialog without its widgets: loading clamps, OK saves in order, anything else saves nothing.
#include "skyrift/options_form.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/scratch.h"
#include "skyrift/stored_settings.h"

namespace norvello {
namespace {

namespace fs = std::filesystem;

// A store that records every call and can refuse one write.
class RecordingSettings final : public SettingsAccess {
 public:
  RecordingSettings(int32_t ships, int32_t shield) : ships_(ships), shield_(shield) {}
  // Settings are told apart by address, so the form must pass kShipsSetting and kShieldSetting
  // themselves, not copies. The comma records the call first and then yields the value.
  int32_t Read(const ShowSetting& setting) override {
    if (&setting == &kShipsSetting) return Record("get ships"), ships_;
    if (&setting == &kShieldSetting) return Record("get shield"), shield_;
    // An unexpected setting is logged under its key, so it breaks the exact comparison of calls
    // instead of passing unnoticed.
    return Record(std::string("get ") + setting.key), 0;
  }
  // Both values arrive in one call and make one entry. The stored ships_ and shield_ do not
  // change, so a later Read still returns the constructor's values.
  void Set(const ShowValues& values) override {
    Record("set " + std::to_string(values.ships) + " ships, shield " + std::to_string(values.shield));
  }
  void UpdateFile() override { Record("update"); }

  std::vector<std::string> calls;
  std::optional<std::string> refuse;  // the call that throws, after it is recorded

 private:
  void Record(const std::string& call) {
    calls.push_back(call);
    // Searching backwards from position 0 makes this a prefix test: "set" refuses "set 4 ships,
    // shield 4" whatever the numbers are. The call is recorded before the throw, so a refused call
    // still appears in calls.
    if (refuse && call.rfind(*refuse, 0) == 0) throw std::runtime_error("refused: " + call);
  }
  int32_t ships_;
  int32_t shield_;
};

// The ranges differ at the lower end: ships run from 2 to 20, shield from 1 to 20. A stored pair
// of 1 and 21 therefore loads as 2 and 20, and a stored 1 is kept for the shield only.
TEST(OptionsForm, LoadsShipsThenShieldClampedIntoTheSlidersRanges) {
  const struct {
    int32_t stored_ships, stored_shield, ships, shield;
  } cases[] = {
      {4, 4, 4, 4},   {2, 1, 2, 1},     {20, 20, 20, 20},           {50, 0, 20, 1},
      {1, 21, 2, 20}, {-3, -3, 2, 1},   {INT_MAX, INT_MAX, 20, 20}, {INT_MIN, INT_MIN, 2, 1},
      {3, 2, 3, 2},   {19, 19, 19, 19},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored_ships) + " ships, " + std::to_string(c.stored_shield) + " shield");
    RecordingSettings settings(c.stored_ships, c.stored_shield);
    OptionsForm form(settings);
    EXPECT_EQ(form.Position(kShipsSetting), c.ships);
    EXPECT_EQ(form.Position(kShieldSetting), c.shield);
    // Checked after both Position calls, so it also shows that positions come from the form and
    // not from a second read.
    EXPECT_EQ(settings.calls, (std::vector<std::string>{"get ships", "get shield"}));
  }
}

TEST(OptionsForm, OkWritesShipsAndShieldTogetherThenFlushes) {
  RecordingSettings settings(50, 0);
  OptionsForm form(settings);
  // Drops the two reads made by the constructor, so that only what Close does is compared.
  settings.calls.clear();
  EXPECT_EQ(form.Close(DialogResult::kOk), DialogResult::kOk);
  // Untouched sliders still write their clamped positions.
  EXPECT_EQ(settings.calls, (std::vector<std::string>{"set 20 ships, shield 1", "update"}));

  RecordingSettings moved(4, 4);
  OptionsForm moved_form(moved);
  moved_form.SetPosition(kShipsSetting, 13);
  moved_form.SetPosition(kShieldSetting, 99);  // a slider never leaves its range
  moved.calls.clear();
  moved_form.Close(DialogResult::kOk);
  EXPECT_EQ(moved.calls, (std::vector<std::string>{"set 13 ships, shield 20", "update"}));
}

TEST(OptionsForm, CancelWritesNothingEvenAfterTheSlidersMoved) {
  RecordingSettings settings(4, 4);
  OptionsForm form(settings);
  form.SetPosition(kShipsSetting, 9);
  form.SetPosition(kShieldSetting, 9);
  settings.calls.clear();
  EXPECT_EQ(form.Close(DialogResult::kCancel), DialogResult::kCancel);
  EXPECT_TRUE(settings.calls.empty());
}

// A refused "set" must keep "update" from being called, while a refused "update" comes after the
// values were already handed over. In both cases the exception leaves Close.
TEST(OptionsForm, ARefusedWriteStopsTheSaveAndReachesTheCaller) {
  const struct {
    const char* refused;
    std::vector<std::string> calls;
  } cases[] = {
      {"set", {"set 4 ships, shield 4"}},
      {"update", {"set 4 ships, shield 4", "update"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    RecordingSettings settings(4, 4);
    OptionsForm form(settings);
    settings.calls.clear();
    settings.refuse = c.refused;
    EXPECT_THROW(form.Close(DialogResult::kOk), std::runtime_error);
    EXPECT_EQ(settings.calls, c.calls);
  }
}

// The same with the real settings file.
class StoredOptionsTest : public ::testing::Test {
 protected:
  // Opening a file for writing does not create its folders, so Write depends on this.
  void SetUp() override { fs::create_directories(Folder()); }

  fs::path Folder() const { return app_data_ / "Norvello" / "Skyrift"; }
  fs::path File() const { return Folder() / "Skyrift.ini"; }
  // Binary mode keeps line ends as given on every system, which the byte comparisons need. The
  // temporary stream closes at the end of the statement, so the text is on disk before a store
  // opens it.
  void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // Must stay declared before app_data_, which is initialised from it.
  testing::ScratchDir scratch_;
  const fs::path app_data_ = scratch_.path();
};

TEST_F(StoredOptionsTest, OkReplacesOutOfRangeValuesWithTheNearerEnd) {
  Write("[Phisics]\nShipsNumber=50\nShieldEnergy=0\n");
  SettingsStore store(app_data_);
  StoredSettings settings(store);
  OptionsForm form(settings);
  form.Close(DialogResult::kOk);
  // The section name keeps the spelling it has in the file, and the layout stays as it was; only
  // the two numbers change.
  EXPECT_EQ(Read(), "[Phisics]\nShipsNumber=20\nShieldEnergy=1\n");
}

TEST_F(StoredOptionsTest, NoFileLoadsFourAndOkCreatesIt) {
  SettingsStore store(app_data_);
  StoredSettings settings(store);
  OptionsForm form(settings);
  EXPECT_EQ(form.Position(kShipsSetting), 4);
  EXPECT_EQ(form.Position(kShieldSetting), 4);
  form.Close(DialogResult::kOk);
  // A second store reads from disk, so the values cannot come from the memory of the first one.
  SettingsStore reread(app_data_);
  EXPECT_EQ(reread.GetShipsNumber(), 4);
  EXPECT_EQ(reread.GetShieldEnergy(), 4);
}

TEST_F(StoredOptionsTest, CancelLeavesTheFileByteForByte) {
  // The comment, the CRLF line ends, the spaces around one equals sign and the out-of-range values
  // are all details that a rewrite could change, so even a save of unchanged settings would risk
  // showing here.
  const std::string text = "; mine\r\n[Phisics]\r\nShipsNumber = 50\r\nShieldEnergy=0\r\n";
  Write(text);
  SettingsStore store(app_data_);
  StoredSettings settings(store);
  OptionsForm form(settings);
  form.SetPosition(kShipsSetting, 7);
  form.Close(DialogResult::kCancel);
  EXPECT_EQ(Read(), text);
}

TEST_F(StoredOptionsTest, ARefusedWriteNamesTheFileAndLeavesItIntact) {
  // A file that is not text is not ours to overwrite: the store refuses the write.
  const std::string text = std::string("[Phisics]\nShipsNumber=9\0\n", 25);
  // The length 25 is spelled out because the text holds a zero byte, where a plain literal would
  // be cut off: 10 bytes for the section line, 13 for the key and value, then the zero and the
  // newline.
  Write(text);
  SettingsStore store(app_data_);
  StoredSettings settings(store);
  OptionsForm form(settings);
  // Caught by hand because the message is examined too: it has to contain the full path of the
  // file.
  try {
    form.Close(DialogResult::kOk);
    FAIL() << "the write was not refused";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find(File().string()), std::string::npos) << error.what();
  }
  EXPECT_EQ(Read(), text);
}

TEST_F(StoredOptionsTest, AfterARefusedWriteTheSameFormSavesItsPositionsOnceTheFileIsText) {
  // The dialog stays open after a refusal: the next OK must write what the sliders still hold, from the
  // file as it is then, not as it was when the store was opened.
  Write(std::string("[Phisics]\nShipsNumber=9\0\n", 25));
  SettingsStore store(app_data_);
  StoredSettings settings(store);
  OptionsForm form(settings);
  form.SetPosition(kShipsSetting, 13);
  form.SetPosition(kShieldSetting, 7);
  EXPECT_THROW(form.Close(DialogResult::kOk), IniFileError);
  // The failed Close must leave the positions alone, since the second Close below saves them
  // without setting them again.
  EXPECT_EQ(form.Position(kShipsSetting), 13);
  EXPECT_EQ(form.Position(kShieldSetting), 7);
  Write("; mine\n[Phisics]\nShipsNumber=9\n");
  EXPECT_EQ(form.Close(DialogResult::kOk), DialogResult::kOk);
  // The comment line exists only in the replaced file, so its survival shows that the save began
  // from the present contents. The shield key was absent there and is added.
  EXPECT_EQ(Read(), "; mine\n[Phisics]\nShipsNumber=13\nShieldEnergy=7\n");
}

TEST_F(StoredOptionsTest, ASaveThatWouldOverfillTheFileWritesNeitherValue) {
  // A comment fills the file so that the ships key still fits and the shield key would not.
  const std::string head = "[Phisics]\nShipsNumber=9\n;";
  // The text ends 2 bytes short of the limit: the head, a filler of the limit minus the head minus
  // 3, and a newline. Changing 9 to 12 takes one byte more and fits; a whole new ShieldEnergy line
  // does not.
  const std::string text = head + std::string(IniFile::kMaxFileSize - head.size() - 3, 'x') + "\n";
  Write(text);
  SettingsStore store(app_data_);
  StoredSettings settings(store);
  OptionsForm form(settings);
  form.SetPosition(kShipsSetting, 12);
  EXPECT_THROW(form.Close(DialogResult::kOk), IniFileError);
  // Compared whole, shown only by its start: the file is a mebibyte.
  const std::string after = Read();
  // Had the ships value been written by itself, the file would now hold 12 instead of 9.
  EXPECT_TRUE(after == text) << after.substr(0, 40);
}

}  // namespace
}  // namespace norvello
