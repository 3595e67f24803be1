// The INI text in memory: what it reads, and what setting a value changes.
#include "settings/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace norvello {
namespace {

// IniDocument and ParseInteger are run on texts held in memory, in both directions: what a lookup
// finds, and the exact text that SetValue leaves. Reading cases pass a default that tells a
// missing key from an empty value. Writing cases compare the whole text, so a change to a
// neighbouring line, a line end or the byte-order mark shows. Several of them then parse the
// result with a second IniDocument, because an edit counts only if a later reader finds the same
// values.
TEST(IniDocument, ReadsTextsWrittenByHandOrByOtherTools) {
  const struct {
    const char* name;
    std::string contents;
    const char* expected;
  } cases[] = {
      {"plain", "[Phisics]\nShipsNumber=12\n", "12"},
      {"CRLF", "[Phisics]\r\nShipsNumber=12\r\n", "12"},
      {"byte-order mark", "\xEF\xBB\xBF[Phisics]\r\nShipsNumber=12\r\n", "12"},
      {"no final line end", "[Phisics]\nShipsNumber=12", "12"},
      {"spaces", "  [ Phisics ]  \n  ShipsNumber  =  12  \n", "12"},
      {"tabs", "\t[Phisics]\t\nShipsNumber\t=\t12\t\r\n", "12"},
      {"letter case", "[PHISICS]\nshipsNUMBER=12\n", "12"},
      {"comments", "; ShipsNumber=1\n[Phisics]\n;ShipsNumber=2\n  # ShipsNumber=3\nShipsNumber=12\n", "12"},
      {"blank lines", "\n\n[Phisics]\n\n\r\n  \nShipsNumber=12\n\n", "12"},
      {"among others", "[Other]\nShipsNumber=1\n[Phisics]\nShieldEnergy=2\nShipsNumber=12\n[Last]\nA=1\n",
       "12"},
      {"first of duplicates", "[Phisics]\nShipsNumber=12\nShipsNumber=13\n", "12"},
      {"repeated section", "[Phisics]\nA=1\n[Other]\nShipsNumber=5\n[Phisics]\nShipsNumber=12\n", "12"},
      {"text after the header", "[Phisics] ; physics\nShipsNumber=12\n", "12"},
      {"line without =", "[Phisics]\nShipsNumber\nShipsNumber=12\n", "12"},
      {"= in the value", "[Phisics]\nShipsNumber=a=b\n", "a=b"},
      {"no inline comments", "[Phisics]\nShipsNumber=12 ; twelve\n", "12 ; twelve"},
      {"empty value", "[Phisics]\nShipsNumber=\n", ""},
      {"bytes beyond ASCII", "; caf\xE9\n[Phisics]\nShipsNumber=\xC3\xA9\n", "\xC3\xA9"},
      {"other section", "[Physics]\nShipsNumber=12\n", "<default>"},
      {"before any section", "ShipsNumber=12\n[Phisics]\n", "<default>"},
      {"in the next section", "[Phisics]\n[Other]\nShipsNumber=12\n", "<default>"},
      {"unclosed header", "[Phisics\nShipsNumber=12\n", "<default>"},
      {"empty file", "", "<default>"},
  };
  for (const auto& c : cases) {
    // "<default>" appears in none of the texts, so getting it back means that the key was not
    // found; a key that is there with nothing after its = gives "" instead.
    EXPECT_EQ(IniDocument(c.contents).ReadString("Phisics", "ShipsNumber", "<default>"), c.expected)
        << c.name;
  }
}

// Decimal text must fit a signed 32-bit integer and may carry a sign. Hexadecimal, after $ or 0x,
// takes no sign and must fit 32 bits: $FFFFFFFF is -1, while $100000000 needs a 33rd bit and is
// refused. Leading zeros do not count towards that limit, so the nine digits of $000000010 still
// give 16.
TEST(ParseInteger, ReadingRules) {
  const struct {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {
      {"12", 12},
      {"0", 0},
      {"-3", -3},
      {"+7", 7},
      {"007", 7},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"0x10", 16},
      {"0X1f", 31},
      {"0x1", 1},
      {"$10", 16},
      {"$ff", 255},
      {"$7FFFFFFF", INT32_MAX},
      // Hexadecimal of 8 digits is the 32-bit pattern.
      {"$FFFFFFFF", -1},
      {"0xFFFFFFFF", -1},
      {"$80000000", INT32_MIN},
      {"$000000010", 16},
      // What does not convert.
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"12abc", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"1 2", std::nullopt},
      {" 12", std::nullopt},
      {"- 5", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"0x100000000", std::nullopt},
      {"$", std::nullopt},
      {"$ 10", std::nullopt},
      {"-$10", std::nullopt},
      {"$-10", std::nullopt},
      {"0x", std::nullopt},  // too short for the prefix, and no number as a whole
      {"0x-1", std::nullopt},
      {"0x 1", std::nullopt},
      {"0xg", std::nullopt},
      {"0x0x1", std::nullopt},
      {"x10", std::nullopt},
  };
  // The quotes in the message make the empty text and a leading space visible when a case fails.
  for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

// ParseInteger refuses spaces around a number, so the value has to be trimmed first: "  0x10 "
// becomes "0x10" and gives 16. The space inside "1 2" stays and the default is returned, as it is
// for an empty value, which ReadString would return as "".
TEST(IniDocument, ReadIntegerTakesTheTrimmedValueOrTheDefault) {
  const IniDocument ini("[Phisics]\nA =  0x10 \nB=\nC=twelve\nD=1 2\n");
  EXPECT_EQ(ini.ReadInteger("Phisics", "A", 4), 16);
  EXPECT_EQ(ini.ReadInteger("Phisics", "B", 4), 4);
  EXPECT_EQ(ini.ReadInteger("Phisics", "C", 4), 4);
  EXPECT_EQ(ini.ReadInteger("Phisics", "D", 4), 4);
  EXPECT_EQ(ini.ReadInteger("Phisics", "Missing", 4), 4);
}

// A value replaced in place keeps its line's indent, the key's own spelling and the spaces around
// the =, but loses the spaces after the old value: "  shipsnumber = 12  " becomes "  shipsnumber =
// 7". Of duplicate keys the first is changed, the one that a lookup finds.
TEST(IniDocument, SettingAValueChangesOnlyItsLine) {
  const struct {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    // A new key follows the last key of its section, ahead of any closing comments and blank
    // lines, and takes the file's kind of line end. Under a last line without a line end it gets
    // none either. A new section is set off by one blank line, unless the text already ends with
    // one or holds nothing, and its key line is ended.
    std::string after;
  } cases[] = {
      {"value in place",
       "\xEF\xBB\xBF; settings\r\n[Other]\r\nShipsNumber=1\r\n\r\n[phisics]\r\n  shipsnumber = 12  "
       "\r\nX=y\r\n",
       "Phisics", "ShipsNumber",
       "\xEF\xBB\xBF; settings\r\n[Other]\r\nShipsNumber=1\r\n\r\n[phisics]\r\n  shipsnumber = 7\r\nX=y\r\n"},
      {"empty value", "[Phisics]\nShipsNumber=\n", "Phisics", "ShipsNumber", "[Phisics]\nShipsNumber=7\n"},
      {"first of duplicates", "[Phisics]\nShipsNumber=1\nShipsNumber=2\n", "Phisics", "ShipsNumber",
       "[Phisics]\nShipsNumber=7\nShipsNumber=2\n"},
      {"new key at the end of its section", "[Phisics]\r\nShipsNumber=3\r\n; note\r\n\r\n[Other]\r\nA=1\r\n",
       "Phisics", "ShieldEnergy",
       "[Phisics]\r\nShipsNumber=3\r\nShieldEnergy=7\r\n; note\r\n\r\n[Other]\r\nA=1\r\n"},
      {"new key in the first of repeated sections", "[Phisics]\nA=1\n[Other]\n[Phisics]\nB=2\n", "Phisics",
       "ShipsNumber", "[Phisics]\nA=1\nShipsNumber=7\n[Other]\n[Phisics]\nB=2\n"},
      {"new key under a last header", "[Phisics]", "Phisics", "ShipsNumber", "[Phisics]\nShipsNumber=7"},
      {"new section at the end", "; mine\n[Other]\nA=1", "Phisics", "ShipsNumber",
       "; mine\n[Other]\nA=1\n\n[Phisics]\nShipsNumber=7\n"},
      {"new section after a blank line", "[Other]\r\nA=1\r\n\r\n", "Phisics", "ShipsNumber",
       "[Other]\r\nA=1\r\n\r\n[Phisics]\r\nShipsNumber=7\r\n"},
      {"empty file", "", "Phisics", "ShipsNumber", "[Phisics]\nShipsNumber=7\n"},
      {"byte-order mark only", "\xEF\xBB\xBF", "Phisics", "ShipsNumber",
       "\xEF\xBB\xBF[Phisics]\nShipsNumber=7\n"},
  };
  for (const auto& c : cases) {
    IniDocument ini(c.before);
    ini.SetValue(c.section, c.key, "7");
    EXPECT_EQ(ini.Text(), c.after) << c.name;
    // Asks the same object, without parsing again, so the edit must be visible to lookups at once.
    // The default of 4 differs from the 7 written, so a failed lookup cannot pass.
    EXPECT_EQ(ini.ReadInteger(c.section, c.key, 4), 7) << c.name;
  }
}

TEST(IniDocument, ALastLineEndingInACarriageReturnKeepsItsMeaning) {
  // Without a line feed the carriage return is part of the text: "1\r" is no number. Adding a line after it
  // must not turn it into a line end.
  const struct {
    const char* name;
    std::string before;
    // Putting "\n" straight after "A=1\r" would make a CRLF line end and turn the value into "1".
    // The added line end is therefore "\r\n" even in a file of plain line feeds: a reader takes
    // the second carriage return as part of the line end and leaves the first in the text.
    std::string after;
  } cases[] = {
      {"key before a new key", "[Phisics]\nA=1\r", "[Phisics]\nA=1\r\r\nB=7"},
      {"key before a new section", "[Other]\nA=1\r", "[Other]\nA=1\r\r\n\n[Phisics]\nB=7\n"},
      {"header before a new key", "[Phisics]\r", "[Phisics]\r\r\nB=7"},
      {"key with a crlf file", "[Phisics]\r\nA=1\r", "[Phisics]\r\nA=1\r\r\nB=7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays unedited, as the measure of what A meant before the new line was added.
    const IniDocument before(c.before);
    IniDocument ini(c.before);
    ini.SetValue("Phisics", "B", "7");
    EXPECT_EQ(ini.Text(), c.after);
    const IniDocument reread(ini.Text());
    for (const char* section : {"Phisics", "Other"})
      EXPECT_EQ(reread.Value(section, "A"), before.Value(section, "A")) << section;
    // "1\r" does not convert, so the default 4 comes back; a lost carriage return would give 1.
    // Where this section has no A, the answer is 4 as well.
    EXPECT_EQ(reread.ReadInteger("Phisics", "A", 4), 4);
    EXPECT_EQ(reread.ReadInteger("Phisics", "B", 4), 7);
  }
}

// Written out, such an entry would be read as something else: the value "1\n[X]" would open a
// section X, and the key "A=B" with the value 1 would read as key A with the value "B=1".
TEST(IniDocument, EntriesThatWouldChangeOtherLinesAreRefused) {
  const std::string text = "[Phisics]\r\nShipsNumber=1\r\n";
  IniDocument ini(text);
  using namespace std::string_literals;
  const struct {
    // Strings rather than C strings, which would end at the first NUL: "A\0"s keeps both of its
    // characters.
    std::string section, key, value;
  } refused[] = {
      {"Phisics", "ShipsNumber", "1\n[X]"},
      {"Phi]sics", "ShipsNumber", "1"},
      {"Phisics", "A=B", "1"},
      // Names that would not read back as themselves.
      {" Phisics", "A", "1"},
      {"Phisics ", "A", "1"},
      {"Phisics", "A ", "1"},
      {"Phisics", "\tA", "1"},
      {"Phisics", ";A", "1"},  // a comment
      {"Phisics", "#A", "1"},
      {"Phisics", "[A]B", "1"},  // a header of section "A"
      {"Phisics", "[A", "1"},
      // A file with a NUL is no text: no reader would take it again.
      {"Phi\0sics"s, "A", "1"},
      {"Phisics", "A\0"s, "1"},
      {"Phisics", "A", "1\0"s},
  };
  for (const auto& c : refused) {
    EXPECT_THROW(ini.SetValue(c.section, c.key, c.value), std::invalid_argument) << c.section << "/" << c.key;
    // One document serves all the refused entries, so each refusal must leave the text exactly as
    // it was, with no half-made edit for the next one to start from.
    EXPECT_EQ(ini.Text(), text);
  }
  // Close to those, but fine.
  const struct {
    // A ; or # makes a comment only at the start of a line, and [ a header only there, so they may
    // stand later in a key or inside a section's brackets.
    std::string section, key, value;
  } taken[] = {{"Phisics", "A;B", "1"},
               {"Phisics", "A[1]", "2"},
               {"My [section", "A B", " v w "},
               {"; not a comment", "k", ""},
               {"Phisics", "A#", "#"}};
  for (const auto& c : taken) {
    // The entries pile up in the one document, so each is also tried against the lines added
    // before it.
    ini.SetValue(c.section, c.key, c.value);
    const IniDocument reread(ini.Text());
    // Reading trims the spaces around a value, so the expected text is trimmed too: " v w " has
    // its first other character at 1 and its last at 3, giving the three characters "v w". An
    // empty value has no such character, and substr would throw on npos, hence the separate case.
    const size_t first = c.value.find_first_not_of(' ');
    const std::string trimmed =
        first == std::string::npos ? "" : c.value.substr(first, c.value.find_last_not_of(' ') - first + 1);
    EXPECT_EQ(reread.Value(c.section, c.key), trimmed) << c.section << "/" << c.key;
    EXPECT_EQ(reread.Value("Phisics", "ShipsNumber"), "1") << c.section << "/" << c.key;
  }
}

}  // namespace
}  // namespace norvello
