// The Module menu on the offscreen platform: modules added through the form, removed and
// brought back, renamed and moved; a text shown; and the code the window gives for a clock
// module, a chain of four turned modules and eight custom characters.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>

#include "add_module_dialog.h"
#include "board_link.h"
#include "document.h"
#include "module_canvas.h"
#include "module_code_panel.h"
#include "module_fixture.h"
#include "module_window.h"

namespace {

using Form = std::function<void(AddModuleDialog&)>;

class ModuleCommandsTest : public ModuleTest {
  protected:
    void SetUp() override {
        ModuleTest::SetUp();
        window = new ModuleWindow();
        window->setUnsavedQuestion([](const QString&) { return ModuleWindow::Unsaved::Discard; });
        window->show();
    }

    // Adds a module through the form, filled by `fill` as the user would fill it.
    int add(const Form& fill) {
        window->setFormRunner([&](AddModuleDialog& form) {
            fill(form);
            return form.module().has_value();
        });
        EXPECT_TRUE(window->addModule()) << window->statusText().toStdString();
        return window->selectedDisplay();
    }
    template <typename T>
    static T* in(AddModuleDialog& form, const char* name) {
        return named<T>(&form, QString::fromUtf8(name));
    }
    static Form clock() {
        return [](AddModuleDialog& form) {
            form.chooseKind(0);
            in<QSpinBox>(form, "Digits")->setValue(4);
            in<QLineEdit>(form, "Module name")->setText(QStringLiteral("clock"));
        };
    }
    QString code() const {
        return named<QPlainTextEdit>(window->codePanel(), QStringLiteral("Generated code"))
            ->toPlainText();
    }
    // The values of the code's line that ends with the comment `comment`.
    QString line(const QString& comment) const {
        const QString marker = QStringLiteral("// ") + comment;
        for (const QString& each : code().split(QLatin1Char('\n'))) {
            if (each.endsWith(marker)) {
                return each.left(each.size() - marker.size()).trimmed();
            }
        }
        return {};
    }

    QPointer<ModuleWindow> window;
};

TEST_F(ModuleCommandsTest, ModulesAreAddedRemovedRenamedAndMovedAsUndoableSteps) {
    Document* document = window->document();
    const int first = add(clock());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(window->statusText(),
              QStringLiteral("Added \u201Cclock\u201D, 4 seven-segment digits."));
    const int second = add([](AddModuleDialog& form) {
        form.chooseKind(4);
        in<QSpinBox>(form, "Columns")->setValue(16);
    });
    EXPECT_EQ(second, 1);
    EXPECT_EQ(document->display(1)->id, QStringLiteral("matrix"));
    ASSERT_EQ(window->canvas()->views().size(), 2);
    // The board shows the selected module.
    EXPECT_EQ(window->board().link->displayId(), QStringLiteral("matrix"));
    QStringList menus;
    for (QAction* each : window->menuBar()->actions()) {
        menus << each->text();
    }
    EXPECT_EQ(menus, (QStringList{"&File", "&Edit", "&View", "&Module", "&Board", "&Help"}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isWindowModified());

    // Move the matrix up: the selection goes with it.
    EXPECT_TRUE(window->moveModule(-1));
    EXPECT_EQ(document->display(0)->id, QStringLiteral("matrix"));
    EXPECT_EQ(window->selectedDisplay(), 0);
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("actionMoveUp"))->isEnabled());

    // Rename: a name another module has, or no identifier, is refused with the reason.
    EXPECT_FALSE(window->renameModule(QStringLiteral("Clock")));
    EXPECT_TRUE(window->statusText().startsWith(QStringLiteral("Not renamed: ")));
    EXPECT_FALSE(window->renameModule(QStringLiteral("two words")));
    EXPECT_TRUE(window->renameModule(QStringLiteral("banner")));
    EXPECT_EQ(document->display(0)->id, QStringLiteral("banner"));
    EXPECT_NE(code().indexOf(QStringLiteral("banner[8]")), -1) << code().toStdString();

    // Remove, and undo brings it back whole, in its place.
    document->setElement(0, 3, true);
    EXPECT_TRUE(window->removeModule());
    EXPECT_EQ(document->displayCount(), 1);
    EXPECT_EQ(window->canvas()->views().size(), 1);
    EXPECT_EQ(code().indexOf(QStringLiteral("banner")), -1);
    window->findChild<QAction*>(QStringLiteral("actionUndo"))->trigger();
    ASSERT_EQ(document->displayCount(), 2);
    EXPECT_EQ(document->display(0)->id, QStringLiteral("banner"));
    EXPECT_TRUE(document->pattern(0).test(3));
    // Undo of the rename and the move, and of both adds: an empty project that needs no save.
    while (document->history().canUndo()) {
        document->undo();
    }
    EXPECT_EQ(document->displayCount(), 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isWindowModified());
    EXPECT_FALSE(window->removeModule());
}

TEST_F(ModuleCommandsTest, AClockShowsTextAndItsDigitsInEitherOrder) {
    add(clock());
    ASSERT_TRUE(window->showTextOnSelected(QStringLiteral("1234")));
    EXPECT_NE(code().indexOf(QStringLiteral("clock[4] = {0x06, 0x5B, 0x4F, 0x66};")), -1)
        << code().toStdString();
    auto* order = named<QComboBox>(window->codePanel(), QStringLiteral("Digit order"));
    ASSERT_NE(order, nullptr);
    order->setCurrentIndex(1);
    emit order->activated(1);
    EXPECT_NE(code().indexOf(QStringLiteral("clock[4] = {0x66, 0x4F, 0x5B, 0x06};")), -1)
        << code().toStdString();
    // Edit's Copy and Paste are the module's own: its values, and pasted code read into it.
    window->findChild<QAction*>(QStringLiteral("actionCopy"))->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0x66, 0x4F, 0x5B, 0x06"));
    QGuiApplication::clipboard()->setText(
        QStringLiteral("uint8_t t[] = {0x3F, 0x3F, 0x06, 0x06};"));
    window->findChild<QAction*>(QStringLiteral("actionPaste"))->trigger();
    EXPECT_EQ(window->document()->outputValues(0),
              (std::vector<std::uint64_t>{0x3F, 0x3F, 0x06, 0x06}));
    // A character the set lacks leaves its digit dark, and the status line says so.
    ASSERT_TRUE(window->showTextOnSelected(QStringLiteral("1W")));
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("W")))
        << window->statusText().toStdString();
}

// A text wider than a grid scrolls through frames of its set, one column a frame.
TEST_F(ModuleCommandsTest, ALongTextOnAGridBecomesScrollingFramesInItsSet) {
    const int display = add([](AddModuleDialog& form) { form.chooseKind(4); });
    ASSERT_TRUE(window->showTextOnSelected(QStringLiteral("HELLO")));
    const quorvane::PatternSet* frames = window->document()->set(display);
    ASSERT_NE(frames, nullptr);
    ASSERT_GT(frames->size(), 8u);
    EXPECT_EQ(window->statusText(),
              QStringLiteral("The text scrolls across \u201Cmatrix\u201D in %1 frames of its set.")
                  .arg(frames->size()));
    EXPECT_EQ(window->document()->pattern(display), frames->entries().front().pattern.bits());
    // One step: undo takes the text and its frames back.
    window->document()->undo();
    EXPECT_TRUE(window->document()->set(display)->empty());
    EXPECT_EQ(window->document()->pattern(display).count(), 0);
}

// The LED at row 1, column 32 of a strip of four chained modules is a byte of the fourth
// module; which byte follows the modules' rotation.
TEST_F(ModuleCommandsTest, AChainGivesTheTopRightLedInTheRightModuleForEachRotation) {
    struct Case {
        int rotation;  // index in the rotation list: 0, 90, 180, 270 degrees
        QString module4;
    };
    const Case cases[] = {
        {0, QStringLiteral("{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},")},
        {1, QStringLiteral("{0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},")},
        {2, QStringLiteral("{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80},")},
        {3, QStringLiteral("{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation * 90);
        const int display = add([&c](AddModuleDialog& form) {
            form.chooseKind(4);
            in<QSpinBox>(form, "Columns")->setValue(32);
            in<QCheckBox>(form, "Chained 8 × 8 modules")->setChecked(true);
            auto* every = in<QComboBox>(form, "Rotation of every module");
            every->setCurrentIndex(c.rotation);
            emit every->activated(c.rotation);
            in<QLineEdit>(form, "Module name")->setText(QStringLiteral("strip"));
        });
        ASSERT_GE(display, 0);
        ASSERT_TRUE(window->document()->setElement(display, 31, true));
        EXPECT_EQ(line(QStringLiteral("module 4, row 1, column 4")), c.module4)
            << code().toStdString();
        EXPECT_EQ(line(QStringLiteral("module 1, row 1, column 1")),
                  QStringLiteral("{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},"));
        ASSERT_TRUE(window->removeModule());
    }
}

// Eight custom characters are the 64 bytes of a character RAM load: 8 per character, top row
// first, the leftmost column in bit 4.
TEST_F(ModuleCommandsTest, EightCustomCharactersAreACharacterRamLoad) {
    const int display = add([](AddModuleDialog& form) {
        form.chooseKind(5);
        in<QLineEdit>(form, "Module name")->setText(QStringLiteral("lcd"));
    });
    ASSERT_GE(display, 0);
    // A heart in cell 1 and a full bottom row in cell 8.
    const int heart[8] = {0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00};
    Document* document = window->document();
    document->beginStep();
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 5; ++column) {
            if ((heart[row] >> (4 - column)) & 1) {
                document->setElement(display, row * 40 + column, true);
            }
        }
    }
    for (int column = 35; column < 40; ++column) {
        document->setElement(display, 7 * 40 + column, true);
    }
    document->endStep();
    EXPECT_NE(code().indexOf(QStringLiteral("lcd[8][8] = {")), -1) << code().toStdString();
    EXPECT_EQ(line(QStringLiteral("cell 1")),
              QStringLiteral("{0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00},"));
    EXPECT_EQ(line(QStringLiteral("cell 8")),
              QStringLiteral("{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},"));
    const std::vector<std::uint64_t> load = document->outputValues(display);
    ASSERT_EQ(load.size(), 64u);
    EXPECT_EQ(load[2], 0x1Fu);
    EXPECT_EQ(load[63], 0x1Fu);
}

}  // namespace
