// The side panels on a document of their own, with a stand-in for the window: what they need of
// a window is PanelHost, and this executable links no window at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QWidget>

#include <memory>

#include "builtin_sets.h"
#include "code_panel.h"
#include "document.h"
#include "panel_host.h"
#include "set_panel.h"

namespace {

using quorvane::DisplayKind;

class RecordingHost : public PanelHost {
  public:
    void showStatus(const QString& text) override { statuses << text; }
    QWidget* displayView(int) const override { return nullptr; }
    QStringList statuses;
};

class PanelsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QApplication::instance() == nullptr) {
            static int argc = 1;
            static char name[] = "panel_tests";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
        document = std::make_unique<Document>();
        document->addWindowDisplays();
    }

    std::unique_ptr<Document> document;
    RecordingHost host;
};

TEST_F(PanelsTest, TheSetPanelShowsAndEditsTheDocumentsSets) {
    document->setSetLoadProblem(QStringLiteral("The stored matrix set is unreadable."));
    SetPanel panel(document.get(), &host);
    panel.setTimedFrames(false);
    ASSERT_FALSE(host.statuses.isEmpty());
    EXPECT_EQ(host.statuses.back(), QStringLiteral("The stored matrix set is unreadable."));

    // A set put into the document elsewhere shows in the list; a typed character shows its
    // entry on the digit as one step.
    const quorvane::PatternSet digits = quorvane::builtinDigit1Set();
    ASSERT_TRUE(document->setSet(Document::kDigit1, digits));
    auto* list = panel.findChild<QListView*>(QStringLiteral("setList1"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), static_cast<int>(digits.size()));
    emit host.characterTyped(Document::kDigit1, QStringLiteral("7"));
    EXPECT_EQ(document->pattern(Document::kDigit1),
              digits.get(*digits.findCharacter("7"))->pattern.bits());
    EXPECT_EQ(document->history().undoCount(), 1u);
    emit host.characterTyped(Document::kMatrix, QStringLiteral("7"));
    EXPECT_EQ(document->pattern(Document::kMatrix).count(), 0);

    // The list's own edits go into the document.
    panel.showSet(DisplayKind::Digit1);
    panel.selectEntry(0);
    panel.removeSelected();
    EXPECT_EQ(document->set(Document::kDigit1)->size(), digits.size() - 1);

    // Frames are previews of the document; an edit of the matrix stops them.
    quorvane::PatternSet frames(quorvane::DisplayDescription::matrix8x8());
    ASSERT_TRUE(frames.add(quorvane::Pattern::matrix({0x81}), "a"));
    ASSERT_TRUE(frames.add(quorvane::Pattern::matrix({0x42}), "b"));
    ASSERT_TRUE(document->setSet(Document::kMatrix, frames));
    panel.play();
    ASSERT_TRUE(panel.playing());
    panel.advanceFrame();
    ASSERT_NE(document->preview(Document::kMatrix), nullptr);
    EXPECT_EQ(*document->preview(Document::kMatrix), frames.get(1)->pattern.bits());
    document->press(Document::kMatrix, 63);
    EXPECT_FALSE(panel.playing());
    EXPECT_EQ(document->preview(Document::kMatrix), nullptr);
}

TEST_F(PanelsTest, ACodePanelPastesIntoTheDocumentAndPanelsOutliveIt) {
    CodePanel code(document.get(), &host);
    SetPanel sets(document.get(), &host);
    code.setDigitQuestion(
        [](const QString&, const std::vector<DisplayKind>&, const CodePanel::DigitAnswer& answer) {
            answer(DisplayKind::Digit2);
        });
    QGuiApplication::clipboard()->setText(QStringLiteral("const uint16_t x = 0x2D00;"));
    code.pasteCode();
    EXPECT_EQ(document->fieldText(Document::kDigit2, quorvane::Notation::Hex), "0x2D00");
    EXPECT_EQ(host.statuses.back(),
              QStringLiteral("Pasted 0x2D00 into the fifteen-segment digit."));
    EXPECT_TRUE(code.code().contains(QStringLiteral("0b0010110100000000")))
        << code.code().toStdString();

    // Without the document the panels change nothing and say nothing.
    document.reset();
    const qsizetype said = host.statuses.size();
    sets.play();
    EXPECT_FALSE(sets.playing());
    EXPECT_FALSE(sets.replaceSet(DisplayKind::Matrix,
                                 quorvane::builtinSet(quorvane::DisplayDescription::matrix8x8())));
    code.pasteCode();
    EXPECT_EQ(host.statuses.size(), said);
}

// The questions answer later; an answer that comes after its panel (or the document) went is
// dropped, and one that comes while both are there is carried out.
TEST_F(PanelsTest, AnswersToThePanelsQuestionsCountOnlyWhileThePanelIsThere) {
    struct Case {
        const char* name;
        QString clipboard;
        bool documentGoes;  // else the panel goes
    };
    const Case cases[] = {
        {"a single value, the panel goes", QStringLiteral("0x2D"), false},
        {"a single value, the document goes", QStringLiteral("0x2D"), true},
        {"a matrix set, the panel goes", QStringLiteral("uint8_t f[1][8] = {{1,2,3,4,5,6,7,8}};"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document = std::make_unique<Document>();
        document->addWindowDisplays();
        auto code = std::make_unique<CodePanel>(document.get(), &host);
        CodePanel::DigitAnswer digit;
        CodePanel::SetAnswer replace;
        code->setDigitQuestion([&](const QString&, const std::vector<DisplayKind>&,
                                   const CodePanel::DigitAnswer& answer) { digit = answer; });
        code->setSetQuestion([&](const QString&, const QStringList&,
                                 const CodePanel::SetAnswer& answer) { replace = answer; });
        QGuiApplication::clipboard()->setText(c.clipboard);
        code->pasteCode();
        ASSERT_TRUE(digit || replace) << "no question was asked";
        const qsizetype said = host.statuses.size();
        if (c.documentGoes) {
            document.reset();
        } else {
            code.reset();
        }
        digit ? digit(DisplayKind::Digit1) : replace({true, std::nullopt});
        EXPECT_EQ(host.statuses.size(), said);
        if (document) {
            EXPECT_EQ(document->storedText(Document::kDigit1), "0");
            EXPECT_TRUE(document->set(Document::kMatrix)->empty());
        }
    }

    // Answered in time, the paste goes on.
    CodePanel code(document.get(), &host);
    CodePanel::DigitAnswer digit;
    code.setDigitQuestion([&](const QString&, const std::vector<DisplayKind>&,
                              const CodePanel::DigitAnswer& answer) { digit = answer; });
    QGuiApplication::clipboard()->setText(QStringLiteral("0x2D"));
    code.pasteCode();
    ASSERT_TRUE(digit);
    digit(DisplayKind::Digit1);
    EXPECT_EQ(document->storedText(Document::kDigit1), "45");
}

// A save that takes in what another window stored may change the set again while a list is
// storing its own edit: the list shows what the document holds then.
TEST_F(PanelsTest, AListShowsASetChangedAgainWhileItStoredItsEdit) {
    SetPanel panel(document.get(), &host);
    panel.showSet(DisplayKind::Matrix);
    const auto matrix = quorvane::DisplayDescription::matrix8x8();
    bool merging = false;
    QObject::connect(document.get(), &Document::setChanged, &panel, [&](int display) {
        if (display != Document::kMatrix || merging) {
            return;
        }
        merging = true;
        quorvane::PatternSet merged = *document->set(Document::kMatrix);
        merged.add(quorvane::Pattern(matrix), "theirs");
        document->setSet(Document::kMatrix, merged);
        merging = false;
    });
    panel.addCurrentPattern();
    auto* list = panel.findChild<QListView*>(QStringLiteral("setList3"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(panel.set(DisplayKind::Matrix), *document->set(Document::kMatrix));
}

}  // namespace
