#include <QKeyEvent>

#include <functional>
#include <vector>

#include "window_fixture.h"

namespace {

using CommandTest = WindowTest;

const QString kCopied = QStringLiteral("Bitmask copied to clipboard.");
const QString kImported = QStringLiteral("Bitmask successfully imported from clipboard.");
const QString kMatrixError =
    QStringLiteral("ERROR - expecting an array of 8 values (separated by commas)");

}  // namespace

TEST_F(CommandTest, FillAndClearWriteOneDisplayInEveryNotation) {
    struct Case {
        const char* button;
        const char* field;
        QString texts[3];  // Bin, Hex, Dec
    };
    const Case cases[] = {
        {"bD1All", "d1Out", {"0b11111111", "0xFF", "255"}},
        {"bD1Clear", "d1Out", {"0b00000000", "0x00", "0"}},
        {"bD2All", "d2Out", {"0b0111111111111111", "0x7FFF", "32767"}},
        {"bD2Clear", "d2Out", {"0b0000000000000000", "0x0000", "0"}},
        {"bMtAll", "mtOUt", {eightTimes("0b11111111"), eightTimes("0xFF"), eightTimes("255")}},
        {"bMtClear", "mtOUt", {eightTimes("0b00000000"), eightTimes("0x00"), eightTimes("0")}},
    };
    // The texts of every notation are the model's tables; here each button is wired once, the
    // notations taking turns.
    int turn = 0;
    for (const Case& c : cases) {
        const int notationIndex = turn++ % 3;
        selectNotation(notationIndex);
        {
            SCOPED_TRACE(std::string(c.button) + " in notation " + std::to_string(notationIndex));
            // A distinct pattern everywhere, so that a change of the wrong display shows.
            window->ImportD1(QStringLiteral("0x5B"));
            window->ImportD2(QStringLiteral("0x1201"));
            window->ImportMT(QStringLiteral("0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18"));
            const quorvane::DisplayState before = state();
            const QString others[3] = {text("d1Out"), text("d2Out"), text("mtOUt")};
            control<QLabel>("lStatus")->setText(kCopied);

            click(c.button);

            EXPECT_EQ(text(c.field), c.texts[notationIndex]);
            EXPECT_EQ(status(), QString());
            const char* fields[3] = {"d1Out", "d2Out", "mtOUt"};
            for (int f = 0; f < 3; ++f) {
                if (QString::fromLatin1(fields[f]) != QString::fromLatin1(c.field)) {
                    EXPECT_EQ(text(fields[f]), others[f]) << fields[f];
                }
            }
            const std::string field = c.field;
            if (field != "d1Out") {
                EXPECT_EQ(state().d1bm, before.d1bm);
            }
            if (field != "d2Out") {
                EXPECT_EQ(state().d2bm, before.d2bm);
            }
            if (field != "mtOUt") {
                EXPECT_EQ(state().mtbm, before.mtbm);
            }
        }
    }
}

TEST_F(CommandTest, MatrixTransformsChangeOnlyTheMatrix) {
    const QString topLeft = QStringLiteral("0x80, 0, 0, 0, 0, 0, 0, 0");
    const QString arrow = QStringLiteral("0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18");
    const QString topRow = QStringLiteral("0xFF, 0, 0, 0, 0, 0, 0, 0");
    struct Case {
        QString start;
        const char* button;
        Qt::KeyboardModifiers keys;
        QString expected;  // in "Hex"
    };
    const Case cases[] = {
        {topLeft, "bMtShftR", {}, "0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00"},
        {topLeft, "bMtShftL", {}, eightTimes("0x00")},
        {topLeft, "bMtRot", {}, "0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00"},
        {topLeft, "bMtRot", Qt::ShiftModifier, "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80"},
        {topLeft, "bMtRot", Qt::ControlModifier, "0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00"},
        {arrow, "bMtShftU", {}, "0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18, 0x00"},
        {arrow, "bMtShftD", {}, "0x00, 0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18"},
        {eightTimes("0x81"), "bMtShftL", {}, eightTimes("0x02")},
        {eightTimes("0x81"), "bMtShftR", {}, eightTimes("0x40")},
        {topRow, "bMtRot", {}, eightTimes("0x01")},
        {topRow, "bMtRot", Qt::ShiftModifier, eightTimes("0x80")},
        {eightTimes("0"), "bMtInvert", {}, eightTimes("0xFF")},
        {arrow, "bMtInvert", {}, "0xE7, 0xC3, 0x81, 0x00, 0xE7, 0xE7, 0xE7, 0xE7"},
    };
    selectNotation(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start.toStdString() + " " + c.button);
        ASSERT_TRUE(window->ImportMT(c.start));
        control<QLineEdit>("d1Out")->setText(QStringLiteral("typed one"));
        control<QLineEdit>("d2Out")->setText(QStringLiteral("typed two"));
        control<QLabel>("lStatus")->setText(kCopied);
        keys = c.keys;

        click(c.button);

        EXPECT_EQ(text("mtOUt"), c.expected);
        EXPECT_EQ(status(), QString());
        EXPECT_EQ(text("d1Out"), QStringLiteral("typed one"));
        EXPECT_EQ(text("d2Out"), QStringLiteral("typed two"));
        keys = {};
    }
}

TEST_F(CommandTest, FourRotationsRestoreThePatternAndColoursFollow) {
    ASSERT_TRUE(window->ImportMT(QStringLiteral("0x80, 0x40, 0, 0, 0, 0, 0, 0x0F")));
    const quorvane::MatrixState start = state().mtbm;
    click("bMtRot");
    EXPECT_EQ(picture().pixelColor(788, 50), app->cSelected) << "LED (7, 0) lit after the turn";
    EXPECT_EQ(picture().pixelColor(550, 50), app->cDefault);
    for (int turn = 1; turn < 4; ++turn) {
        click("bMtRot");
    }
    EXPECT_EQ(state().mtbm, start);
}

TEST_F(CommandTest, ExportThenImportRestoresEveryDisplayInEveryNotation) {
    struct Case {
        const char* exportButton;
        const char* importButton;
        const char* clearButton;
        const char* field;
    };
    const Case cases[] = {
        {"bD1Export", "bD1Import", "bD1Clear", "d1Out"},
        {"bD2Export", "bD2Import", "bD2Clear", "d2Out"},
        {"bMtExport", "bMtImport", "bMtClear", "mtOUt"},
    };
    int turn = 0;
    for (const Case& c : cases) {
        const int notationIndex = turn++ % 3;
        selectNotation(notationIndex);
        {
            SCOPED_TRACE(std::string(c.field) + " in notation " + std::to_string(notationIndex));
            // Hexadecimal digit B appears in 0x5B and 0x3B.
            window->ImportD1(QStringLiteral("0x5B"));
            window->ImportD2(QStringLiteral("0x2DBB"));
            window->ImportMT(QStringLiteral("0x18, 0x3C, 0x7E, 0xFF, 0x3B, 0x18, 0x18, 0xB1"));
            const quorvane::DisplayState before = state();
            const QString shown = text(c.field);

            click(c.exportButton);
            EXPECT_EQ(clipboard(), shown);
            EXPECT_EQ(status(), kCopied);

            click(c.clearButton);
            ASSERT_NE(text(c.field), shown);
            click(c.importButton);
            EXPECT_EQ(status(), kImported);
            EXPECT_EQ(text(c.field), shown);
            EXPECT_EQ(state().d1bm, before.d1bm);
            EXPECT_EQ(state().d2bm, before.d2bm);
            EXPECT_EQ(state().mtbm, before.mtbm);
        }
    }
}

TEST_F(CommandTest, ExportCopiesTheFieldTextAsItStands) {
    control<QLineEdit>("d1Out")->setText(QStringLiteral("typed, not applied"));
    click("bD1Export");
    EXPECT_EQ(clipboard(), QStringLiteral("typed, not applied"));
    control<QLineEdit>("d2Out")->clear();
    click("bD2Export");
    EXPECT_EQ(clipboard(), QString());
    EXPECT_EQ(status(), kCopied);
    EXPECT_EQ(state().d1bm, litOnly<8>({}));
}

TEST_F(CommandTest, ClipboardImportsTrimWhitespaceAndReportRejection) {
    setClipboard(QStringLiteral(" \t\r\n0x5B \n"));
    click("bD1Import");
    EXPECT_EQ(state().d1bm, litOnly<8>({0, 1, 3, 4, 6}));
    EXPECT_EQ(status(), kImported);

    // Unicode spaces count as whitespace too (no-break space, ideographic space).
    setClipboard(QStringLiteral("\u00A0\u30000x1201\u2028"));
    click("bD2Import");
    EXPECT_EQ(state().d2bm, litOnly<15>({0, 9, 12}));

    setClipboard(QStringLiteral("\n24,60,126,255,24,24,24,24\n\n"));
    click("bMtImport");
    EXPECT_EQ(status(), kImported);
    EXPECT_EQ(text("mtOUt"), QStringLiteral("0b00011000, 0b00111100, 0b01111110, 0b11111111, "
                                            "0b00011000, 0b00011000, 0b00011000, 0b00011000"));

    const quorvane::MatrixState arrow = state().mtbm;
    const QString arrowText = text("mtOUt");
    setClipboard(QStringLiteral("1,2,3"));
    click("bMtImport");
    EXPECT_EQ(status(), kMatrixError);
    EXPECT_EQ(state().mtbm, arrow);
    EXPECT_EQ(text("mtOUt"), arrowText);
    EXPECT_EQ(picture().pixelColor(652, 152), app->cSelected) << "LED (3, 3) still lit";

    // An empty clipboard, or one holding only an image or blanks, changes nothing.
    const auto figure2 = state().d1bm;
    const auto d2Before = state().d2bm;
    for (const auto& fill : std::vector<std::function<void()>>{
             [] { QGuiApplication::clipboard()->clear(); },
             [] {
                 QImage image(4, 4, QImage::Format_RGB32);
                 image.fill(Qt::red);
                 QGuiApplication::clipboard()->setImage(image);
             },
             [] { QGuiApplication::clipboard()->setText(QStringLiteral(" \n\t ")); }}) {
        fill();
        for (const char* button : {"bD1Import", "bD2Import", "bMtImport"}) {
            SCOPED_TRACE(button);
            click(button);
            EXPECT_EQ(status(), QStringLiteral("The clipboard holds no text."));
        }
        EXPECT_EQ(state().d1bm, figure2);
        EXPECT_EQ(state().d2bm, d2Before);
        EXPECT_EQ(state().mtbm, arrow);
    }
}

TEST_F(CommandTest, ReturnAppliesTheTypedTextOfEachField) {
    auto* d1Out = control<QLineEdit>("d1Out");
    d1Out->clear();
    QTest::keyClicks(d1Out, QStringLiteral("0x5B"));
    control<QLabel>("lStatus")->setText(kCopied);
    QTest::keyClick(d1Out, Qt::Key_Return);
    EXPECT_EQ(state().d1bm, litOnly<8>({0, 1, 3, 4, 6}));
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b01011011"));
    EXPECT_EQ(status(), QString());

    selectNotation(1);
    auto* d2Out = control<QLineEdit>("d2Out");
    d2Out->clear();
    QTest::keyClicks(d2Out, QStringLiteral("11520"));
    control<QLabel>("lStatus")->setText(kCopied);
    QTest::keyClick(d2Out, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(state().d2bm, litOnly<15>({8, 10, 11, 13}));
    EXPECT_EQ(text("d2Out"), QStringLiteral("0x2D00"));
    EXPECT_EQ(status(), QString());

    auto* mtOUt = control<QTextEdit>("mtOUt");
    mtOUt->clear();
    QTest::keyClicks(mtOUt, QStringLiteral("{0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18}"));
    QTest::keyClick(mtOUt, Qt::Key_Return);
    // The braces delimit the list: the first row is read too.
    EXPECT_EQ(text("mtOUt"), QStringLiteral("0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18"));
    EXPECT_EQ(status(), QString());
}

TEST_F(CommandTest, ARejectedMatrixTextStaysInTheFieldWithTheError) {
    window->ImportMT(QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8"));
    const quorvane::MatrixState before = state().mtbm;
    auto* mtOUt = control<QTextEdit>("mtOUt");
    mtOUt->clear();
    QTest::keyClicks(mtOUt, QStringLiteral("1,2,3"));
    QTest::keyClick(mtOUt, Qt::Key_Return);
    EXPECT_EQ(text("mtOUt"), QStringLiteral("1,2,3")) << "no line break entered";
    EXPECT_EQ(status(), kMatrixError);
    EXPECT_EQ(state().mtbm, before);
}

TEST_F(CommandTest, OnlyReturnCodesAreConsumedByTheKeyHandlers) {
    struct Case {
        QString key;
        bool consumed;
    };
    const Case cases[] = {{"\r", true},   {"\n", true}, {QString(QChar(3)), true},
                          {"\r\n", true}, {"a", false}, {"", false},
                          {"\t", false},  {" ", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        auto* d1Out = control<QLineEdit>("d1Out");
        auto* d2Out = control<QLineEdit>("d2Out");
        auto* mtOUt = control<QTextEdit>("mtOUt");
        d1Out->setText(QStringLiteral("3"));
        d2Out->setText(QStringLiteral("3"));
        mtOUt->setPlainText(QStringLiteral("3,3,3,3,3,3,3,3"));
        EXPECT_EQ(window->d1Out_KeyDown(d1Out, c.key), c.consumed);
        EXPECT_EQ(window->d2Out_KeyDown(d2Out, c.key), c.consumed);
        EXPECT_EQ(window->mtOUt_KeyDown(mtOUt, c.key), c.consumed);
        EXPECT_EQ(state().d1bm[0] == 1, c.consumed);
        EXPECT_EQ(state().d2bm[1] == 1, c.consumed);
        EXPECT_EQ(state().mtbm[6][7] == 1, c.consumed);
        setState({});
    }
}

TEST_F(CommandTest, ControlShortcutsInAFieldAreNotTakenForReturn) {
    auto* d1Out = control<QLineEdit>("d1Out");
    d1Out->setText(QStringLiteral("0x5B"));
    d1Out->selectAll();
    // X11 gives Ctrl+C the text of code 3, the same code as Enter on some keyboards.
    QTest::sendKeyEvent(QTest::Click, d1Out, Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
    EXPECT_EQ(clipboard(), QStringLiteral("0x5B"));
    EXPECT_EQ(text("d1Out"), QStringLiteral("0x5B"));
    EXPECT_EQ(state().d1bm, litOnly<8>({}));
}

TEST_F(CommandTest, AChangeOfNotationStoresItAndRewritesEveryField) {
    window->ImportD1(QStringLiteral("135"));
    window->ImportD2(QStringLiteral("32767"));
    window->ImportMT(QStringLiteral("128, 0, 0, 0, 0, 0, 0, 1"));
    control<QLineEdit>("d1Out")->setText(QStringLiteral("typed, not applied"));
    control<QLabel>("lStatus")->setText(kCopied);

    selectNotation(1);
    EXPECT_EQ(app->cfgDB->getSingleValue(QStringLiteral("bmFormat"), -1.0f), 1.0f);
    EXPECT_EQ(text("d1Out"), QStringLiteral("0x87"));
    EXPECT_EQ(text("d2Out"), QStringLiteral("0x7FFF"));
    EXPECT_EQ(text("mtOUt"), QStringLiteral("0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01"));
    EXPECT_EQ(status(), kCopied) << "the status line is left alone";

    selectNotation(2);
    EXPECT_EQ(app->cfgDB->getSingleValue(QStringLiteral("bmFormat"), -1.0f), 2.0f);
    EXPECT_EQ(text("d1Out"), QStringLiteral("135"));
    EXPECT_EQ(text("mtOUt"), QStringLiteral("128, 0, 0, 0, 0, 0, 0, 1"));

    selectNotation(0);
    EXPECT_EQ(app->cfgDB->getSingleValue(QStringLiteral("bmFormat"), -1.0f), 0.0f);
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b10000111"));
    EXPECT_EQ(text("d2Out"), QStringLiteral("0b0111111111111111"));
}

TEST_F(CommandTest, StoreModeWritesDecimalTextsWhateverTheNotation) {
    window->ImportD1(QStringLiteral("0x5B"));
    window->ImportD2(QStringLiteral("0x1201"));
    window->ImportMT(QStringLiteral("0x18, 0x3C, 0x7E, 0xFF, 0x18, 0x18, 0x18, 0x18"));
    for (int notationIndex : {1, 0, 2}) {
        selectNotation(notationIndex);
        const QString fields[3] = {text("d1Out"), text("d2Out"), text("mtOUt")};
        window->CalculateMasks(8);
        EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("d1Bitmask"), {}), "91");
        EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("d2Bitmask"), {}), "4609");
        EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("mtBitmask"), {}),
                  "24, 60, 126, 255, 24, 24, 24, 24");
        EXPECT_EQ(text("d1Out"), fields[0]) << "store mode leaves the fields alone";
        EXPECT_EQ(text("mtOUt"), fields[2]);
    }
    // Selectors that name no display change nothing.
    control<QLineEdit>("d1Out")->setText(QStringLiteral("kept"));
    window->CalculateMasks(4);
    window->CalculateMasks(-1);
    EXPECT_EQ(text("d1Out"), QStringLiteral("kept"));
}
