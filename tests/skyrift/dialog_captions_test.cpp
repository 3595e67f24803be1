// The Win32 options dialog as written from the list of settings (skyrift_options_dialog.rc, which skyrift.rc
// includes): a row per stored setting in the list's order, each with the caption the GTK dialog shows too
// (the setting's label and a colon), its slider and its value under the numbers the code reads, and OK and
// Cancel below the last row, inside the dialog. The X screen-saver daemon's labels are the same list's
// (Korvane's descriptor test).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

#include "settings/show_settings.h"

namespace norvello {
namespace {

std::string ReadText(const char* file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DialogCaptions, TheWin32DialogHasARowPerSettingAboveItsButtons) {
  const std::string script = ReadText(WIN32_DIALOG_SCRIPT);
  ASSERT_FALSE(script.empty()) << WIN32_DIALOG_SCRIPT;
  EXPECT_EQ(script.find("{{"), std::string::npos) << "a name left unfilled";

  std::smatch m;
  ASSERT_TRUE(std::regex_search(script, m, std::regex(R"(DIALOGEX 0, 0, (\d+), (\d+))")));
  const int height = std::stoi(m[2]);
  ASSERT_TRUE(std::regex_search(script, m, std::regex(R"(DEFPUSHBUTTON "OK", IDOK, \d+, (\d+), \d+, (\d+))")));
  const int buttons_top = std::stoi(m[1]);
  EXPECT_LE(buttons_top + std::stoi(m[2]), height);

  const std::regex row(
      R"re(LTEXT "([^"]*)", -1, \d+, (\d+), \d+, \d+\s+CONTROL "", SKYRIFT_SETTING_SLIDER\((\d+)\), TRACKBAR_CLASS,[^\n]*\n[^\n]*, (\d+), \d+, (\d+)\s+RTEXT "", SKYRIFT_SETTING_VALUE\((\d+)\))re");
  size_t index = 0;
  int last_bottom = 0;
  for (std::sregex_iterator it(script.begin(), script.end(), row), end; it != end; ++it, ++index) {
    const std::smatch& r = *it;
    ASSERT_LT(index, std::size(kStoredSettings)) << "a row without a setting";
    SCOPED_TRACE(kStoredSettings[index]->key);
    EXPECT_EQ(r[1], std::string(kStoredSettings[index]->label) + ":");
    EXPECT_EQ(std::stoul(r[3]), index);
    EXPECT_EQ(std::stoul(r[6]), index);
    EXPECT_GE(std::stoi(r[2]), last_bottom) << "the caption overlaps the row above";
    last_bottom = std::stoi(r[4]) + std::stoi(r[5]);
  }
  EXPECT_EQ(index, std::size(kStoredSettings));
  EXPECT_LE(last_bottom, buttons_top) << "the last slider runs into the buttons";
}

}  // namespace
}  // namespace norvello
