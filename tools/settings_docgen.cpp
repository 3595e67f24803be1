// Writes the files that give the stored settings to the user (the X screen-saver daemon's descriptor, the
// man pages, the Win32 options dialog's controls) from the list of settings/show_settings.h, so that
// their names, ranges and defaults are the program's own by construction.
//
//   settings_docgen TEMPLATE OUTPUT
//
// In TEMPLATE, {{KEY.FIELD}} is one setting's value: KEY its key in the settings file, FIELD one of
// label, option, default, dialog.min, dialog.max, show.min, show.max. {{NAME}} alone is one of the blocks
// below, a line or a number for every setting, or DEFAULT_OF_EACH, the one default of them all. Anything else in double braces is refused, and so the
// build stops at a name that is not in the list.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include "settings/show_settings.h"

namespace norvello {
namespace {

// The Win32 dialog's rows, in dialog units: a caption, under it the slider with its value at the right.
constexpr int kDialogTop = 8;
constexpr int kDialogRow = 36;
constexpr int kDialogButtonsGap = 10;  // from the last row to OK and Cancel
constexpr int kDialogBottom = 8;       // below the buttons, which are 14 high

std::string N(int64_t value) {
  return std::to_string(value);
}

std::string Each(const std::function<std::string(const ShowSetting&, int index)>& line) {
  std::string text;
  int index = 0;
  for (const ShowSetting* setting : kStoredSettings) text += line(*setting, index++);
  return text;
}

// The daemon's slider of a setting, named after its option (which it passes, with the position for %).
std::string DescriptorSlider(const ShowSetting& s, int index) {
  const std::string id = std::string(s.option).substr(2);
  return std::string(index > 0 ? "\n" : "") + "  <number id=\"" + id + "\" type=\"slider\" arg=\"" + s.option +
         " %\"\n          _label=\"" + s.label + "\" _low-label=\"" + N(s.dialog.min) + "\" _high-label=\"" +
         N(s.dialog.max) + "\"\n          low=\"" + N(s.dialog.min) + "\" high=\"" + N(s.dialog.max) +
         "\" default=\"" + N(s.default_value) + "\"/>\n";
}

// A man page's entry of a setting's option.
std::string ManOption(const ShowSetting& s, int) {
  std::string help = s.help;
  help[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(help[0])));
  std::string option;
  for (const char c : std::string(s.option)) option += c == '-' ? std::string("\\-") : std::string(1, c);
  return ".TP\n.BI " + option + " \" " + s.value_name + "\"\n" + help + ".\n";
}

// The synopsis's part of a setting's option.
std::string ManSynopsis(const ShowSetting& s, int) {
  std::string option;
  for (const char c : std::string(s.option)) option += c == '-' ? std::string("\\-") : std::string(1, c);
  return ".RB [ " + option + "\n.IR " + s.value_name + " ]\n";
}

// The dialog's row of a setting: its caption, its slider and the slider's value beside it. The controls'
// numbers come from resource_ids.h, which the code that reads them shares.
std::string DialogRow(const ShowSetting& s, int index) {
  const int top = kDialogTop + kDialogRow * index;
  const std::string i = N(index);
  return "  LTEXT \"" + std::string(s.label) + ":\", -1, 10, " + N(top) + ", 120, 9\n" +
         "  CONTROL \"\", SKYRIFT_SETTING_SLIDER(" + i + "), TRACKBAR_CLASS,\n" +
         "          TBS_HORZ | TBS_BOTTOM | TBS_AUTOTICKS | TBS_TOOLTIPS | WS_TABSTOP, 6, " + N(top + 10) +
         ", 156, 20\n" + "  RTEXT \"\", SKYRIFT_SETTING_VALUE(" + i + "), 164, " + N(top + 14) + ", 20, 9\n";
}

int DialogButtonsTop() {
  return kDialogTop + kDialogRow * static_cast<int>(std::size(kStoredSettings)) + kDialogButtonsGap;
}

// Prose that gives every default as one number ("4 each") holds only while they are all equal.
std::string DefaultOfEach() {
  for (const ShowSetting* s : kStoredSettings)
    if (s->default_value != kStoredSettings[0]->default_value)
      throw std::runtime_error("{{DEFAULT_OF_EACH}}: the defaults differ, so the text must name each one");
  return N(kStoredSettings[0]->default_value);
}

std::map<std::string, std::string> Names(const std::string& text) {
  std::map<std::string, std::string> names = {
      {"DESCRIPTOR_SLIDERS", Each(DescriptorSlider)},
      {"MAN_OPTIONS", Each(ManOption)},
      {"MAN_SYNOPSIS", Each(ManSynopsis)},
      {"DIALOG_ROWS", Each(DialogRow)},
      {"DIALOG_BUTTONS_TOP", N(DialogButtonsTop())},
      {"DIALOG_HEIGHT", N(DialogButtonsTop() + 14 + kDialogBottom)},
  };
  if (text.find("{{DEFAULT_OF_EACH}}") != std::string::npos) names["DEFAULT_OF_EACH"] = DefaultOfEach();
  for (const ShowSetting* s : kStoredSettings) {
    const std::string key = std::string(s->key) + ".";
    names[key + "label"] = s->label;
    names[key + "option"] = s->option;
    names[key + "default"] = N(s->default_value);
    names[key + "dialog.min"] = N(s->dialog.min);
    names[key + "dialog.max"] = N(s->dialog.max);
    names[key + "show.min"] = N(s->show.min);
    names[key + "show.max"] = N(s->show.max);
  }
  return names;
}

std::string Fill(const std::string& text) {
  const std::map<std::string, std::string> names = Names(text);
  std::string out;
  size_t from = 0;
  for (size_t open; (open = text.find("{{", from)) != std::string::npos;) {
    const size_t close = text.find("}}", open);
    if (close == std::string::npos) throw std::runtime_error("an unclosed {{ at byte " + N(open));
    const std::string name = text.substr(open + 2, close - open - 2);
    const auto it = names.find(name);
    if (it == names.end()) throw std::runtime_error("no setting value is called {{" + name + "}}");
    out += text.substr(from, open - from) + it->second;
    from = close + 2;
    // A block stands on its own line and ends in a line end of its own.
    if (!it->second.empty() && it->second.back() == '\n' && text.compare(from, 1, "\n") == 0) ++from;
  }
  return out + text.substr(from);
}

}  // namespace
}  // namespace norvello

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: settings_docgen TEMPLATE OUTPUT\n";
    return 2;
  }
  try {
    // In binary: the template's line ends pass unchanged, also where the tool runs on Windows.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error("cannot read it");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string filled = norvello::Fill(text.str());
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << filled;
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "settings_docgen: " << argv[1] << ": " << error.what() << '\n';
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
