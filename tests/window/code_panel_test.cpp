#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <optional>
#include <string>
#include <vector>

#include "code_highlighter.h"
#include "code_panel.h"
#include "code_text.h"
#include "display_view.h"
#include "pattern.h"
#include "pattern_set.h"
#include "project_file.h"
#include "set_panel.h"
#include "window_fixture.h"

namespace {

using quorvane::DisplayKind;
using quorvane::Pattern;
using quorvane::PatternSet;

constexpr std::array<std::uint8_t, 8> kArrow = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};
const QString kArrowDeclaration = QStringLiteral(
    "const uint8_t arrow[8] PROGMEM = { 0x18, /* top */ 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, "
    "0x18, };");

std::array<std::uint8_t, 8> rowsOf(const quorvane::DisplayState& state) {
    return Pattern::fromState(state, quorvane::DisplayDescription::matrix8x8()).matrixRows();
}

// The window with its code panel open on the side, made as the window makes it when it has
// none of its own yet, and the pattern sets beside it.
class CodePanelTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (!HasFatalFailure()) {
            makePanel();
        }
    }

    // Focus needs the active window.
    void activate() const {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    void makePanel() {
        sets = qobject_cast<SetPanel*>(window->sidePage(QStringLiteral("SetPanel")));
        if (sets == nullptr) {
            sets = new SetPanel(window->document(), window->panelHost(), nullptr);
            window->addSidePage(sets, QStringLiteral("Sets"), control<QPushButton>("bSets"));
        }
        sets->setBuiltinQuestion(
            [](DisplayKind, const QString&, const SetPanel::BuiltinAnswer& answer) {
                answer(SetPanel::BuiltinChoice::Cancel);
            });
        panel = qobject_cast<CodePanel*>(window->sidePage(QStringLiteral("codePanel")));
        if (panel == nullptr) {
            panel = new CodePanel(window->document(), window->panelHost(), nullptr);
            window->addSidePage(panel, QStringLiteral("Code"), control<QPushButton>("bCode"));
        }
        panel->setDigitQuestion([this](const QString& question,
                                       const std::vector<DisplayKind>& choices,
                                       const CodePanel::DigitAnswer& answer) {
            digitQuestions << question;
            digitChoices = choices;
            answer(digitAnswer);
        });
        panel->setSetQuestion([this](const QString& question, const QStringList& offered,
                                     const CodePanel::SetAnswer& answer) {
            setQuestions << question;
            namings = offered;
            answer({setAnswer, naming});
        });
        if (window->openSidePage() != panel) {
            click("bCode");
        }
        ASSERT_EQ(window->openSidePage(), panel);
    }

    void restartWithPanel() {
        restart();
        makePanel();
    }

    template <typename T = QWidget>
    T* named(const QString& accessibleName) const {
        return onlyNamedChild<T>(panel, accessibleName);
    }

    // Picks an item of a combo box with the keyboard, as the user would.
    void choose(const QString& comboName, const QString& item) const {
        auto* combo = named<QComboBox>(comboName);
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(combo->isEnabled()) << comboName.toStdString();
        chooseItem(combo, item);
    }

    // The earlier forms of the code: 0b literals in C and every array on one line.
    void chooseOneLineGnuC() const {
        choose(QStringLiteral("C standard"), QStringLiteral("GNU C, C23, C++"));
        auto* wrap = named<QCheckBox>(QStringLiteral("Wrap arrays at 80 columns"));
        ASSERT_NE(wrap, nullptr);
        wrap->setChecked(false);
    }

    void toggle(const QString& checkBoxName) const {
        auto* box = named<QCheckBox>(checkBoxName);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled()) << checkBoxName.toStdString();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }

    // Replaces a line edit's text by typing, and ends with Return unless told otherwise.
    void typeInto(const QString& editName, const QString& text, bool finish = true) const {
        auto* edit = named<QLineEdit>(editName);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        if (finish) {
            QTest::keyClick(edit, Qt::Key_Return);
        }
    }

    // The visible problem under a control, empty when none is shown.
    QString problem(const char* labelName) const {
        auto* label = control<QLabel>(labelName);
        return label != nullptr && !label->isHidden() ? label->text() : QString();
    }

    QString code() const { return panel->code(); }
    QString view() const {
        return named<QPlainTextEdit>(QStringLiteral("Generated code"))->toPlainText();
    }

    void showMatrix(const std::array<std::uint8_t, 8>& rows) const {
        quorvane::DisplayState s = state();
        Pattern::matrix(rows).applyTo(s);
        window->setDisplayState(s, quorvane::kMatrix);
    }

    void pasteCode(const QString& text) {
        setClipboard(text);
        QTest::mouseClick(named<QPushButton>(QStringLiteral("Paste code")), Qt::LeftButton);
    }

    QString stored(const QString& key) const {
        return app->cfgDB->getStringValue(key, QStringLiteral("(none)"));
    }

    CodePanel* panel = nullptr;
    SetPanel* sets = nullptr;
    QStringList digitQuestions;
    std::optional<DisplayKind> digitAnswer;
    std::vector<DisplayKind> digitChoices;
    QStringList setQuestions;
    bool setAnswer = true;
    QStringList namings;              // offered with the last set question
    std::optional<qsizetype> naming;  // the one chosen
};

}  // namespace

TEST_F(CodePanelTest, AccessibleNamesAreExactAndUnique) {
    const char* const names[] = {"Generated code",
                                 "Copy code",
                                 "Paste code",
                                 "Language",
                                 "Seven-segment array name",
                                 "Fifteen-segment array name",
                                 "Matrix array name",
                                 "Seven-segment bit order",
                                 "Seven-segment active low",
                                 "Fifteen-segment bit order",
                                 "Fifteen-segment active low",
                                 "Matrix values",
                                 "Matrix most significant bit",
                                 "Matrix value order",
                                 "Matrix active low",
                                 "Use PROGMEM",
                                 "Seven-segment custom bit order",
                                 "Fifteen-segment custom bit order",
                                 "Code for current patterns or sets"};
    for (const char* name : names) {
        EXPECT_NE(named(QString::fromLatin1(name)), nullptr) << name;
    }
    // No two widgets of the window, the panel included, share a name.
    std::map<QString, int> seen;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->accessibleName().isEmpty() && w->isVisibleTo(window)) {
            EXPECT_EQ(++seen[w->accessibleName()], 1) << w->accessibleName().toStdString();
        }
    }
    // Combo boxes keep their names where Qt would name them after the current item.
    for (QComboBox* combo : panel->findChildren<QComboBox*>()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(combo);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role(), QAccessible::ComboBox);
        EXPECT_EQ(node->text(QAccessible::Name), combo->accessibleName());
        EXPECT_EQ(node->text(QAccessible::Value), combo->currentText());
    }
    EXPECT_EQ(panel->objectName(), QStringLiteral("codePanel"));
    auto* code = named<QPlainTextEdit>(QStringLiteral("Generated code"));
    EXPECT_TRUE(code->isReadOnly());
    EXPECT_TRUE(QFontInfo(code->font()).fixedPitch());
}

TEST_F(CodePanelTest, PanelClosedLeavesTheWindowAtItsOwnSize) {
    chooseOneLineGnuC();
    EXPECT_EQ(window->width(), 900 + Main::kSidePanelWidth);
    EXPECT_TRUE(panel->isVisible());
    click("bCode");
    EXPECT_EQ(window->openSidePage(), nullptr);
    EXPECT_EQ(window->width(), 900);
    EXPECT_EQ(window->height(), 450);
    EXPECT_FALSE(panel->isVisible());
    // The code follows the patterns while the panel is closed and is shown when it opens.
    press(window->d1Position(0).x(), window->d1Position(0).y());
    EXPECT_TRUE(code().startsWith(QStringLiteral("const uint8_t seven_segment = 0b00000001;")));
    click("bCode");
    EXPECT_EQ(view(), code());
}

// The pages follow their buttons' checked state however it changes: toggle() and setChecked,
// like a screen reader's Toggle action, send no clicked.
TEST_F(CodePanelTest, ThePanelFollowsTheOpenersCheckedStateWithoutAClick) {
    auto* codeButton = control<QPushButton>("bCode");
    auto* setsButton = control<QPushButton>("bSets");
    QSignalSpy clicks(codeButton, &QPushButton::clicked);
    const int wide = 900 + Main::kSidePanelWidth;
    ASSERT_TRUE(codeButton->isChecked());

    codeButton->toggle();
    EXPECT_EQ(window->openSidePage(), nullptr);
    EXPECT_EQ(window->width(), 900);
    EXPECT_FALSE(panel->isVisible());
    codeButton->toggle();
    EXPECT_EQ(window->openSidePage(), panel);
    EXPECT_EQ(window->width(), wide);
    EXPECT_TRUE(panel->isVisible());

    // Checking the other opener switches pages; the first one follows.
    setsButton->setChecked(true);
    EXPECT_EQ(window->openSidePage(), sets);
    EXPECT_FALSE(codeButton->isChecked());
    EXPECT_EQ(window->width(), wide);
    EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("sidePage"), {}), sets->objectName());
    setsButton->setChecked(false);
    EXPECT_EQ(window->openSidePage(), nullptr);
    EXPECT_EQ(window->width(), 900);
    EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("sidePage"), QStringLiteral("?")),
              QString());
    EXPECT_EQ(clicks.count(), 0);

    // A click still opens once and closes once.
    click("bCode");
    EXPECT_EQ(window->openSidePage(), panel);
    EXPECT_TRUE(codeButton->isChecked());
    click("bCode");
    EXPECT_EQ(window->openSidePage(), nullptr);
    EXPECT_FALSE(codeButton->isChecked());
}

// Both notations the languages write differently, in two languages, and live: a press, a
// change of notation and the PROGMEM choice show at once.
TEST_F(CodePanelTest, CodeFollowsPatternsLanguageAndNotation) {
    chooseOneLineGnuC();
    quorvane::DisplayState s = state();
    Pattern::digit1(0x5B).applyTo(s);
    Pattern::digit2(0x2D00).applyTo(s);
    Pattern::matrix(kArrow).applyTo(s);
    window->setDisplayState(s, quorvane::kAllDisplays);

    struct Case {
        const char* language;
        int notation;
        const char* expected;
    };
    const Case cases[] = {
        {"C/C++", 1,
         "const uint8_t seven_segment = 0x5B;\n\n"
         "const uint16_t fifteen_segment = 0x2D00;\n\n"
         "const uint8_t matrix_rows[8] = {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18};\n"},
        {"C/C++", 0,
         "const uint8_t seven_segment = 0b01011011;\n\n"
         "const uint16_t fifteen_segment = 0b0010110100000000;\n\n"
         "const uint8_t matrix_rows[8] = {0b00011000, 0b00111100, 0b01111110, 0b11111111, "
         "0b00011000, 0b00011000, 0b00011000, 0b00011000};\n"},
        {"Python", 0,
         "seven_segment = 0b01011011\n\n"
         "fifteen_segment = 0b0010110100000000\n\n"
         "matrix_rows = [0b00011000, 0b00111100, 0b01111110, 0b11111111, 0b00011000, "
         "0b00011000, 0b00011000, 0b00011000]\n"},
        {"Python", 2,
         "seven_segment = 91\n\nfifteen_segment = 11520\n\n"
         "matrix_rows = [24, 60, 126, 255, 24, 24, 24, 24]\n"},
        {"Arduino C", 0,
         "const uint8_t seven_segment = B01011011;\n\n"
         "// Hexadecimal: Arduino B literals hold only 8 bits.\n"
         "const uint16_t fifteen_segment = 0x2D00;\n\n"
         "const uint8_t matrix_rows[8] = {B00011000, B00111100, B01111110, B11111111, "
         "B00011000, B00011000, B00011000, B00011000};\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.notation));
        choose(QStringLiteral("Language"), QString::fromUtf8(c.language));
        selectNotation(c.notation);
        EXPECT_EQ(code(), QString::fromLatin1(c.expected));
        EXPECT_EQ(view(), code());
    }

    choose(QStringLiteral("Language"), QStringLiteral("Rust"));
    EXPECT_FALSE(named<QCheckBox>(QStringLiteral("Use PROGMEM"))->isEnabled());
    choose(QStringLiteral("Language"), QStringLiteral("C/C++"));
    selectNotation(1);
    toggle(QStringLiteral("Use PROGMEM"));
    EXPECT_TRUE(code().startsWith(QStringLiteral("const uint8_t seven_segment PROGMEM = 0x5B;\n")));
    press(window->d1Position(0).x(), window->d1Position(0).y());  // a off: 0x5A
    EXPECT_TRUE(code().startsWith(QStringLiteral("const uint8_t seven_segment PROGMEM = 0x5A;\n")));
    EXPECT_EQ(view(), code());
}

TEST_F(CodePanelTest, HighlighterColoursKeywordsNumbersAndComments) {
    choose(QStringLiteral("Language"), QStringLiteral("Arduino C"));
    selectNotation(0);
    auto* view = named<QPlainTextEdit>(QStringLiteral("Generated code"));
    auto* highlighter = view->findChild<CodeHighlighter*>();
    ASSERT_NE(highlighter, nullptr);
    // The format in force at a character of a line of the view.
    auto formatAt = [&](int line, int column) -> std::optional<QTextCharFormat> {
        const QTextBlock block = view->document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
            if (column >= range.start && column < range.start + range.length) {
                return range.format;
            }
        }
        return std::nullopt;
    };
    using Kind = quorvane::CodeTokenKind;
    auto colour = [&](Kind kind) { return highlighter->format(kind).foreground().color(); };
    // "const uint8_t seven_segment = B00000000;", the note's comment, "const uint16_t ..."
    ASSERT_TRUE(view->toPlainText().startsWith(
        QStringLiteral("const uint8_t seven_segment = B00000000;\n\n//")));
    ASSERT_TRUE(formatAt(0, 0).has_value());
    EXPECT_EQ(formatAt(0, 0)->foreground().color(), colour(Kind::Keyword));
    EXPECT_EQ(formatAt(0, 7)->foreground().color(), colour(Kind::Keyword));  // uint8_t
    EXPECT_FALSE(formatAt(0, 15).has_value());                               // the name
    EXPECT_EQ(formatAt(0, 31)->foreground().color(), colour(Kind::Number));  // B00000000
    EXPECT_EQ(formatAt(2, 5)->foreground().color(), colour(Kind::Comment));
    EXPECT_NE(colour(Kind::Keyword), colour(Kind::Number));
    EXPECT_NE(colour(Kind::Comment), colour(Kind::Number));

    // A block comment carries over to the next line, and ends there.
    QTextDocument document(QStringLiteral("x /* one\ntwo */ 0x1\n3"));
    CodeHighlighter own(&document);
    own.rehighlight();
    auto ownFormat = [&](int line, int column) {
        for (const auto& range : document.findBlockByNumber(line).layout()->formats()) {
            if (column >= range.start && column < range.start + range.length) {
                return range.format.foreground().color();
            }
        }
        return QColor();
    };
    EXPECT_EQ(ownFormat(1, 0), own.format(Kind::Comment).foreground().color());
    EXPECT_EQ(ownFormat(1, 8), own.format(Kind::Number).foreground().color());
    EXPECT_EQ(ownFormat(2, 0), own.format(Kind::Number).foreground().color());
}

// A wiring chosen in the panel's controls rewrites the mask field and what its export copies.
TEST_F(CodePanelTest, WiringChosenInThePanelDrivesTheFieldsAndExports) {
    chooseOneLineGnuC();
    selectNotation(0);
    press(window->d1Position(0).x(), window->d1Position(0).y());  // element a
    ASSERT_EQ(text("d1Out"), QStringLiteral("0b00000001"));

    choose(QStringLiteral("Seven-segment bit order"), QStringLiteral("Reversed"));
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b10000000"));
    click("bD1Export");
    EXPECT_EQ(clipboard(), QStringLiteral("0b10000000"));
    EXPECT_TRUE(code().startsWith(QStringLiteral("const uint8_t seven_segment = 0b10000000;")));
    toggle(QStringLiteral("Seven-segment active low"));
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b01111111"));
    EXPECT_EQ(window->digitWiring(quorvane::kDigit1),
              quorvane::SegmentWiring::reversed(quorvane::SegmentSet::Seven, true));
    EXPECT_FALSE(control<QLineEdit>("d1Out")->toolTip().isEmpty());

    // A custom order: typed, refused with the model's words while incomplete, then taken.
    choose(QStringLiteral("Seven-segment bit order"), QStringLiteral("Custom"));
    auto* custom = named<QLineEdit>(QStringLiteral("Seven-segment custom bit order"));
    ASSERT_TRUE(custom->isEnabled());
    EXPECT_EQ(custom->text(), QStringLiteral("dp g f e d c b a"));
    typeInto(QStringLiteral("Seven-segment custom bit order"), QStringLiteral("b a c d"), false);
    EXPECT_TRUE(problem("customOrderProblemD1").contains(QStringLiteral("missing: e, f, g, dp")))
        << problem("customOrderProblemD1").toStdString();
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b01111111"));  // the order in force stays
    QTest::keyClicks(custom, QStringLiteral(" e f g dp"));
    EXPECT_EQ(problem("customOrderProblemD1"), QString());
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b11111101"));  // a is bit 1, active low
    EXPECT_EQ(custom->text(), QStringLiteral("b a c d e f g dp"));

    // The matrix: LED (1, 0) is bit 6 of row 0, but the MSB of column 1 read top down.
    showMatrix({0x40, 0, 0, 0, 0, 0, 0, 0});
    selectNotation(1);
    ASSERT_EQ(text("mtOUt"), QStringLiteral("0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00"));
    choose(QStringLiteral("Matrix values"), QStringLiteral("Columns"));
    EXPECT_EQ(named<QComboBox>(QStringLiteral("Matrix most significant bit"))->currentText(),
              QStringLiteral("MSB top"));
    EXPECT_EQ(text("mtOUt"), QStringLiteral("0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00"));
    choose(QStringLiteral("Matrix most significant bit"), QStringLiteral("MSB bottom"));
    choose(QStringLiteral("Matrix value order"), QStringLiteral("Right first"));
    EXPECT_EQ(text("mtOUt"), QStringLiteral("0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00"));
    toggle(QStringLiteral("Matrix active low"));
    click("bMtExport");
    EXPECT_EQ(clipboard(), QStringLiteral("0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF"));
    EXPECT_TRUE(code().contains(
        QStringLiteral("matrix_columns[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF};")));
    // The pattern itself never changed.
    EXPECT_EQ(rowsOf(state()), (std::array<std::uint8_t, 8>{0x40, 0, 0, 0, 0, 0, 0, 0}));
}

// Two displays of one name: the problem shows under the field and is the field's accessible
// description; the code keeps declaring each array once.
TEST_F(CodePanelTest, ANameTakenByAnotherDisplayIsShownAndGivesWay) {
    typeInto(QStringLiteral("Seven-segment array name"), QStringLiteral("digit"));
    typeInto(QStringLiteral("Fifteen-segment array name"), QStringLiteral("digit"));
    const QString shown = problem("codeNameProblemD2");
    EXPECT_TRUE(shown.contains(QStringLiteral("names another array too"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("\u201Cfifteen_segment\u201D")));
    auto* field = named<QLineEdit>(QStringLiteral("Fifteen-segment array name"));
    EXPECT_TRUE(field->accessibleDescription().contains(QStringLiteral("names another array too")));
    EXPECT_TRUE(code().contains(QStringLiteral("const uint8_t digit = ")));
    EXPECT_TRUE(code().contains(QStringLiteral("const uint16_t fifteen_segment = ")));
    // MicroPython's code calls bytes: the name is refused there only.
    typeInto(QStringLiteral("Matrix array name"), QStringLiteral("bytes"));
    EXPECT_EQ(problem("codeNameProblemMt"), QString());
    choose(QStringLiteral("Language"), QStringLiteral("MicroPython"));
    EXPECT_TRUE(problem("codeNameProblemMt").contains(QStringLiteral("a built-in the code")));
    EXPECT_TRUE(code().contains(QStringLiteral("\nmatrix_rows = ")));
    typeInto(QStringLiteral("Fifteen-segment array name"), QString());
    EXPECT_EQ(problem("codeNameProblemD2"), QString());
    EXPECT_EQ(field->accessibleDescription(), QString());
}

TEST_F(CodePanelTest, InvalidNamesAreRefusedAndTheLastValidOneKept) {
    typeInto(QStringLiteral("Seven-segment array name"), QStringLiteral("digit"));
    EXPECT_TRUE(code().startsWith(QStringLiteral("const uint8_t digit = ")));
    EXPECT_EQ(stored(CodePanel::nameKey(DisplayKind::Digit1)), QStringLiteral("digit"));

    struct Case {
        const char* typed;
        const char* problem;
    };
    const Case refused[] = {
        {"2digit", "is not a name"},
        {"int", "is a keyword in C/C++"},
        {"uint8_t", "a word the code itself uses"},
        {"__x", "is reserved"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.typed);
        typeInto(QStringLiteral("Seven-segment array name"), QString::fromLatin1(c.typed));
        EXPECT_TRUE(problem("codeNameProblemD1").contains(QString::fromLatin1(c.problem)))
            << problem("codeNameProblemD1").toStdString();
        EXPECT_TRUE(problem("codeNameProblemD1").contains(QStringLiteral("\u201Cdigit\u201D")));
        EXPECT_TRUE(code().startsWith(QStringLiteral("const uint8_t digit = ")));
        EXPECT_EQ(stored(CodePanel::nameKey(DisplayKind::Digit1)), QStringLiteral("digit"));
    }
    // A pasted name stops at the longest one the code takes.
    auto* field = named<QLineEdit>(QStringLiteral("Seven-segment array name"));
    QGuiApplication::clipboard()->setText(QString(300'000, QLatin1Char('n')));
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Return);
    const QString longest(static_cast<qsizetype>(quorvane::kMaxCodeNameLength), QLatin1Char('n'));
    EXPECT_EQ(field->text(), longest);
    EXPECT_EQ(stored(CodePanel::nameKey(DisplayKind::Digit1)), longest);

    // An empty field means the default name.
    typeInto(QStringLiteral("Seven-segment array name"), QString());
    EXPECT_EQ(problem("codeNameProblemD1"), QString());
    EXPECT_TRUE(code().startsWith(QStringLiteral("const uint8_t seven_segment = ")));

    // A name one language accepts and another refuses stays, and counts where it is valid.
    typeInto(QStringLiteral("Matrix array name"), QStringLiteral("lambda"));
    EXPECT_TRUE(code().contains(QStringLiteral("const uint8_t lambda[8]")));
    choose(QStringLiteral("Language"), QStringLiteral("Python"));
    EXPECT_TRUE(problem("codeNameProblemMt").contains(QStringLiteral("is a keyword in Python")));
    EXPECT_TRUE(code().contains(QStringLiteral("\nmatrix_rows = [")));
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("Matrix array name"))->text(),
              QStringLiteral("lambda"));
    choose(QStringLiteral("Language"), QStringLiteral("C/C++"));
    EXPECT_EQ(problem("codeNameProblemMt"), QString());
    EXPECT_TRUE(code().contains(QStringLiteral("const uint8_t lambda[8]")));
}

TEST_F(CodePanelTest, CopyCodePutsTheCodeOnTheClipboard) {
    showMatrix(kArrow);
    setClipboard(QStringLiteral("something else"));
    QTest::mouseClick(named<QPushButton>(QStringLiteral("Copy code")), Qt::LeftButton);
    EXPECT_EQ(clipboard(), code());
    EXPECT_TRUE(clipboard().contains(QStringLiteral("0b11111111")));
    EXPECT_EQ(status(), QStringLiteral("Code copied to clipboard."));
}

// A pasted declaration goes through the matrix's wiring, as one step that Undo takes back.
TEST_F(CodePanelTest, PastedDeclarationFillsTheMatrixThroughItsWiring) {
    struct Case {
        const char* wiring;
        std::array<std::uint8_t, 8> rows;  // built-in rows of the pasted arrow
    };
    const Case cases[] = {
        {"rows msb-left top-to-bottom", kArrow},
        {"rows msb-left bottom-to-top", {0x18, 0x18, 0x18, 0x18, 0xFF, 0x7E, 0x3C, 0x18}},
        {"columns msb-top left-to-right", {0x10, 0x30, 0x70, 0xFF, 0xFF, 0x70, 0x30, 0x10}},
        {"rows msb-left top-to-bottom active-low",
         {0xE7, 0xC3, 0x81, 0x00, 0xE7, 0xE7, 0xE7, 0xE7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wiring);
        window->setMatrixWiring(*quorvane::MatrixWiring::fromText(c.wiring));
        showMatrix({});
        const std::size_t steps = window->history().undoCount();
        pasteCode(kArrowDeclaration);
        EXPECT_EQ(status(), QStringLiteral("Pasted 8 values into the matrix."));
        EXPECT_EQ(rowsOf(state()), c.rows);
        selectNotation(1);
        EXPECT_EQ(text("mtOUt"), QStringLiteral("0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18"));
        EXPECT_EQ(window->history().undoCount(), steps + 1);
        window->undo();
        EXPECT_EQ(rowsOf(state()), (std::array<std::uint8_t, 8>{}));
    }
    EXPECT_TRUE(digitQuestions.isEmpty());
    EXPECT_TRUE(setQuestions.isEmpty());
}

TEST_F(CodePanelTest, OneValueGoesToTheFocusedDigitOrTheChosenOne) {
    activate();
    window->displayView(quorvane::kDigit2)->setFocus();
    ASSERT_TRUE(window->displayView(quorvane::kDigit2)->hasFocus());
    pasteCode(QStringLiteral("const uint16_t x = 0x2D00;"));
    EXPECT_TRUE(digitQuestions.isEmpty());
    EXPECT_EQ(quorvane::d2Mask(state()), 0x2D00);
    EXPECT_EQ(status(), QStringLiteral("Pasted 0x2D00 into the fifteen-segment digit."));

    // Without a focused digit the user is asked; the answer goes through that digit's wiring.
    window->setDigitWiring(quorvane::kDigit1,
                           quorvane::SegmentWiring::reversed(quorvane::SegmentSet::Seven));
    named<QComboBox>(QStringLiteral("Language"))->setFocus();
    digitAnswer = DisplayKind::Digit1;
    pasteCode(QStringLiteral("0b00000011"));
    ASSERT_EQ(digitQuestions.size(), 1);
    EXPECT_EQ(digitQuestions.front(), QStringLiteral("Paste 0x03 into which digit?"));
    EXPECT_EQ(quorvane::d1Mask(state()), 0xC0);  // bits 0 and 1 are dp and g

    // Cancelled, or a value the chosen digit cannot take: nothing changes.
    const quorvane::DisplayState before = state();
    digitAnswer = std::nullopt;
    pasteCode(QStringLiteral("0x7F"));
    digitAnswer = DisplayKind::Digit1;
    pasteCode(QStringLiteral("0x1FF"));
    EXPECT_EQ(
        status(),
        QStringLiteral("0x1FF (511) is out of range: the seven-segment digit takes 0 to 0xFF"));
    EXPECT_TRUE(quorvane::sameLitElements(before, state()));
    EXPECT_EQ(digitQuestions.size(), 3);
}

TEST_F(CodePanelTest, RefusedPastesChangeNothing) {
    showMatrix(kArrow);
    const quorvane::DisplayState before = state();
    const std::size_t steps = window->history().undoCount();
    const std::string setText = quorvane::encodePatternSet(sets->set(DisplayKind::Matrix));
    struct Case {
        QString clipboard;
        QString status;
    };
    std::vector<Case> cases = {
        {QStringLiteral("{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18}"),
         QStringLiteral("found 7 values; the matrix needs 8")},
        {QStringLiteral("{1, 2, 3, 4, 5, 6, 7, 256}"),
         QStringLiteral("0x100 (256) is out of range: the matrix takes 0 to 0xFF")},
        {QStringLiteral("{{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2}}"),
         QStringLiteral("entry 2 has 2 values; each entry for the matrix needs 8")},
        {QStringLiteral("a = 1\nb = 2"),
         QStringLiteral("line 2: found a second '=': paste one declaration at a time")},
        {QStringLiteral("{0x18, zz}"), QStringLiteral("found 'zz' where a value should be")},
        {QStringLiteral("   "), QStringLiteral("found no values")},
    };
    // More entries than a set holds.
    QString many = QStringLiteral("{");
    for (int k = 0; k < 257; ++k) {
        many += QStringLiteral("{1,2,3,4,5,6,7,8},");
    }
    cases.push_back(
        {many + QStringLiteral("}"), QStringLiteral("found 257 entries; a set holds at most 256")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard.left(40).toStdString());
        window->showStatus(QString());
        pasteCode(c.clipboard);
        EXPECT_EQ(status(), c.status);
        EXPECT_TRUE(quorvane::sameLitElements(before, state()));
        EXPECT_EQ(window->history().undoCount(), steps);
        EXPECT_EQ(quorvane::encodePatternSet(sets->set(DisplayKind::Matrix)), setText);
    }
    // A clipboard without text.
    auto* picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    QGuiApplication::clipboard()->setMimeData(picture);
    QTest::mouseClick(named<QPushButton>(QStringLiteral("Paste code")), Qt::LeftButton);
    EXPECT_TRUE(quorvane::sameLitElements(before, state()));
    EXPECT_EQ(status(), QStringLiteral("The clipboard holds no text."));
    EXPECT_TRUE(setQuestions.isEmpty());
    EXPECT_TRUE(digitQuestions.isEmpty());
}

TEST_F(CodePanelTest, GroupedPasteReplacesTheSetAfterAsking) {
    const QString frames = QStringLiteral(
        "const uint8_t frames[3][8] = {\n"
        "    {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18},  // arrow\n"
        "    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // blank\n"
        "    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // full\n"
        "};\n");
    setAnswer = false;
    pasteCode(frames);
    ASSERT_EQ(setQuestions.size(), 1);
    EXPECT_TRUE(setQuestions.front().contains(QStringLiteral("3 entries")))
        << setQuestions.front().toStdString();
    EXPECT_TRUE(sets->set(DisplayKind::Matrix).empty());

    setAnswer = true;
    pasteCode(frames);
    const PatternSet& matrixSet = sets->set(DisplayKind::Matrix);
    ASSERT_EQ(matrixSet.size(), 3u);
    EXPECT_EQ(matrixSet.entries()[0].pattern.matrixRows(), kArrow);
    EXPECT_TRUE(matrixSet.entries()[1].pattern.isBlank());
    EXPECT_EQ(matrixSet.entries()[2].pattern.litCount(), 64);
    EXPECT_TRUE(status().contains(QStringLiteral("3 entries"))) << status().toStdString();
    EXPECT_TRUE(quorvane::sameLitElements(state(), quorvane::DisplayState{}));  // the pattern stays

    // A second paste says how many entries it replaces.
    pasteCode(frames);
    ASSERT_EQ(setQuestions.size(), 3);
    EXPECT_TRUE(setQuestions.back().contains(QStringLiteral("Replace the 3 entries")))
        << setQuestions.back().toStdString();

    // A digit set asks for its digit.
    digitAnswer = DisplayKind::Digit1;
    named<QComboBox>(QStringLiteral("Language"))->setFocus();
    pasteCode(QStringLiteral("uint8_t font[2][1] = {{0x3F}, {0x06}};"));
    ASSERT_EQ(digitQuestions.size(), 1);
    ASSERT_EQ(sets->set(DisplayKind::Digit1).size(), 2u);
    EXPECT_EQ(sets->set(DisplayKind::Digit1).entries()[1].pattern.digit1Mask(), 0x06);

    // A flat list as digit sets are written goes to the focused digit's set, through its
    // wiring; as assembler writes matrix sets, to the matrix set.
    activate();
    window->setDigitWiring(quorvane::kDigit2,
                           quorvane::SegmentWiring::reversed(quorvane::SegmentSet::Fifteen));
    window->displayView(quorvane::kDigit2)->setFocus();
    pasteCode(
        QStringLiteral("const uint16_t f[3] = {\n    0x0001,  // a\n    0x0002,\n    0x4000,\n};"));
    EXPECT_EQ(digitQuestions.size(), 1);
    ASSERT_EQ(sets->set(DisplayKind::Digit2).size(), 3u);
    EXPECT_EQ(sets->set(DisplayKind::Digit2).entries()[0].pattern.digit2Mask(), 0x4000);
    EXPECT_EQ(sets->set(DisplayKind::Digit2).entries()[2].pattern.digit2Mask(), 0x0001);
    named<QComboBox>(QStringLiteral("Language"))->setFocus();
    pasteCode(
        QStringLiteral("frames:\n    .byte 1, 2, 3, 4, 5, 6, 7, 8  /* a */\n"
                       "    .byte 0, 0, 0, 0, 0, 0, 0, 0xFF  /* b */\n"));
    ASSERT_EQ(sets->set(DisplayKind::Matrix).size(), 2u);
    EXPECT_EQ(sets->set(DisplayKind::Matrix).entries()[1].pattern.matrixRows()[7], 0xFF);
    EXPECT_EQ(digitQuestions.size(), 1);
}

// A digit's table pasted with no digit focused is offered to the displays it fits, saying why;
// its entries take the names of the code's comments or a character order's when chosen.
TEST_F(CodePanelTest, PastedDigitTablesGoToTheChosenSetWithTheChosenNames) {
    const QString hexDigits = QStringLiteral(
        "const uint8_t font[16] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F, "
        "0x77, 0x7C, 0x39, 0x5E, 0x79, 0x71};");
    named<QComboBox>(QStringLiteral("Language"))->setFocus();
    digitAnswer = DisplayKind::Digit1;
    naming = 0;
    pasteCode(hexDigits);
    ASSERT_EQ(digitQuestions.size(), 1);
    EXPECT_TRUE(digitQuestions.back().contains(
        QStringLiteral("16 values make a digit's table or 2 matrix frames.")))
        << digitQuestions.back().toStdString();
    EXPECT_EQ(digitChoices,
              (std::vector{DisplayKind::Digit1, DisplayKind::Digit2, DisplayKind::Matrix}));
    EXPECT_EQ(namings, (QStringList{QStringLiteral("0\u2013F"),
                                    QStringLiteral("printable ASCII from the space")}));
    const PatternSet& font = sets->set(DisplayKind::Digit1);
    ASSERT_EQ(font.size(), 16u);
    EXPECT_EQ(font.entries()[10].name, "A");
    EXPECT_EQ(font.findCharacter("b"), 11u);
    EXPECT_EQ(font.entries()[11].pattern.digit1Mask(), 0x7C);

    // Named in the comments: ten values make no matrix frames, and only the digits are offered.
    QString named10 = QStringLiteral("uint8_t digits[] = {\n");
    for (const char* value :
         {"0x3F", "0x06", "0x5B", "0x4F", "0x66", "0x6D", "0x7D", "0x07", "0x7F", "0x6F"}) {
        named10 += QStringLiteral("    %1,  // %2\n")
                       .arg(QLatin1String(value))
                       .arg(named10.count(QLatin1Char('\n')) - 1);
    }
    named10 += QStringLiteral("};");
    pasteCode(named10);
    ASSERT_EQ(digitQuestions.size(), 2);
    EXPECT_TRUE(digitQuestions.back().contains(
        QStringLiteral("10 values do not make whole matrix frames of 8.")));
    EXPECT_EQ(digitChoices, (std::vector{DisplayKind::Digit1, DisplayKind::Digit2}));
    EXPECT_EQ(namings, QStringList{QStringLiteral("from the code's comments")});
    EXPECT_EQ(font.size(), 10u);
    EXPECT_EQ(font.findCharacter("2"), 2u);
    EXPECT_EQ(font.entries()[9].name, "9");
    // Replace alone numbers them.
    naming = std::nullopt;
    pasteCode(named10);
    EXPECT_EQ(font.entries()[0].name, "Pattern 1");

    // Values wider than a matrix row go to the fifteen-segment digit only; an answer that was
    // not offered changes nothing.
    digitAnswer = DisplayKind::Matrix;
    pasteCode(QStringLiteral("{0x2D00, 0x0001, 0x7FFF}"));
    EXPECT_EQ(digitChoices, std::vector{DisplayKind::Digit2});
    EXPECT_TRUE(sets->set(DisplayKind::Matrix).empty());
    EXPECT_TRUE(sets->set(DisplayKind::Digit2).empty());

    // Frames named in their comments.
    naming = 0;
    pasteCode(
        QStringLiteral("const uint8_t frames[2][8] = {\n"
                       "    {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18},  // arrow\n"
                       "    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // blank\n"
                       "};\n"));
    ASSERT_EQ(sets->set(DisplayKind::Matrix).size(), 2u);
    EXPECT_EQ(sets->set(DisplayKind::Matrix).entries()[0].name, "arrow");
    EXPECT_EQ(sets->set(DisplayKind::Matrix).findCharacter(" "), 1u);
}

// The sets as arrays: each display's set through its wiring, entry names as comments.
TEST_F(CodePanelTest, SetsExportWritesEachSetThroughItsWiring) {
    PatternSet frames(quorvane::DisplayDescription::matrix8x8());
    ASSERT_TRUE(frames.add(Pattern::matrix(kArrow), "arrow"));
    ASSERT_TRUE(frames.add(Pattern::matrix({0x80, 0, 0, 0, 0, 0, 0, 0}), "corner"));
    ASSERT_TRUE(sets->replaceSet(DisplayKind::Matrix, frames));
    PatternSet font(quorvane::DisplayDescription::sevenSegmentDigit());
    ASSERT_TRUE(font.add(Pattern::digit1(0x06), "1"));
    ASSERT_TRUE(sets->replaceSet(DisplayKind::Digit1, font));
    selectNotation(1);

    choose(QStringLiteral("Code for current patterns or sets"), QStringLiteral("Sets"));
    EXPECT_EQ(code(),
              QStringLiteral("const uint8_t seven_segment_font[1] = {\n"
                             "    0x06,  // 1\n"
                             "};\n\n"
                             // The empty fifteen-segment set is left out.
                             "const uint8_t matrix_row_frames[2][8] = {\n"
                             "    {0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18},  // arrow\n"
                             "    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // corner\n"
                             "};\n"));
    choose(QStringLiteral("Seven-segment bit order"), QStringLiteral("Reversed"));
    choose(QStringLiteral("Matrix values"), QStringLiteral("Columns"));
    EXPECT_TRUE(code().contains(QStringLiteral("    0x60,  // 1\n")));
    EXPECT_TRUE(code().contains(QStringLiteral("matrix_column_frames[2][8]")));
    EXPECT_TRUE(code().contains(
        QStringLiteral("{0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // corner")));
    // A change of the set shows at once; a press on the displays does not change the code.
    sets->showSet(DisplayKind::Matrix);
    sets->selectEntry(1);
    sets->removeSelected();
    EXPECT_FALSE(code().contains(QStringLiteral("corner")));
    const QString before = code();
    press(window->d1Position(0).x(), window->d1Position(0).y());
    EXPECT_EQ(code(), before);
}

// What the code holds and how it is written: the chosen displays only, the code's own
// notation, C's hexadecimal for binary numbers, wrapped arrays; all kept between runs.
TEST_F(CodePanelTest, TheCodeHoldsTheChosenDisplaysInTheChosenForm) {
    quorvane::DisplayState s = state();
    Pattern::digit1(0x5B).applyTo(s);
    Pattern::matrix(kArrow).applyTo(s);
    window->setDisplayState(s, quorvane::kAllDisplays);
    selectNotation(0);
    // The defaults: every display, ISO C's hexadecimal with the binary digits beside it.
    EXPECT_TRUE(
        code().startsWith(QStringLiteral("const uint8_t seven_segment = 0x5B;  // 0b01011011\n")))
        << code().toStdString();
    EXPECT_TRUE(code().contains(QStringLiteral("    0x3C,  // 0b00111100\n")));

    toggle(QStringLiteral("Seven-segment in the code"));
    toggle(QStringLiteral("Fifteen-segment in the code"));
    choose(QStringLiteral("Language"), QStringLiteral("Python"));
    EXPECT_EQ(code(), QStringLiteral("matrix_rows = [\n"
                                     "    0b00011000, 0b00111100, 0b01111110, 0b11111111, "
                                     "0b00011000, 0b00011000,\n"
                                     "    0b00011000, 0b00011000,\n]\n"));
    choose(QStringLiteral("Code notation"), QStringLiteral("Hexadecimal"));
    EXPECT_EQ(code(),
              QStringLiteral("matrix_rows = [0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18]\n"));
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b01011011"));  // the window keeps its own

    restartWithPanel();
    EXPECT_EQ(code(),
              QStringLiteral("matrix_rows = [0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18]\n"));
    EXPECT_FALSE(named<QCheckBox>(QStringLiteral("Seven-segment in the code"))->isChecked());
    EXPECT_EQ(named<QComboBox>(QStringLiteral("Code notation"))->currentText(),
              QStringLiteral("Hexadecimal"));

    // No display chosen: nothing to copy, and the clipboard keeps what it held.
    toggle(QStringLiteral("Matrix in the code"));
    EXPECT_EQ(code(), QString());
    setClipboard(QStringLiteral("kept"));
    click("bCopyCode");
    EXPECT_EQ(clipboard(), QStringLiteral("kept"));
    EXPECT_EQ(status(), QStringLiteral("No code to copy: choose a display for the code."));
}

TEST_F(CodePanelTest, ChoicesAreKeptBetweenRuns) {
    PatternSet frames(quorvane::DisplayDescription::matrix8x8());
    ASSERT_TRUE(frames.add(Pattern::matrix(kArrow), "up"));
    ASSERT_TRUE(sets->replaceSet(DisplayKind::Matrix, frames));
    choose(QStringLiteral("Seven-segment bit order"), QStringLiteral("Reversed"));
    toggle(QStringLiteral("Use PROGMEM"));
    typeInto(QStringLiteral("Matrix array name"), QStringLiteral("arrow"));
    typeInto(QStringLiteral("Fifteen-segment array name"), QStringLiteral("not valid"));
    choose(QStringLiteral("Language"), QStringLiteral("Arduino C"));
    choose(QStringLiteral("Code for current patterns or sets"), QStringLiteral("Sets"));
    const QString code = panel->code();

    restartWithPanel();
    EXPECT_EQ(named<QComboBox>(QStringLiteral("Language"))->currentText(),
              QStringLiteral("Arduino C"));
    EXPECT_TRUE(named<QCheckBox>(QStringLiteral("Use PROGMEM"))->isChecked());
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("Matrix array name"))->text(),
              QStringLiteral("arrow"));
    EXPECT_EQ(named<QLineEdit>(QStringLiteral("Fifteen-segment array name"))->text(), QString());
    EXPECT_EQ(named<QComboBox>(QStringLiteral("Code for current patterns or sets"))->currentText(),
              QStringLiteral("Sets"));
    EXPECT_EQ(named<QComboBox>(QStringLiteral("Seven-segment bit order"))->currentText(),
              QStringLiteral("Reversed"));
    EXPECT_EQ(panel->code(), code);
    EXPECT_TRUE(panel->code().contains(QStringLiteral("const uint8_t arrow[1][8] PROGMEM = {")))
        << panel->code().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(CodePanelTest, StoredValuesThatDoNotParseGiveTheDefaultsSilently) {
    const QString code = panel->code();
    for (const auto& [key, value] :
         {std::pair{CodePanel::kLanguageKey, QStringLiteral("cobol")},
          std::pair{CodePanel::kProgmemKey, QStringLiteral("yes please")},
          std::pair{CodePanel::kExportKey, QStringLiteral("everything")},
          std::pair{CodePanel::nameKey(DisplayKind::Digit1), QStringLiteral("2 bad")},
          std::pair{CodePanel::nameKey(DisplayKind::Digit2), QStringLiteral("x\ny")},
          std::pair{CodePanel::nameKey(DisplayKind::Matrix), QStringLiteral("\u00E9t\u00E9")}}) {
        app->cfgDB->setStringValue(key, value);
    }
    restartWithPanel();
    EXPECT_EQ(panel->code(), code);
    const quorvane::CodeSheet defaults;
    EXPECT_EQ(panel->sheet().style.language, defaults.style.language);
    EXPECT_EQ(panel->sheet().style.progmem, defaults.style.progmem);
    EXPECT_EQ(panel->sheet().exported, defaults.exported);
    EXPECT_EQ(panel->sheet().names, defaults.names);
    EXPECT_EQ(named<QComboBox>(QStringLiteral("Language"))->currentText(), QStringLiteral("C/C++"));
    for (const char* label : {"codeNameProblemD1", "codeNameProblemD2", "codeNameProblemMt"}) {
        EXPECT_EQ(problem(label), QString()) << label;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

namespace {

// "Save as project" writes the three displays, with their wirings and sets, into a project
// that reads back as the same displays; a file that cannot be written says so.
TEST_F(CodePanelTest, SaveAsProjectWritesTheThreeDisplaysWithWiringsAndSets) {
    QTemporaryDir projects;
    Document* document = window->document();
    document->setNumbers(Document::kDigit1, {0x5B});
    document->setNumbers(Document::kMatrix, {kArrow.begin(), kArrow.end()});
    choose(QStringLiteral("Seven-segment bit order"), QStringLiteral("Reversed"));
    choose(QStringLiteral("Matrix values"), QStringLiteral("Columns"));
    PatternSet frames(quorvane::DisplayDescription::matrix8x8());
    ASSERT_TRUE(frames.add(Pattern::matrix(kArrow), "arrow"));
    ASSERT_TRUE(document->setSet(Document::kMatrix, frames));
    ASSERT_FALSE(quorvane::isDefaultWiring(*document->wiring(Document::kDigit1)));
    ASSERT_FALSE(quorvane::isDefaultWiring(*document->wiring(Document::kMatrix)));

    QString suggested;
    panel->setProjectFileQuestion([&](const QString& suggestion) {
        suggested = suggestion;
        return projects.filePath(QStringLiteral("window"));
    });
    QTest::mouseClick(named<QPushButton>(QStringLiteral("Save as project")), Qt::LeftButton);
    EXPECT_TRUE(suggested.endsWith(QStringLiteral(".quorvane")));
    const QString written = projects.filePath(QStringLiteral("window.quorvane"));
    EXPECT_EQ(status(), QStringLiteral("Saved the three displays as window.quorvane."));
    const quorvane::ProjectLoad load = quorvane::readProjectFile(written);
    ASSERT_TRUE(load.document) << load.error.toStdString();
    ASSERT_EQ(load.document->displayCount(), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Document::Display* saved = load.document->display(k);
        const Document::Display* shown = document->display(k);
        EXPECT_EQ(saved->id, shown->id);
        EXPECT_EQ(saved->desc, shown->desc);
        EXPECT_EQ(saved->pattern, shown->pattern);
        EXPECT_EQ(saved->wiring, shown->wiring);
        EXPECT_EQ(saved->set, shown->set);
    }

    panel->setProjectFileQuestion(
        [&](const QString&) { return projects.filePath(QStringLiteral("missing/folder/x")); });
    QTest::mouseClick(named<QPushButton>(QStringLiteral("Save as project")), Qt::LeftButton);
    EXPECT_TRUE(status().startsWith(QStringLiteral("The project was not saved: ")))
        << status().toStdString();
}

}  // namespace
