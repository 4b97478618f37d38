// The form that adds a module: the kind's own fields, the suggested name, the chain's order
// and mountings, and what keeps Add from being offered.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "add_module_dialog.h"
#include "module_fixture.h"

namespace {

// Gives each test a fresh dialog in which the names matrix and clock are already taken. The
// expected name suggestions and refusals depend on these two.
class AddModuleDialogTest : public ModuleTest {
  protected:
    void SetUp() override {
        ModuleTest::SetUp();
        dialog = std::make_unique<AddModuleDialog>(std::vector<std::string>{"matrix", "clock"});
        dialog->show();
    }
    void TearDown() override {
        // Destroyed here and not with the fixture's members, so the dialog is gone before the base
        // class tears down what it set up.
        dialog.reset();
        ModuleTest::TearDown();
    }
    template <typename T = QWidget>
    T* field(const char* name) const {
        return named<T>(dialog.get(), QString::fromUtf8(name));
    }
    // Finds the widget by its accessible name. An unknown name also gives false, so a check that a
    // field is hidden means something only if the same name is expected to show elsewhere.
    bool shows(const char* name) const {
        for (QWidget* each : dialog->findChildren<QWidget*>()) {
            if (each->accessibleName() == QString::fromUtf8(name)) {
                // Asks whether the widget would be visible if the dialog were, so the result does
                // not depend on the window really being on screen.
                return each->isVisibleTo(dialog.get());
            }
        }
        return false;
    }
    bool addOffered() const {
        return dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
    }
    QString problem() const {
        const auto* label = dialog->findChild<QLabel*>(QStringLiteral("addModuleProblem"));
        // Text left in a hidden label does not count as a problem, since the user cannot see it.
        return label->isVisibleTo(dialog.get()) ? label->text() : QString();
    }
    void choose(const char* combo, int index) const {
        auto* box = field<QComboBox>(combo);
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(index);
        // Qt sends activated only when a user picks an entry, not for setCurrentIndex, so it is
        // emitted by hand to act out the choice.
        emit box->activated(index);
    }

    std::unique_ptr<AddModuleDialog> dialog;
};

TEST_F(AddModuleDialogTest, EachKindShowsItsFieldsAndGivesItsModule) {
    auto* kind = field<QComboBox>("Module kind");
    ASSERT_NE(kind, nullptr);
    // The positions matter: below, chooseKind(4) is the dot matrix and chooseKind(5) the character
    // cells.
    ASSERT_EQ(kind->count(), 6);
    EXPECT_EQ(kind->itemText(5), QStringLiteral("Character cells"));
    EXPECT_EQ(field<QLineEdit>("Module name")->text(), QStringLiteral("seven_segment"));
    EXPECT_TRUE(shows("Digits"));
    EXPECT_FALSE(shows("Columns"));
    EXPECT_EQ(dialog->module()->description(), "4 seven-segment digits");
    field<QCheckBox>("Clock colon")->setChecked(true);
    EXPECT_EQ(dialog->module()->description(), "4 seven-segment digits with colon");
    // Only four seven-segment digits have the colon.
    field<QSpinBox>("Digits")->setValue(6);
    EXPECT_FALSE(field<QCheckBox>("Clock colon")->isEnabled());
    // The colon was ticked for four digits, yet it must drop out of the module once the box is
    // disabled.
    EXPECT_EQ(dialog->module()->description(), "6 seven-segment digits");

    // The suggested name follows the kind and is free; a typed one stays.
    dialog->chooseKind(4);
    // Plain "matrix" is taken by the fixture, so the suggestion moves on to the next free name.
    EXPECT_EQ(field<QLineEdit>("Module name")->text(), QStringLiteral("matrix_2"));
    EXPECT_TRUE(shows("Columns"));
    EXPECT_TRUE(shows("Rows"));
    EXPECT_FALSE(shows("Digits"));
    field<QSpinBox>("Columns")->setValue(64);
    field<QSpinBox>("Rows")->setValue(64);
    EXPECT_EQ(dialog->module()->description(), "64 × 64 dot matrix");
    field<QLineEdit>("Module name")->setText(QStringLiteral("panel"));
    dialog->chooseKind(5);
    EXPECT_EQ(field<QLineEdit>("Module name")->text(), QStringLiteral("panel"));
    EXPECT_TRUE(shows("Cells"));
    field<QCheckBox>("Cursor row dark")->setChecked(true);
    EXPECT_EQ(dialog->module()->description(), "8 character cells, 5 × 7");
    EXPECT_EQ(dialog->module()->name(), "panel");
}

TEST_F(AddModuleDialogTest, AChainOfModulesTakesItsOrderAndEachModulesMounting) {
    dialog->chooseKind(4);
    field<QSpinBox>("Columns")->setValue(32);
    EXPECT_FALSE(shows("First module"));
    field<QCheckBox>("Chained 8 × 8 modules")->setChecked(true);
    ASSERT_TRUE(shows("First module"));
    auto* table = field<QTableWidget>("Chained modules");
    ASSERT_NE(table, nullptr);
    // 32 columns by 8 rows make 4 × 1 modules, one table row for each.
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(3, 0)->text(), QStringLiteral("4 (row 1, column 4)"));

    // Set for all modules first, so that the change to module 3 below stands as an exception to
    // it.
    choose("Rotation of every module", 1);
    choose("First module", 1);
    // Table rows follow the chain and not the panel: starting from the right, module 1 sits in
    // column 4.
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("1 (row 1, column 4)"));
    auto* third = qobject_cast<QComboBox*>(table->cellWidget(2, 1));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->accessibleName(), QStringLiteral("Module 3 rotation"));
    third->setCurrentIndex(2);
    emit third->activated(2);
    // Column 2 of the table holds the mirror tick, as the expected mounting of module 1 (index
    // from 0) shows.
    table->item(1, 2)->setCheckState(Qt::Checked);

    const auto module = dialog->module();
    ASSERT_TRUE(module);
    const quorvane::MatrixChain* chain = module->chain();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->start(), quorvane::ChainStart::Right);
    // Module 0 has just the common quarter turn, module 1 adds the mirroring and module 2 has its
    // own half turn, so a mix-up between rows would show.
    EXPECT_EQ(chain->module(0), (quorvane::ChainedModule{quorvane::ModuleRotation::R90, false}));
    EXPECT_EQ(chain->module(1), (quorvane::ChainedModule{quorvane::ModuleRotation::R90, true}));
    EXPECT_EQ(chain->module(2), (quorvane::ChainedModule{quorvane::ModuleRotation::R180, false}));

    // Rows of modules grow the table, and the mountings already chosen stay.
    field<QSpinBox>("Rows")->setValue(16);
    // 32 × 16 gives 4 × 2 = 8 modules.
    EXPECT_EQ(table->rowCount(), 8);
    EXPECT_EQ(dialog->module()->chain()->module(2).rotation, quorvane::ModuleRotation::R180);
    // A side that is no multiple of 8 makes no chain: Add is not offered and the form says why.
    field<QSpinBox>("Rows")->setValue(12);
    EXPECT_FALSE(field<QCheckBox>("Chained 8 × 8 modules")->isEnabled());
    EXPECT_FALSE(addOffered());
    EXPECT_FALSE(problem().isEmpty());
}

TEST_F(AddModuleDialogTest, ANameThatIsTakenOrNoIdentifierIsRefused) {
    struct Case {
        const char* name;
        bool offered;
    };
    // CLOCK is refused because taken names are compared without regard to case, and 9lives because
    // it starts with a digit. Spaces around a name do not count against it.
    const Case cases[] = {{"clock", false},  {"CLOCK", false},  {"def", false},      {"", false},
                          {"9lives", false}, {"clock_2", true}, {"  spaced  ", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field<QLineEdit>("Module name")->setText(QString::fromUtf8(c.name));
        // The button, the module and the message must agree: a refused name gives no module and
        // always a reason, an accepted one gives a module and no message.
        EXPECT_EQ(addOffered(), c.offered);
        EXPECT_EQ(dialog->module().has_value(), c.offered);
        EXPECT_EQ(problem().isEmpty(), c.offered) << problem().toStdString();
    }
    field<QLineEdit>("Module name")->setText(QStringLiteral("clock"));
    EXPECT_TRUE(problem().contains(QStringLiteral("There is a module \u201Cclock\u201D already.")));
}

}  // namespace
