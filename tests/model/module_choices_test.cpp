#include "module_choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

ModuleForm formOf(int choice) {
    ModuleForm form;
    form.choice = moduleChoices()[static_cast<std::size_t>(choice)];
    form.name = "m";
    return form;
}

TEST(ModuleChoices, TheKindListNamesEveryKindOnce) {
    std::vector<std::string> names;
    for (const ModuleChoice& choice : moduleChoices()) {
        names.emplace_back(moduleKindName(choice.kind, choice.set));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Seven-segment digits", "Fourteen-segment digits",
                                               "Fifteen-element digits", "Sixteen-segment digits",
                                               "Dot matrix", "Character cells"}));
}

TEST(ModuleChoices, TheFormGivesTheModuleOfItsKindOrSaysWhatIsWrong) {
    struct Case {
        const char* what;
        ModuleForm form;
        std::string description;  // empty: refused
    };
    auto with = [](int choice, auto change) {
        ModuleForm form = formOf(choice);
        change(form);
        return form;
    };
    const Case cases[] = {
        {"clock", with(0, [](ModuleForm& f) { f.colon = true; }),
         "4 seven-segment digits with colon"},
        // The colon is an option of four seven-segment digits only; elsewhere it is not offered.
        {"colon on six digits", with(0, [](ModuleForm& f) { f.digits = 6, f.colon = true; }),
         "6 seven-segment digits"},
        {"sixteen digits", with(3, [](ModuleForm& f) { f.digits = 16; }),
         "16 sixteen-segment digits"},
        {"seventeen digits", with(1, [](ModuleForm& f) { f.digits = 17; }), ""},
        {"grid", with(4, [](ModuleForm& f) { f.columns = 64, f.rows = 1; }), "64 × 1 dot matrix"},
        {"grid too wide", with(4, [](ModuleForm& f) { f.columns = 65; }), ""},
        {"chain", with(4, [](ModuleForm& f) { f.columns = 32, f.chained = true; }),
         "32 × 8 dot matrix of 4 × 1 chained modules"},
        {"chain not of whole modules",
         with(4, [](ModuleForm& f) { f.columns = 12, f.chained = true; }), ""},
        {"cells", with(5, [](ModuleForm& f) { f.cursorRowDark = true; }),
         "8 character cells, 5 × 7"},
        {"nine cells", with(5, [](ModuleForm& f) { f.cells = 9; }), ""},
        {"keyword name", with(4, [](ModuleForm& f) { f.name = "def"; }), ""},
        {"empty name", with(4, [](ModuleForm& f) { f.name.clear(); }), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModuleResult made = moduleFromForm(c.form);
        if (c.description.empty()) {
            EXPECT_FALSE(made);
            EXPECT_FALSE(made.error.empty());
        } else {
            ASSERT_TRUE(made) << made.error;
            EXPECT_EQ(made.module->description(), c.description);
            EXPECT_EQ(made.module->name(), c.form.name);
        }
    }
}

TEST(ModuleChoices, AChainTakesEachModulesMountingInChainOrder) {
    ModuleForm form = formOf(4);
    form.columns = 16;
    form.rows = 16;
    form.chained = true;
    form.start = ChainStart::Right;
    form.rowOrder = ChainRows::Serpentine;
    form.mounting = {{ModuleRotation::R90, false},
                     {ModuleRotation::R180, true},
                     {ModuleRotation::R270, false},
                     {ModuleRotation::R0, true},
                     {ModuleRotation::R90, true}};  // one more than the chain has
    const ModuleResult made = moduleFromForm(form);
    ASSERT_TRUE(made) << made.error;
    const MatrixChain* chain = made.module->chain();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->start(), ChainStart::Right);
    EXPECT_EQ(chain->rowOrder(), ChainRows::Serpentine);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(chain->module(k), form.mounting[static_cast<std::size_t>(k)]) << k;
    }
    EXPECT_TRUE(chainApplies(form));
    form.rows = 12;
    EXPECT_FALSE(chainApplies(form));
    EXPECT_FALSE(chainApplies(formOf(0)));
}

TEST(ModuleChoices, ANewModuleGetsANameNoOtherHas) {
    const std::vector<std::string> taken = {"matrix", "matrix_2", "seven_segment_2"};
    EXPECT_EQ(freeModuleName(moduleChoices()[4], taken), "matrix_3");
    EXPECT_EQ(freeModuleName(moduleChoices()[0], taken), "seven_segment");
    EXPECT_EQ(freeModuleName(moduleChoices()[5], {}), "characters");
    for (const ModuleChoice& choice : moduleChoices()) {
        EXPECT_TRUE(moduleNameProblem(freeModuleName(choice, taken)).empty());
    }
}

}  // namespace
}  // namespace quorvane
