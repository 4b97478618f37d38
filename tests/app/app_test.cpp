/*
 * Checks what an App exposes once constructed and what Event_Opening then sets up: the preferences
 * store, the unlit LED colour and the messages about store trouble. The fixture hands over an App
 * that has not been opened, so a test can set the appearance override or spoil the data folder
 * before it calls Event_Opening. The last test leaves opening aside and asks isDarkAppearance
 * directly while it swaps the application's palette.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>

#include "app_fixture.h"
#include "appearance.h"
#include "preferences.h"

TEST_F(AppTest, VersionNamesAndDesktopIdAreOnTheQtApplication) {
    EXPECT_EQ(App::instance(), app.get());
    // The version of the CMake project, handed to this test by CMake itself.
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(QUORVANE_PROJECT_VERSION));
    EXPECT_EQ(QCoreApplication::organizationName(), QStringLiteral("Tandrel"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Quorvane"));
    // The installed desktop entry is com.tandrel.Quorvane.desktop (check_desktop_files.sh).
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("com.tandrel.Quorvane"));
    app.reset();
    EXPECT_EQ(App::instance(), nullptr);
}

TEST_F(AppTest, OpeningCreatesTheStoreSilentlyOnAFreshFolder) {
    // Before opening there is no store, and the colour is a yellow that neither appearance uses,
    // so the greys expected in the later tests can only come from Event_Opening.
    EXPECT_EQ(app->cfgDB, nullptr);
    EXPECT_EQ(app->cDefault, QColor(0xFF, 0xFF, 0x00));
    setDarkAppearanceOverride(false);

    app->Event_Opening();

    ASSERT_NE(app->cfgDB, nullptr);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    const QString expected = QDir(dataDir.path()).filePath("Tandrel/Quorvane.preferences");
    EXPECT_EQ(QFileInfo(app->cfgDB->filePath()).absoluteFilePath(), expected);
    EXPECT_TRUE(QFileInfo::exists(expected));
    app->cfgDB->setStringValue(QStringLiteral("bmFormat"), QStringLiteral("1"));
    EXPECT_EQ(app->cfgDB->getStringValue(QStringLiteral("bmFormat"), {}), QStringLiteral("1"));
}

TEST_F(AppTest, UnlitColourFollowsTheAppearanceAtOpeningOnly) {
    struct Case {
        bool dark;
        QColor unlit;
    };
    for (const Case& c :
         {Case{false, QColor(0xDB, 0xDB, 0xDB)}, Case{true, QColor(0x2B, 0x2B, 0x2B)}}) {
        SCOPED_TRACE(c.dark ? "dark" : "light");
        // The old App has to go first: Qt allows one application object at a time, and make_unique
        // alone would construct the second while app still held the first.
        app.reset();
        app = std::make_unique<App>(argc, argv);
        // The recorder installed by SetUp went away with the App it was set on.
        app->showMessage = [this](const QString& text) { messages << text; };
        setDarkAppearanceOverride(c.dark);
        app->Event_Opening();
        EXPECT_EQ(app->cDefault, c.unlit);
        EXPECT_EQ(app->cSelected, QColor(0xFF, 0x00, 0x00));

        // A later change of appearance leaves the colour as it was chosen.
        setDarkAppearanceOverride(!c.dark);
        // For the dark case the override now says light, yet a second opening must still leave
        // 0x2B2B2B.
        app->Event_Opening();
        EXPECT_EQ(app->cDefault, c.unlit);
    }
}

TEST_F(AppTest, StoreProblemIsReportedAndOpeningStillChoosesTheColour) {
    // A file where the company folder should be: the store cannot create its file.
    QFile blocker(QDir(dataDir.path()).filePath("Tandrel"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    setDarkAppearanceOverride(true);

    app->Event_Opening();

    EXPECT_FALSE(messages.isEmpty());
    EXPECT_NE(app->cfgDB, nullptr);
    EXPECT_EQ(app->cDefault, QColor(0x2B, 0x2B, 0x2B));
}

TEST_F(AppTest, WithoutThePortalThePaletteDecidesTheAppearance) {
    // The test's environment points the session bus nowhere, so only the palette answers.
    const QPalette original = QGuiApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(isDarkAppearance());

    QPalette light = original;
    light.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xEF));
    light.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
    QGuiApplication::setPalette(light);
    EXPECT_FALSE(isDarkAppearance());

    // The light palette is still in force, so a dark answer can only come from the override.
    setDarkAppearanceOverride(true);
    EXPECT_TRUE(isDarkAppearance());
    QGuiApplication::setPalette(original);
}
