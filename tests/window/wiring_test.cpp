// The window's side of the wirings: fields, export, Return and the store follow them.
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "preferences.h"
#include "window_fixture.h"
#include "wiring.h"

namespace {

using WiringTest = WindowTest;
using quorvane::SegmentWiring;

}  // namespace

TEST_F(WiringTest, AReversedActiveLowDigitShowsTypesAndExportsItsOwnNumbersButStoresTheBuiltIn) {
    auto* mark = control<QLabel>("wiringMark1");
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(control("d1Out")->toolTip(), QString());

    window->setDigitWiring(1, SegmentWiring::reversed(quorvane::SegmentSet::Seven, true));
    press(110, 50);  // segment a: built-in 0x01; reversed 0x80; active low 0x7F
    selectNotation(1);
    EXPECT_EQ(text("d1Out"), QStringLiteral("0x7F"));
    click("bD1Export");
    EXPECT_EQ(clipboard(), QStringLiteral("0x7F"));
    EXPECT_TRUE(mark->isVisible());
    EXPECT_TRUE(control("d1Out")->toolTip().contains(QStringLiteral("active low")));

    // Typed and pasted numbers are read through the wiring: 0xFE lights only the point.
    auto* field = control<QLineEdit>("d1Out");
    field->setText(QStringLiteral("0xFE"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(state().d1bm, litOnly<8>({7}));

    restart();
    EXPECT_EQ(state().d1bm, litOnly<8>({7})) << "the stored pattern keeps its meaning";
    EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("d1Bitmask"), {}), QStringLiteral("128"));
    EXPECT_EQ(window->digitWiring(1), SegmentWiring::reversed(quorvane::SegmentSet::Seven, true));
    EXPECT_EQ(text("d1Out"), QStringLiteral("0xFE"));
    EXPECT_TRUE(control<QLabel>("wiringMark1")->isVisible());
}

TEST_F(WiringTest, AStoredWiringThatDoesNotParseFallsBackQuietly) {
    app->cfgDB->setStringValue(QStringLiteral("d2Wiring"), QStringLiteral("custom:a,a"));
    app->cfgDB->setStringValue(QStringLiteral("mtWiring"), QStringLiteral("diagonal"));
    restart();
    EXPECT_TRUE(window->digitWiring(2).isDefault());
    EXPECT_TRUE(window->matrixWiring().isDefault());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
    EXPECT_EQ(text("d2Out"), QStringLiteral("0b0000000000000000"));
}

TEST_F(WiringTest, ColumnValuesFillTheMatrixFieldAndItsImport) {
    quorvane::MatrixWiring columns;
    columns.lines = quorvane::MatrixLines::Columns;
    window->setMatrixWiring(columns);
    press(550, 50);  // top-left LED: column 0 with the MSB at the top
    selectNotation(1);
    EXPECT_EQ(text("mtOUt"), QStringLiteral("0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00"));
    setClipboard(QStringLiteral("0,0,0,0,0,0,0,1"));
    click("bMtImport");
    EXPECT_EQ(state().mtbm[7][7], 1) << "bottom of the right-hand column";
    EXPECT_EQ(state().mtbm[0][0], 0);
}

// An order typed as people write it, from the highest bit down, gives the masks it means; the
// bit positions and the pattern's mask beside them show what the order does.
TEST_F(WiringTest, ABitOrderWrittenFromTheHighestBitMeansWhatItSays) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    click("bCode");
    selectNotation(1);
    press(110, 50);  // segment a
    auto* bits = control<QLabel>("bitCellsD1");
    auto* mask = control<QLabel>("wiredMaskD1");
    EXPECT_EQ(bits->accessibleName(),
              QStringLiteral("Seven-segment bits: bit 0 a, bit 1 b, bit 2 c, bit 3 d, bit 4 e, "
                             "bit 5 f, bit 6 g, bit 7 dp"));
    EXPECT_EQ(mask->text(), QStringLiteral("= 0x01"));

    chooseItem(control<QComboBox>("bitOrderWrittenFrom"), QStringLiteral("Highest bit first"));
    auto* custom = control<QLineEdit>("customOrderD1");
    EXPECT_EQ(custom->text(), QStringLiteral("dp g f e d c b a")) << "the built-in order";
    EXPECT_TRUE(
        bits->accessibleName().startsWith(QStringLiteral("Seven-segment bits: bit 7 dp, ")));
    EXPECT_TRUE(bits->text().indexOf(QStringLiteral(">7<")) <
                bits->text().indexOf(QStringLiteral(">0<")));

    chooseItem(control<QComboBox>("bitOrderD1"), QStringLiteral("Custom"));
    custom->selectAll();
    QTest::keyClick(custom, Qt::Key_Delete);
    QTest::keyClicks(custom, QStringLiteral("a b c d e f g dp"));  // bit 7 is a
    EXPECT_EQ(window->digitWiring(1).orderText(), "dp g f e d c b a") << "from bit 0 upward";
    EXPECT_EQ(text("d1Out"), QStringLiteral("0x80"));
    EXPECT_EQ(mask->text(), QStringLiteral("= 0x80"));
    EXPECT_EQ(mask->accessibleName(),
              QStringLiteral("Seven-segment mask through the wiring: 0x80"));

    // The stored order keeps its meaning, and the field shows it from the end chosen.
    EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("d1Wiring"), {}),
              QStringLiteral("custom:dp,g,f,e,d,c,b,a"));
    chooseItem(control<QComboBox>("bitOrderWrittenFrom"), QStringLiteral("Bit 0 first"));
    EXPECT_EQ(custom->text(), QStringLiteral("dp g f e d c b a"));
    EXPECT_EQ(window->digitWiring(1).orderText(), "dp g f e d c b a");
    press(110, 50);
    EXPECT_EQ(mask->text(), QStringLiteral("= 0x00"));
}
