// The X screen-saver daemon's descriptor of Korvane (korvane.xml, as written from the list of settings)
// against the program and the options dialog's ranges: the daemon passes a slider as its option only when
// it is off the descriptor's default, so a default that differs from the one Korvane assumes, or a range
// that differs from the dialog's, shows the user one number and flies with another.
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
  ASSERT_FALSE(xml.empty()) << KORVANE_XML;
  EXPECT_EQ(xml.find("{{"), std::string::npos) << "a name left unfilled";
  const auto sliders = Elements(xml, "number");
  EXPECT_EQ(sliders.size(), std::size(kStoredSettings));
  for (const ShowSetting* setting : kStoredSettings) {
    const std::string option = setting->option;
    SCOPED_TRACE(option);
    ASSERT_EQ(sliders.count(option.substr(2)), 1u);
    const Attributes& slider = sliders.at(option.substr(2));
    EXPECT_EQ(slider.at("type"), "slider");
    EXPECT_EQ(slider.at("arg"), option + " %");
    EXPECT_EQ(slider.at("_label"), setting->label);  // the dialogs' caption without its colon
    EXPECT_EQ(slider.at("low"), std::to_string(setting->dialog.min));
    EXPECT_EQ(slider.at("high"), std::to_string(setting->dialog.max));
    EXPECT_EQ(slider.at("_low-label"), std::to_string(setting->dialog.min));
    EXPECT_EQ(slider.at("_high-label"), std::to_string(setting->dialog.max));
    // What Korvane takes in hack mode when the daemon leaves the option out.
    EXPECT_EQ(slider.at("default"), std::to_string(kHackDefaults.*setting->field));
    // The option the daemon passes is one Korvane takes, with a number.
    EXPECT_EQ(ParseOptions({"--root", option, "7"}).Given(*setting), 7);
  }
  // What the daemon's users already have: the sliders' names, options and labels stay as they were.
  const struct {
    const char* id;
    const char* arg;
    const char* label;
  } kept[] = {{"ships", "--ships %", "Ships number"}, {"shield", "--shield %", "Shield"}};
  for (const auto& k : kept) {
    ASSERT_EQ(sliders.count(k.id), 1u) << k.id;
    EXPECT_EQ(sliders.at(k.id).at("arg"), k.arg);
    EXPECT_EQ(sliders.at(k.id).at("_label"), k.label);
  }
}

}  // namespace
}  // namespace norvello
