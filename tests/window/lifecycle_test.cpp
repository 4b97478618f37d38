#include <QCursor>
#include <QEnterEvent>
#include <QScreen>

#include <cmath>
#include <limits>

#include "about_window.h"
#include "document_store.h"
#include "window_fixture.h"

namespace {

using LifecycleTest = WindowTest;

const QString kWelcome = QStringLiteral("WELCOME!  Click on LED segments to toggle on or off.");

}  // namespace

TEST_F(LifecycleTest, FirstStartShowsAllOffMasksInBinAndTheWelcome) {
    EXPECT_EQ(notation(), 0);
    EXPECT_EQ(text("d1Out"), QStringLiteral("0b00000000"));
    EXPECT_EQ(text("d2Out"), QStringLiteral("0b0000000000000000"));
    // The stored default "0" is no matrix text; the field shows the all-off mask instead.
    EXPECT_EQ(text("mtOUt"), eightTimes("0b00000000"));
    EXPECT_EQ(status(), kWelcome);
    EXPECT_EQ(text("lProgInfo"), QStringLiteral("Version 1.22 (12 Jun 2024)"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorvane"));
    EXPECT_EQ(state().d1bm, litOnly<8>({}));
    EXPECT_EQ(state().mtbm, quorvane::MatrixState{});
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    click("bMtExport");
    EXPECT_EQ(clipboard(), eightTimes("0b00000000"));
    // Restoring the notation is no change of it: nothing is written at start-up.
    EXPECT_FALSE(app->cfgDB->hasKey(QStringLiteral("bmFormat")));
}

TEST_F(LifecycleTest, CloseStoresTheMasksAndTheNextStartRestoresThem) {
    selectNotation(1);
    window->ImportD1(QStringLiteral("0x5B"));
    window->ImportD2(QStringLiteral("0x1201"));
    press(652, 220);
    press(788, 50);

    restart(false);
    classPreferences& store = *app->cfgDB;
    EXPECT_EQ(store.getStringValue(QStringLiteral("d1Bitmask"), {}), QStringLiteral("91"));
    EXPECT_EQ(store.getStringValue(QStringLiteral("d2Bitmask"), {}), QStringLiteral("4609"));
    EXPECT_EQ(store.getStringValue(QStringLiteral("mtBitmask"), {}),
              QStringLiteral("1, 0, 0, 0, 0, 16, 0, 0"));
    EXPECT_EQ(store.getSingleValue(QStringLiteral("bmFormat"), -1.0f), 1.0f);

    openWindow();
    EXPECT_EQ(notation(), 1);
    EXPECT_EQ(state().d1bm, litOnly<8>({0, 1, 3, 4, 6}));
    EXPECT_EQ(state().d2bm, litOnly<15>({0, 9, 12}));
    quorvane::MatrixState expected{};
    expected[3][5] = 1;
    expected[7][0] = 1;
    EXPECT_EQ(state().mtbm, expected);
    EXPECT_EQ(text("d1Out"), QStringLiteral("0x5B"));
    EXPECT_EQ(text("d2Out"), QStringLiteral("0x1201"));
    EXPECT_EQ(text("mtOUt"), QStringLiteral("0x01, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00"));
    EXPECT_EQ(status(), kWelcome);

    const QImage shown = picture();
    EXPECT_EQ(shown.pixelColor(110, 50), app->cSelected);
    EXPECT_EQ(shown.pixelColor(788, 50), app->cSelected);
    EXPECT_EQ(shown.pixelColor(170, 230), app->cDefault) << "digit 1 element 2 is off in 0x5B";
}

TEST_F(LifecycleTest, ClosingStoresTheSameTextsInAnyNotationAndNoNotation) {
    window->ImportD1(QStringLiteral("9"));
    restart(false);
    EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("d1Bitmask"), {}), QStringLiteral("9"));
    EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("mtBitmask"), {}), eightTimes("0"));
    EXPECT_FALSE(app->cfgDB->hasKey(QStringLiteral("bmFormat")));
    openWindow();
    selectNotation(2);
    restart(false);
    EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("d1Bitmask"), {}), QStringLiteral("9"));
}

// Another program writes two patterns after this window read the file; the automatic save
// after a press on the seven-segment digit writes that digit alone and leaves their work.
TEST_F(LifecycleTest, TheAutomaticSaveWritesOnlyThePatternsThisWindowChanged) {
    classPreferences other(QString::fromLatin1(App::kOrganization),
                           QString::fromLatin1(App::kApplication));
    ASSERT_EQ(other.filePath(), app->cfgDB->filePath());
    const QString d2 = QStringLiteral("4609");
    const QString mt = QStringLiteral("1, 0, 0, 0, 0, 16, 0, 0");
    ASSERT_TRUE(other.setStringValues(
        {{QStringLiteral("d2Bitmask"), d2}, {QStringLiteral("mtBitmask"), mt}}));

    press(110, 50);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return other.getStringValue(QStringLiteral("d1Bitmask"), {}) == "1"; },
        10 * DocumentStore::kAutosaveDelayMs))
        << "the automatic save did not write the pressed digit";
    EXPECT_EQ(other.getStringValue(QStringLiteral("d2Bitmask"), {}), d2);
    EXPECT_EQ(other.getStringValue(QStringLiteral("mtBitmask"), {}), mt);
    // The window still shows its own patterns; it never read the other program's.
    EXPECT_EQ(state().d2bm, litOnly<15>({}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(LifecycleTest, TheStoredNotationIsTruncatedAndOutOfRangeValuesSelectBin) {
    struct Case {
        float stored;
        int selected;
        const char* d1Text;
    };
    const Case cases[] = {
        {-0.5f, 0, "0b00001001"},
        {0.0f, 0, "0b00001001"},
        {1.0f, 1, "0x09"},
        {1.9f, 1, "0x09"},
        {2.0f, 2, "9"},
        {-1.0f, 0, "0b00001001"},
        {3.0f, 0, "0b00001001"},
        {1e30f, 0, "0b00001001"},
        {-1e30f, 0, "0b00001001"},
        {std::numeric_limits<float>::quiet_NaN(), 0, "0b00001001"},
    };
    Main::destroyInstance();
    app->cfgDB->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("9"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        app->cfgDB->setSingleValue(QStringLiteral("bmFormat"), c.stored);
        openWindow();
        EXPECT_EQ(notation(), c.selected);
        EXPECT_EQ(text("d1Out"), QString::fromLatin1(c.d1Text));
        EXPECT_EQ(state().d1bm, litOnly<8>({0, 3}));
        Main::destroyInstance();
    }
}

TEST_F(LifecycleTest, StoredMasksComeBackThroughTheImports) {
    Main::destroyInstance();
    app->cfgDB->setSingleValue(QStringLiteral("bmFormat"), 1.0f);
    app->cfgDB->setStringValue(QStringLiteral("d1Bitmask"), QStringLiteral("9"));
    app->cfgDB->setStringValue(QStringLiteral("d2Bitmask"), QStringLiteral("not a number"));
    app->cfgDB->setStringValue(QStringLiteral("mtBitmask"), QStringLiteral("1, 2, 3"));
    openWindow();
    EXPECT_EQ(state().d1bm, litOnly<8>({0, 3}));
    EXPECT_EQ(text("d1Out"), QStringLiteral("0x09"));
    EXPECT_EQ(text("d2Out"), QStringLiteral("0x0000"));
    // The rejected matrix text leaves the matrix off, and the field says so.
    EXPECT_EQ(state().mtbm, quorvane::MatrixState{});
    EXPECT_EQ(text("mtOUt"), eightTimes("0x00"));
    EXPECT_EQ(status(), kWelcome);
    const QImage shown = picture();
    EXPECT_EQ(shown.pixelColor(110, 50), app->cSelected) << "top bar";
    EXPECT_EQ(shown.pixelColor(110, 290), app->cSelected) << "bottom bar";
    EXPECT_EQ(shown.pixelColor(110, 170), app->cDefault) << "middle bar";
}

TEST_F(LifecycleTest, TheDarkAppearanceDrawsUnlitElementsDarkGrey) {
    setDarkAppearanceOverride(true);
    restart();
    EXPECT_EQ(app->cDefault, QColor(0x2B2B2B));
    press(110, 50);
    const QImage shown = picture();
    EXPECT_EQ(shown.pixelColor(110, 50), QColor(0xFF0000));
    EXPECT_EQ(shown.pixelColor(110, 170), QColor(0x2B2B2B));
    EXPECT_EQ(shown.pixelColor(550, 50), QColor(0x2B2B2B));
}

TEST_F(LifecycleTest, TheAccessorMakesOneWindowAndANewOneAfterItIsGone) {
    EXPECT_EQ(Main::instance(), window);
    EXPECT_EQ(Main::existing(), window);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Main::existing(), nullptr) << "a closed window deletes itself";
    window = Main::instance();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(status(), kWelcome);
}

TEST_F(LifecycleTest, ProgramInfoOpensANewAboutWindowLeftOfTheLabel) {
    auto* label = control<QLabel>("lProgInfo");
    // Put the label where a 380 × 260 popover fits beside it on the offscreen screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->move(screen.left() + 420 - label->x(),
                 screen.top() + screen.height() / 2 - label->y() - label->height() / 2);
    EXPECT_EQ(window->popoverReference(), nullptr);

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(20, 10));
    wAbout* first = window->popoverReference();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isWindow());
    const QRect labelOnScreen(label->mapToGlobal(QPoint(0, 0)), label->size());
    const QRect popover = first->frameGeometry();
    EXPECT_LE(popover.right(), labelOnScreen.left());
    EXPECT_GE(popover.right(), labelOnScreen.left() - 30) << "beside the label";
    EXPECT_LE(std::abs(popover.center().y() - labelOnScreen.center().y()), 1);
    EXPECT_EQ(status(), kWelcome) << "a press on the label is no press on the displays";

    QPointer<wAbout> earlier = first;
    EXPECT_FALSE(window->lProgInfo_MouseDown(20, 10));
    wAbout* second = window->popoverReference();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, earlier.data());
    EXPECT_TRUE(second->isVisible());

    // A closed About window is deleted, and the reference reads as empty.
    QPointer<wAbout> closing = second;
    second->close();
    EXPECT_TRUE(QTest::qWaitFor([&closing] { return closing.isNull(); }));
    EXPECT_EQ(window->popoverReference(), nullptr);
}

TEST_F(LifecycleTest, TheCursorTurnsIntoAHandOverProgramInfo) {
    auto* label = control<QLabel>("lProgInfo");
    EXPECT_NE(window->cursor().shape(), Qt::PointingHandCursor);
    QEnterEvent enter(QPointF(5, 5), label->mapTo(window, QPointF(5, 5)),
                      label->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(label, &enter);
    EXPECT_EQ(window->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(control("bD1All")->cursor().shape(), Qt::PointingHandCursor)
        << "the whole window, not the label alone";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(label, &leave);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}
