// The list of settings, and the settings brought into the range a show can obey: values inside stay as
// given, values outside become the nearest limit, with one note each; and the fewer ships a show flies at
// a large scale.
#include "common/show_scale.h"
#include "settings/show_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace norvello {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(KeepInRangeTest, ValuesInRangeStayAsGivenWithoutANote) {
  const struct {
    int32_t ships, shield;
  } cases[] = {
      {4, 4}, {2, 1}, {20, 20}, {50, 0}, {500, 1'000'000}, {0, -1}, {-3, -1'000'000}, {kMin, 7}, {1, 1},
  };
  for (const auto& c : cases) {
    const KeptSettings kept = KeepInRange({c.ships, c.shield});
    EXPECT_EQ(kept.values, (ShowValues{c.ships, c.shield}));
    EXPECT_TRUE(kept.notes.empty()) << c.ships << ", " << c.shield << ": " << kept.notes.front();
  }
}

TEST(KeepInRangeTest, ValuesOutOfRangeBecomeTheLimitWithOneNoteEach) {
  const struct {
    int32_t ships, shield;
    int32_t kept_ships, kept_shield;
    std::vector<std::string> notes;
  } cases[] = {
      {501, 4, 500, 4, {"501 ships are more than a show can fly; flying 500"}},
      {99'999'999, 4, 500, 4, {"99999999 ships are more than a show can fly; flying 500"}},
      {4, kMin, 4, -1'000'000, {"a shield energy of -2147483648 is out of range; using -1000000"}},
      {4, 1'000'001, 4, 1'000'000, {"a shield energy of 1000001 is out of range; using 1000000"}},
      {kMax,
       kMax,
       500,
       1'000'000,
       {"2147483647 ships are more than a show can fly; flying 500",
        "a shield energy of 2147483647 is out of range; using 1000000"}},
  };
  for (const auto& c : cases) {
    const KeptSettings kept = KeepInRange({c.ships, c.shield});
    EXPECT_EQ(kept.values.ships, c.kept_ships) << c.ships;
    EXPECT_EQ(kept.values.shield, c.kept_shield) << c.shield;
    EXPECT_EQ(kept.notes, c.notes);
  }
}

// The list every reader, writer and dialog goes through: each field of ShowValues belongs to exactly one
// setting, the names the file, the command line and the dialogs use are distinct, and each default is a
// position of its slider that a show obeys as given.
TEST(StoredSettingsTest, EachFieldHasOneSettingWithDistinctNamesAndADefaultInItsRanges) {
  EXPECT_EQ(sizeof(ShowValues), std::size(kStoredSettings) * sizeof(int32_t)) << "a field without a setting";
  std::set<std::string> keys, labels, options;
  std::vector<int32_t ShowValues::*> fields;
  for (const ShowSetting* s : kStoredSettings) {
    SCOPED_TRACE(s->key);
    EXPECT_TRUE(keys.insert(s->key).second);
    EXPECT_TRUE(labels.insert(s->label).second);
    EXPECT_TRUE(options.insert(s->option).second);
    EXPECT_TRUE(std::string(s->option).starts_with("--"));
    EXPECT_TRUE(std::find(fields.begin(), fields.end(), s->field) == fields.end());
    fields.push_back(s->field);
    EXPECT_EQ(ShowValues{}.*s->field, s->default_value);
    EXPECT_EQ(s->dialog.Clamp(s->default_value), s->default_value);
    EXPECT_EQ(s->show.Clamp(s->dialog.min), s->dialog.min);
    EXPECT_EQ(s->show.Clamp(s->dialog.max), s->dialog.max);
    EXPECT_NE(std::string(s->note).find("{chosen}"), std::string::npos);
    EXPECT_NE(std::string(s->note).find("{kept}"), std::string::npos);
  }
}

// kMostShipBlocks / scale^2, rounded down, never below one ship, and without overflow however large the
// scale; a scale below 1 counts as 1.
TEST(MostShipsAtScaleTest, ShrinksWithTheSquareOfTheScale) {
  const struct {
    int32_t scale, most;
  } cases[] = {
      {kMin, 1000}, {0, 1000}, {1, 1000}, {2, 250}, {3, 111},    {4, 62},
      {8, 15},      {16, 3},   {31, 1},   {32, 1},  {46'341, 1}, {kMax, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(MostShipsAtScale(c.scale), c.most) << "scale " << c.scale;
}

}  // namespace
}  // namespace norvello
