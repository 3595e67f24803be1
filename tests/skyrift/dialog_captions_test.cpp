// The options dialog's slider captions, in its GTK and its Win32 form, against the labels of the same
// sliders in the X screen-saver daemon's descriptor of Korvane (korvane.xml): the user meets both and
// should read one name for each setting.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace norvello {
namespace {

std::string ReadText(const char* file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DialogCaptions, AreTheDescriptorsSliderLabels) {
  const struct {
    const char* file;
    std::string text;
  } dialogs[] = {{GTK_DIALOG_SOURCE, ReadText(GTK_DIALOG_SOURCE)},
                 {WIN32_DIALOG_SCRIPT, ReadText(WIN32_DIALOG_SCRIPT)}};
  const std::string xml = ReadText(KORVANE_XML);
  ASSERT_FALSE(xml.empty()) << KORVANE_XML;
  for (const char* label : {"Ships number", "Shield"}) {
    EXPECT_NE(xml.find("_label=\"" + std::string(label) + '"'), std::string::npos)
        << KORVANE_XML << " has no slider \"" << label << '"';
    for (const auto& dialog : dialogs) {
      ASSERT_FALSE(dialog.text.empty()) << dialog.file;
      EXPECT_NE(dialog.text.find('"' + std::string(label) + ":\""), std::string::npos)
          << dialog.file << " has no caption \"" << label << ":\"";
    }
  }
}

}  // namespace
}  // namespace norvello
