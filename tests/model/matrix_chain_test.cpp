#include "matrix_chain.h"

#include <gtest/gtest.h>

#include <vector>

#include "description_test_util.h"
#include "mask_text.h"
#include "matrix_transforms.h"

namespace quorvane {
namespace {

MatrixChain chainOf(int columns, int rows, ChainStart start = ChainStart::Left,
                    ChainRows order = ChainRows::InOrder) {
    ChainResult made = MatrixChain::make(columns, rows, start, order);
    EXPECT_TRUE(made) << made.error;
    return *made.chain;
}

// The one LED at row 1, column 32 of a strip of four modules: which module's byte holds it,
// for every mounting and both chain starts.
TEST(MatrixChain, TopRightLedOfAStripOfFour) {
    struct Case {
        ModuleRotation rotation;
        bool mirrored;
        ChainStart start;
        int module;  // chain index
        int reg;     // digit register, 0 = address 1
        std::uint8_t byte;
    };
    using R = ModuleRotation;
    const Case cases[] = {
        {R::R0, false, ChainStart::Left, 3, 0, 0x01},
        {R::R90, false, ChainStart::Left, 3, 0, 0x80},
        {R::R180, false, ChainStart::Left, 3, 7, 0x80},
        {R::R270, false, ChainStart::Left, 3, 7, 0x01},
        {R::R0, true, ChainStart::Left, 3, 0, 0x80},
        {R::R90, true, ChainStart::Left, 3, 0, 0x01},
        {R::R180, true, ChainStart::Left, 3, 7, 0x01},
        {R::R270, true, ChainStart::Left, 3, 7, 0x80},
        {R::R0, false, ChainStart::Right, 0, 0, 0x01},
        {R::R90, false, ChainStart::Right, 0, 0, 0x80},
        {R::R180, true, ChainStart::Right, 0, 7, 0x01},
    };
    BitPattern lit(32 * 8);
    lit.set(31);  // row 0, column 31
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << static_cast<int>(c.rotation) * 90
                                        << (c.mirrored ? " mirrored" : "") << " start "
                                        << (c.start == ChainStart::Left ? "left" : "right"));
        MatrixChain chain = chainOf(32, 8, c.start);
        chain.setAllModules({c.rotation, c.mirrored});
        const std::vector<ModuleBytes> modules = chainModuleBytes(chain, lit);
        ASSERT_EQ(modules.size(), 4u);
        for (int m = 0; m < 4; ++m) {
            for (int r = 0; r < 8; ++r) {
                const std::uint8_t expected = (m == c.module && r == c.reg) ? c.byte : 0;
                EXPECT_EQ(modules[m][r], expected) << "module " << m << " register " << r;
            }
        }
        BitPattern back;
        ASSERT_TRUE(setChainModuleBytes(chain, back, modules));
        EXPECT_EQ(back, lit);
    }
}

// A single module checked against the grid's own turns: the registers of a module mounted a
// quarter turn clockwise hold the picture turned back counter-clockwise.
TEST(MatrixChain, MountingUndoesTheModulesTurn) {
    const DisplayDescription& desc = DisplayDescription::matrix8x8();
    for (const BitPattern& picture : test::samplePatterns(desc, 6, 19)) {
        for (int quarter = 0; quarter < 4; ++quarter) {
            MatrixChain chain = chainOf(8, 8);
            chain.setModule(0, {static_cast<ModuleRotation>(quarter), false});
            BitPattern unturned = picture;
            for (int k = 0; k < quarter; ++k) {
                transformPattern(desc, unturned, GridTransform::RotateCounterClockwise);
            }
            const std::vector<std::uint64_t> rows = patternValues(desc, unturned);
            const ModuleBytes bytes = chainModuleBytes(chain, picture).at(0);
            for (int r = 0; r < 8; ++r) {
                EXPECT_EQ(bytes[r], rows[r]) << "quarter " << quarter << " register " << r;
            }
            // Mirrored, the module's columns run the other way: every register reversed.
            chain.setModule(0, {static_cast<ModuleRotation>(quarter), true});
            const ModuleBytes mirrored = chainModuleBytes(chain, picture).at(0);
            for (int r = 0; r < 8; ++r) {
                EXPECT_EQ(mirrored[r], reversedBits(rows[r], 8)) << "quarter " << quarter;
            }
        }
    }
}

TEST(MatrixChain, ModulePlacesOnAPanel) {
    struct Case {
        ChainStart start;
        ChainRows order;
        std::vector<ModulePlace> places;  // of chain modules 0-3 on a 16 x 16 panel
    };
    const Case cases[] = {
        {ChainStart::Left, ChainRows::InOrder, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {ChainStart::Left, ChainRows::Serpentine, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {ChainStart::Right, ChainRows::InOrder, {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
        {ChainStart::Right, ChainRows::Serpentine, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const MatrixChain chain = chainOf(16, 16, c.start, c.order);
        for (int index = 0; index < 4; ++index) {
            SCOPED_TRACE(testing::Message() << chain.description() << " module " << index);
            const ModulePlace place = c.places[static_cast<std::size_t>(index)];
            EXPECT_EQ(chain.placeOf(index), place);
            EXPECT_EQ(chain.indexAt(place), index);
            EXPECT_EQ(chain.moduleOfLed(place.column * 8 + 7, place.row * 8 + 3), index);
            // The LED at the module's top left is its register 1, bit 7.
            BitPattern one(256);
            one.set((place.row * 8) * 16 + place.column * 8);
            EXPECT_EQ(chainModuleBytes(chain, one).at(static_cast<std::size_t>(index))[0], 0x80);
        }
    }
    const MatrixChain chain = chainOf(16, 16);
    EXPECT_EQ(chain.placeOf(4), (ModulePlace{-1, -1}));
    EXPECT_EQ(chain.indexAt({2, 0}), -1);
    EXPECT_EQ(chain.moduleOfLed(-1, 0), -1);
    EXPECT_EQ(chain.moduleOfLed(16, 0), -1);
}

TEST(MatrixChain, MixedMountingsRoundTrip) {
    MatrixChain chain = chainOf(64, 64, ChainStart::Right, ChainRows::Serpentine);
    for (int index = 0; index < chain.moduleCount(); ++index) {
        chain.setModule(index, {static_cast<ModuleRotation>(index % 4), index % 3 == 0});
    }
    for (const BitPattern& picture : test::samplePatterns(chain.display(), 3, 7)) {
        const std::vector<ModuleBytes> modules = chainModuleBytes(chain, picture);
        ASSERT_EQ(modules.size(), 64u);
        BitPattern back;
        ASSERT_TRUE(setChainModuleBytes(chain, back, modules));
        EXPECT_EQ(back, picture);
        BitPattern read;
        ASSERT_TRUE(importChain(chain, read, chainText(chain, picture, Notation::Bin)));
        EXPECT_EQ(read, picture);
    }
}

TEST(MatrixChain, ShiftOrderIsRegisterByRegister) {
    const std::vector<ModuleBytes> modules = {{1, 2, 3, 4, 5, 6, 7, 8},
                                              {11, 12, 13, 14, 15, 16, 17, 18}};
    const std::vector<std::uint8_t> shifted = chainShiftOrder(modules);
    EXPECT_EQ(shifted,
              (std::vector<std::uint8_t>{1, 11, 2, 12, 3, 13, 4, 14, 5, 15, 6, 16, 7, 17, 8, 18}));
    EXPECT_EQ(modulesFromShiftOrder(shifted, 2), modules);
    EXPECT_FALSE(modulesFromShiftOrder(shifted, 3));
    EXPECT_FALSE(modulesFromShiftOrder(shifted, 0));
}

TEST(MatrixChain, RefusesWhatIsNotAChain) {
    for (const auto& [columns, rows] : std::vector<std::pair<int, int>>{
             {30, 8}, {32, 12}, {0, 8}, {8, 0}, {72, 8}, {-8, 8}, {8, 4}}) {
        const ChainResult made = MatrixChain::make(columns, rows);
        EXPECT_FALSE(made) << columns << " x " << rows;
        EXPECT_NE(made.error.find("multiples of 8"), std::string::npos) << made.error;
    }
    MatrixChain chain = chainOf(32, 8);
    EXPECT_FALSE(chain.setModule(4, {ModuleRotation::R90, true}));
    EXPECT_FALSE(chain.setModule(-1, {ModuleRotation::R90, true}));
    EXPECT_EQ(chain, chainOf(32, 8));
    // A pattern of another size has no bytes, and a wrong count sets nothing.
    EXPECT_TRUE(chainModuleBytes(chain, BitPattern(64)).empty());
    BitPattern kept(256);
    kept.set(5);
    EXPECT_FALSE(setChainModuleBytes(chain, kept, std::vector<ModuleBytes>(3)));
    const ImportResult refused = importChain(chain, kept, "1, 2, 3");
    EXPECT_EQ(refused.error, listImportError(32));
    EXPECT_TRUE(kept.test(5));
}

TEST(MatrixChain, CodeHasARowPerModuleInChainOrder) {
    MatrixChain chain = chainOf(32, 8, ChainStart::Right);
    BitPattern lit(256);
    lit.set(0);  // row 1, column 1: the last module from the right
    const std::string code = chainCode({}, "strip", chain, lit);
    EXPECT_NE(code.find("const uint8_t strip[4][8] = {\n"), std::string::npos) << code;
    EXPECT_NE(code.find("    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // module 4, row "
                        "1, column 1\n"),
              std::string::npos)
        << code;
    EXPECT_NE(code.find("},  // module 1, row 1, column 4\n"), std::string::npos) << code;
    EXPECT_NE(chainCode({}, "int", chain, lit).find("matrix_chain[4][8]"), std::string::npos);
    EXPECT_EQ(chainCode({}, "strip", chain, BitPattern(64)), "");
}

}  // namespace
}  // namespace quorvane
