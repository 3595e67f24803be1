// The X screen-saver daemon's descriptor of Korvane (korvane.xml) against the program and the options
// dialog's ranges: the daemon passes a slider as its option only when it is off the descriptor's
// default, so a default that differs from the one Korvane assumes, or a range that differs from the
// dialog's, shows the user one number and flies with another. (The dialog's captions are held to the
// descriptor's labels by Skyrift's tests.)
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "korvane/options.h"
#include "settings/show_settings.h"

namespace norvello {
namespace {

std::string ReadText(const char* file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using Attributes = std::map<std::string, std::string>;

Attributes AttributesOf(const std::string& element) {
  Attributes attributes;
  static const std::regex attribute(R"re(([A-Za-z_-]+)="([^"]*)")re");
  for (std::sregex_iterator it(element.begin(), element.end(), attribute), end; it != end; ++it)
    attributes[(*it)[1]] = (*it)[2];
  return attributes;
}

// Every element <kind .../> of the descriptor, by its id (or its name for the root element).
std::map<std::string, Attributes> Elements(const std::string& xml, const std::string& kind) {
  std::map<std::string, Attributes> elements;
  const std::regex element("<" + kind + R"re(\s([^>]*)>)re");
  for (std::sregex_iterator it(xml.begin(), xml.end(), element), end; it != end; ++it) {
    Attributes attributes = AttributesOf((*it)[1]);
    elements[attributes.count("id") ? attributes["id"] : attributes["name"]] = attributes;
  }
  return elements;
}

TEST(Descriptor, NamesTheHackAndRunsItInTheDaemonsWindow) {
  const std::string xml = ReadText(KORVANE_XML);
  ASSERT_FALSE(xml.empty()) << KORVANE_XML;
  const auto saver = Elements(xml, "screensaver");
  ASSERT_EQ(saver.count("korvane"), 1u) << "the settings program finds korvane.xml by the command's name";
  EXPECT_EQ(saver.at("korvane").at("_label"), "Korvane");
  EXPECT_EQ(AttributesOf(xml.substr(xml.find("<command"), 40)).at("arg"), "--root");
  EXPECT_NE(xml.find("<_description>"), std::string::npos);
}

TEST(Descriptor, SlidersMatchTheOptionsDialogAndKorvanesDefaults) {
  const std::string xml = ReadText(KORVANE_XML);
  const auto sliders = Elements(xml, "number");
  const struct {
    const char* id;
    const char* arg;
    const char* label;   // the dialog's caption without its colon
    SettingRange range;  // the dialog's
    int32_t fallback;    // what Korvane takes in hack mode when the daemon leaves the option out
  } cases[] = {
      {"ships", "--ships %", "Ships number", kShipsSetting.dialog, kHackDefaults.ships},
      {"shield", "--shield %", "Shield", kShieldSetting.dialog, kHackDefaults.shield},
  };
  EXPECT_EQ(sliders.size(), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_EQ(sliders.count(c.id), 1u);
    const Attributes& slider = sliders.at(c.id);
    EXPECT_EQ(slider.at("type"), "slider");
    EXPECT_EQ(slider.at("arg"), c.arg);
    EXPECT_EQ(slider.at("_label"), c.label);
    EXPECT_EQ(slider.at("low"), std::to_string(c.range.min));
    EXPECT_EQ(slider.at("high"), std::to_string(c.range.max));
    EXPECT_EQ(slider.at("_low-label"), std::to_string(c.range.min));
    EXPECT_EQ(slider.at("_high-label"), std::to_string(c.range.max));
    EXPECT_EQ(slider.at("default"), std::to_string(c.fallback));
  }
}

}  // namespace
}  // namespace norvello
