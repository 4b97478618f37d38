#include "imported_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description_fixtures.h"
#include "grid_art.h"

namespace quorvane {
namespace {

using test::gridArt;

BitPattern artPattern(const DisplayDescription& grid, const std::vector<std::string_view>& rows) {
    BitPattern bits(grid.elementCount());
    for (int row = 0; row < grid.rows(); ++row) {
        for (int column = 0; column < grid.columns(); ++column) {
            bits.set(grid.element(column, row),
                     rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#');
        }
    }
    return bits;
}

TEST(ImportedSet, GlyphGridsOfModules) {
    const DisplayDescription cells = *DisplayDescription::grid(40, 8);
    EXPECT_EQ(glyphGrid(cells, true), test::kGrid5x8);
    EXPECT_EQ(glyphGrid(cells, false), cells);
    EXPECT_EQ(glyphGrid(test::kGrid32x8, true), test::kGrid32x8);  // no cell grid
    EXPECT_EQ(glyphGrid(test::kFourDigitSeven, false), std::nullopt);
}

TEST(ImportedSet, EntriesGoAtTheTopLeftWithTheirNamesAndDelays) {
    const DisplayDescription cell = *DisplayDescription::grid(2, 2);
    const DisplayDescription module = *DisplayDescription::grid(4, 3);
    const std::vector<ImportedEntry> entries = {
        {"A", artPattern(cell, {"#.", ".#"}), std::nullopt},
        {"bad\nname", artPattern(cell, {"##", ".."}), 40},
        {"wrong size", BitPattern(3), std::nullopt},
        {"", artPattern(cell, {"..", "##"}), 100000},
    };
    const ImportedSet taken = importedSet(module, cell, entries);
    ASSERT_EQ(taken.set.size(), 3u);
    EXPECT_EQ(gridArt(taken.set.get(0)->pattern.bits(), module), gridArt({"#...", ".#..", "...."}));
    EXPECT_EQ(gridArt(taken.set.get(2)->pattern.bits(), module), gridArt({"....", "##..", "...."}));
    EXPECT_EQ(taken.set.get(0)->name, "A");
    EXPECT_EQ(taken.set.get(1)->name, "Pattern 2");  // a name the set refuses
    EXPECT_EQ(taken.set.get(2)->name, "Pattern 3");
    EXPECT_EQ(taken.set.get(0)->delayMs, std::nullopt);
    EXPECT_EQ(taken.set.get(1)->delayMs, 40);
    EXPECT_EQ(taken.set.get(2)->delayMs, kMaxFrameDelayMs);
    EXPECT_EQ(taken.warnings, std::vector<std::string>{
                                  "Frame delays were cut to the 1 to 65535 ms that a set keeps."});

    // A drawing larger than the module, or of segments, gives nothing.
    EXPECT_TRUE(importedSet(cell, module, entries).set.empty());
    EXPECT_TRUE(importedSet(test::kFourDigitSeven, cell, entries).set.empty());
}

TEST(ImportedSet, AtMostAFullSetAndAppendingKeepsWhatIsThere) {
    const DisplayDescription dot = *DisplayDescription::grid(1, 1);
    std::vector<ImportedEntry> many(kMaxSetEntries + 2, ImportedEntry{"", BitPattern(1), 5});
    const ImportedSet taken = importedSet(dot, dot, many);
    EXPECT_EQ(taken.set.size(), kMaxSetEntries);
    EXPECT_EQ(taken.warnings, std::vector<std::string>{
                                  "A set holds at most 256 entries: the last 2 were left out."});
    EXPECT_EQ(frameEntryName(12), "frame 12");

    PatternSet into(dot);
    ASSERT_TRUE(into.add(*Pattern::fromBits(dot, BitPattern(1)), "mine"));
    PatternSet from = importedSet(dot, dot, std::vector<ImportedEntry>(3, many.front())).set;
    ASSERT_TRUE(from.rename(0, "mine"));
    const MergeResult appended = appendEntries(into, from);
    EXPECT_EQ(appended, (MergeResult{3, 0, 0}));
    ASSERT_EQ(into.size(), 4u);
    EXPECT_EQ(into.get(1)->name, "mine");  // names may repeat: nothing is skipped
    EXPECT_EQ(into.get(3)->delayMs, 5);
    EXPECT_EQ(appendMessage(appended), "Added 3 entries to the set.");

    const MergeResult overflow = appendEntries(into, taken.set);
    EXPECT_EQ(overflow, (MergeResult{kMaxSetEntries - 4, 0, 4}));
    EXPECT_EQ(appendMessage(overflow),
              "Added 252 entries to the set. The set is full: 4 entries did not fit.");
    EXPECT_EQ(appendEntries(into, PatternSet(test::kGrid5x8)), MergeResult{});
}

}  // namespace
}  // namespace quorvane
