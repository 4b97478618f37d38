// The module window's code dock on a document of modules, with a stand-in for the window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

#include "document.h"
#include "module_code_panel.h"
#include "module_fixture.h"

namespace {

using quorvane::DisplayDescription;

// The panel works on a document made here and reports to the recording host, where the tests read
// its status messages. Most checks search the generated text for one array.
class ModuleCodePanelTest : public ModuleTest {
  protected:
    void SetUp() override {
        ModuleTest::SetUp();
        document = std::make_unique<Document>();
        // The notation is fixed because the tests compare the generated numbers as hexadecimal
        // text.
        document->setNotation(quorvane::Notation::Hex);
        clock = *document
                     ->addDisplay(QStringLiteral("clock"),
                                  *DisplayDescription::segments(quorvane::SegmentSet::Seven, 4))
                     .index;
        strip =
            *document->addDisplay(QStringLiteral("strip"), *DisplayDescription::grid(16, 8)).index;
        panel = std::make_unique<ModuleCodePanel>(document.get(), &host);
        panel->show();
    }

    void TearDown() override {
        // The panel holds bare pointers to the document and the host, so it goes first; the host
        // is a member and outlives it.
        panel.reset();
        document.reset();
        ModuleTest::TearDown();
    }
    template <typename T = QWidget>
    T* named(const QString& accessibleName) const {
        // The base name must be spelled out, since this overload hides the one it calls.
        return ModuleTest::named<T>(panel.get(), accessibleName);
    }
    // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex, so it
    // is sent by hand. A missing box fails the test but returns only from this helper, and the
    // test goes on.
    void choose(const QString& combo, int index) const {
        QComboBox* box = named<QComboBox>(combo);
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QString shownCode() const {
        return named<QPlainTextEdit>(QStringLiteral("Generated code"))->toPlainText();
    }

    std::unique_ptr<Document> document;
    RecordingHost host;
    std::unique_ptr<ModuleCodePanel> panel;
    int clock = -1;
    int strip = -1;
};

TEST_F(ModuleCodePanelTest, OneArrayPerModuleInTheSelectedModulesWiring) {
    // These four numbers are the digits 1, 2, 3 and 4, so a changed digit order is easy to see in
    // the output.
    ASSERT_TRUE(document->setNumbers(clock, {0x06, 0x5B, 0x4F, 0x66}));
    EXPECT_NE(shownCode().indexOf(QStringLiteral("clock[4] = {0x06, 0x5B, 0x4F, 0x66};")), -1)
        << shownCode().toStdString();
    // The strip has 16 columns and 8 rows; 8 values mean that it starts out with one value a row.
    EXPECT_NE(shownCode().indexOf(QStringLiteral("strip[8]")), -1);
    EXPECT_EQ(panel->code(), shownCode());

    // Without a selection no wiring shows; the clock's wiring has a digit order.
    EXPECT_EQ(
        panel->findChild<QComboBox*>(QStringLiteral("bitOrderModule"))->isVisibleTo(panel.get()),
        false);
    panel->setSelectedDisplay(clock);
    choose(QStringLiteral("Digit order"), 1);
    EXPECT_NE(shownCode().indexOf(QStringLiteral("clock[4] = {0x66, 0x4F, 0x5B, 0x06};")), -1)
        << shownCode().toStdString();
    named<QCheckBox>(QStringLiteral("Active low"))->click();
    // Active low inverts the eight bits of each value on top of the reversed order: 0x66 becomes
    // 0x99 and 0x06 becomes 0xF9.
    EXPECT_NE(shownCode().indexOf(QStringLiteral("clock[4] = {0x99, 0xB0, 0xA4, 0xF9};")), -1)
        << shownCode().toStdString();
    // The pattern is what it was: only the numbers follow the wiring.
    EXPECT_EQ(document->history().undoCount(), 1u);

    // A grid: values by columns, the most significant bit at the bottom.
    panel->setSelectedDisplay(strip);
    EXPECT_EQ(
        panel->findChild<QComboBox*>(QStringLiteral("digitOrderModule"))->isVisibleTo(panel.get()),
        false);
    ASSERT_TRUE(document->setElement(strip, 15, true));  // row 1, column 16
    choose(QStringLiteral("Values"), 1);
    choose(QStringLiteral("Most significant bit"), 1);
    // By columns there are 16 values, and the lit LED is in the last. With the most significant
    // bit at the bottom, the top row is bit 0, so column 16 gives 0x01 and column 15 before it
    // 0x00.
    EXPECT_NE(shownCode().indexOf(QStringLiteral("0x00, 0x01};")), -1) << shownCode().toStdString();
    const auto* wiring = std::get_if<quorvane::MatrixWiring>(document->wiring(strip));
    ASSERT_NE(wiring, nullptr);
    EXPECT_EQ(wiring->lines, quorvane::MatrixLines::Columns);
    EXPECT_EQ(wiring->msb, quorvane::MsbSide::End);

    // Language and notation are the document's.
    choose(QStringLiteral("Language"), 5);
    // The list has to offer the languages in the order of kCodeLanguages, as its index is used as
    // an index into that array.
    EXPECT_EQ(document->codeSheet().style.language, quorvane::kCodeLanguages[5]);
    choose(QStringLiteral("Notation"), 2);
    EXPECT_EQ(document->notation(), quorvane::Notation::Dec);
}

TEST_F(ModuleCodePanelTest, PasteReadsIntoTheSelectedModuleOrItsSet) {
    panel->pasteText(QStringLiteral("{0x06, 0x5B, 0x4F, 0x66}"));
    EXPECT_EQ(host.lastStatus(), QStringLiteral("Select the module to paste the code into."));

    panel->setSelectedDisplay(clock);
    // Only the values in the braces count: the 4 in the brackets and the 8 in the type name must
    // not be read as numbers.
    panel->pasteText(QStringLiteral("const uint8_t clock[4] = {0x06, 0x5B, 0x4F, 0x66};"));
    EXPECT_EQ(document->numbers(clock).values,
              (std::vector<std::uint64_t>{0x06, 0x5B, 0x4F, 0x66}));
    EXPECT_EQ(document->history().undoCount(), 1u);
    EXPECT_EQ(host.lastStatus(), QStringLiteral("Pasted the code into \u201Cclock\u201D."));

    panel->pasteText(QStringLiteral("{1, 2, 3}"));
    EXPECT_EQ(host.lastStatus(),
              QStringLiteral(
                  "Nothing pasted: Found 3 values; the 4-digit seven-segment display needs 4."));
    // A refused paste leaves no step behind, so undo still takes back the paste before it.
    EXPECT_EQ(document->history().undoCount(), 1u);

    // Two patterns go to the set, after the question; a module without a set refuses them.
    panel->pasteText(QStringLiteral("{0x06, 0x5B, 0x4F, 0x66, 0x3F, 0x3F, 0x3F, 0x3F}"));
    EXPECT_TRUE(host.lastStatus().startsWith(QStringLiteral("Nothing pasted: Found 8 values")))
        << host.lastStatus().toStdString();
    // The set is made from the clock's own description and starts empty, so its size later shows
    // exactly what the paste put in.
    ASSERT_TRUE(document->addSet(clock, quorvane::PatternSet(document->display(clock)->desc)));
    QStringList asked;
    bool answer = false;
    // The question is answered through references, so changing `answer` below changes the reply
    // without setting the question again. Both locals must stay alive for as long as code is
    // pasted.
    panel->setSetQuestion([&](const QString& question) {
        asked << question;
        return answer;
    });
    panel->pasteText(QStringLiteral("{0x06, 0x5B, 0x4F, 0x66, 0x3F, 0x3F, 0x3F, 0x3F}"));
    // Eight values at four a pattern make 2 entries, and they lead to one question, not one for
    // each entry.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.back(),
              QStringLiteral(
                  "The pasted code holds 2 entries. Put them into the set of \u201Cclock\u201D?"));
    // Answering no leaves the set as it was.
    EXPECT_TRUE(document->set(clock)->empty());
    answer = true;
    panel->pasteText(QStringLiteral("{0x06, 0x5B, 0x4F, 0x66, 0x3F, 0x3F, 0x3F, 0x3F}"));
    EXPECT_EQ(document->set(clock)->size(), 2u);
    EXPECT_EQ(host.lastStatus(),
              QStringLiteral("The set of \u201Cclock\u201D now holds the 2 entries pasted."));

    // The Paste button reads the clipboard; Copy puts the code there.
    QGuiApplication::clipboard()->setText(QStringLiteral("{0x3F, 0x3F, 0x3F, 0x3F}"));
    // Four values are a single pattern, so they go into the module itself even though it now has a
    // set.
    QTest::mouseClick(named<QPushButton>(QStringLiteral("Paste code")), Qt::LeftButton);
    EXPECT_EQ(document->numbers(clock).values,
              (std::vector<std::uint64_t>{0x3F, 0x3F, 0x3F, 0x3F}));
    QTest::mouseClick(named<QPushButton>(QStringLiteral("Copy code")), Qt::LeftButton);
    // The clipboard still held the pasted text, so this match proves that Copy replaced it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), panel->code());
    EXPECT_EQ(host.lastStatus(), QStringLiteral("Code copied to clipboard."));
}

}  // namespace
