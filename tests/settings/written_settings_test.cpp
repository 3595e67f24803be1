// The numbers of the settings as the user reads them against settings/show_settings.h: the man pages and
// the X screen-saver daemon's descriptor as written from the list at build time (every name filled in, the
// numbers where the prose gives them), the README and the reliability notes as written by hand. A range,
// default or limit changed in one place and not in the other shows the user one number and flies with
// another.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/show_scale.h"
#include "settings/show_settings.h"

namespace norvello {
namespace {

// The file's text with every run of blanks and line ends as one space, so a phrase may wrap.
std::string FlatText(const char* file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string flat;
  for (const char c : text.str()) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!blank)
      flat += c;
    else if (!flat.empty() && flat.back() != ' ')
      flat += ' ';
  }
  return flat;
}

std::string N(int64_t value) {
  return std::to_string(value);
}

// With a comma between groups of three digits, as the prose writes large numbers.
// Written forward, digit by digit: GCC 12 warns (-Wrestrict) of an insert into the digits that cannot overlap.
std::string Grouped(int64_t value) {
  const std::string digits = std::to_string(value < 0 ? -value : value);
  std::string grouped = value < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// Prose that gives both defaults as one number holds only while they are equal.
std::string BothDefaults() {
  return kShipsSetting.default_value == kShieldSetting.default_value ? N(kShipsSetting.default_value)
                                                                     : "(the two defaults differ)";
}

std::string Range(SettingRange r) {
  return N(r.min) + " to " + N(r.max);
}

std::string Slider(const char* label, const ShowSetting& s) {
  return std::string("_label=\"") + label + "\" _low-label=\"" + N(s.dialog.min) + "\" _high-label=\"" +
         N(s.dialog.max) + "\" low=\"" + N(s.dialog.min) + "\" high=\"" + N(s.dialog.max) + "\" default=\"" +
         N(s.default_value) + "\"/>";
}

TEST(WrittenSettingsTest, DocumentsGiveTheSettingsOwnNumbers) {
  const SettingRange ships = kShipsSetting.dialog, shield = kShieldSetting.dialog;
  const std::string sliders =
      "sliders \"Ships number\" (" + Range(ships) + ") and \"Shield\" (" + Range(shield) + ")";
  const std::string shield_limits =
      "shield: from " + Grouped(kShieldSetting.show.min) + " to " + Grouped(kShieldSetting.show.max);
  const std::string at_scale = "at most " + Grouped(kMostShipBlocks) + " / s";
  const std::string scaled_examples =
      "(" + N(MostShipsAtScale(2)) + " at scale 2, " + N(MostShipsAtScale(3)) + " at 3, ";
  const struct {
    const char* file;
    std::string phrase;
  } cases[] = {
      {KORVANE_6, "Its " + sliders},
      {KORVANE_6, BothDefaults() + " each when missing"},
      {KORVANE_6, "means " + N(kShipsSetting.default_value) + " ships"},
      {KORVANE_6, "means shield " + N(kShieldSetting.default_value) + ","},
      {SKYRIFT_1,
       "the number of ships (" + Range(ships) + ") and their starting shield energy (" + Range(shield) + ")"},
      {SKYRIFT_1, "with " + N(kShipsSetting.default_value) + " ships and shield " +
                      N(kShieldSetting.default_value) + " "},
      {KORVANE_XML, Slider("Ships number", kShipsSetting)},
      {KORVANE_XML, Slider("Shield", kShieldSetting)},
      {README, "the two " + sliders},
      {README, "Missing or unreadable values count as " + BothDefaults() + ","},
      {README, "missing `--ships` or `--shield` as " + BothDefaults() + " "},
      {README, "The dialog offers " + Range(ships) + " ships and a shield of " + Range(shield) + "."},
      {README, "ships: at most " + N(kMostShips) + ";"},
      {README, at_scale},
      {README, scaled_examples + N(MostShipsAtScale(4)) + " at 4, " + N(MostShipsAtScale(16)) + " at 16)"},
      {README, shield_limits + " "},
      {README, "flying " + N(kMostShips) + "`"},
      {RELIABILITY_MD, "ships: at most " + N(kMostShips) + "."},
      {RELIABILITY_MD, shield_limits + " "},
      {RELIABILITY_MD, at_scale},
      {RELIABILITY_MD, scaled_examples + N(MostShipsAtScale(4)) + " at 4, " + N(MostShipsAtScale(8)) +
                           " at 8, " + N(MostShipsAtScale(16)) + " at 16)"},
      {RELIABILITY_MD, "flying " + N(kMostShips) + "` or"},
  };
  for (const auto& c : cases) {
    const std::string text = FlatText(c.file);
    ASSERT_FALSE(text.empty()) << c.file;
    EXPECT_NE(text.find(c.phrase), std::string::npos) << c.file << " does not say: " << c.phrase;
  }
  for (const char* written : {KORVANE_6, SKYRIFT_1, KORVANE_XML})
    EXPECT_EQ(FlatText(written).find("{{"), std::string::npos) << written << " has a name left unfilled";
}

}  // namespace
}  // namespace norvello
