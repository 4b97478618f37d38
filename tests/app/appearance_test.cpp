#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTextEdit>

#include "app_fixture.h"
#include "appearance.h"
#include "appearance_style.h"
#include "palette.h"

namespace {

QString hex(const QColor& c) {
    return c.name(QColor::HexRgb);
}

TEST(Contrast, MatchesTheWcagFigures) {
    struct Case {
        QColor a, b;
        double ratio;
    };
    // Published WCAG figures: the extremes, and the greys on either side of 4.5:1 on white.
    const Case cases[] = {{Qt::black, Qt::white, 21.0},
                          {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
                          {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
                          {QColor(0x0000FF), Qt::white, 8.59},
                          {QColor(0x808080), QColor(0x808080), 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.a).toStdString() + " on " + hex(c.b).toStdString());
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_DOUBLE_EQ(contrastRatio(c.a, c.b), contrastRatio(c.b, c.a));
    }
}

TEST(Contrast, ReadableOnMovesAColourOnlyAsFarAsNeeded) {
    // Already readable: unchanged.
    EXPECT_EQ(readableOn(QColor(0x0000FF), QColor(0xEFEFEF)), QColor(0x0000FF));
    struct Case {
        QColor wanted, background;
        bool darker;
    };
    const Case cases[] = {{QColor(0x888888), QColor(0xEFEFEF), true},
                          {QColor(0x888888), QColor(0x242424), false},
                          {QColor(0x8080FF), QColor(0x31363B), false},
                          {QColor(0x242424), QColor(0x202020), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.wanted).toStdString() + " on " + hex(c.background).toStdString());
        const QColor got = readableOn(c.wanted, c.background);
        EXPECT_GE(contrastRatio(got, c.background), 4.5) << hex(got).toStdString();
        EXPECT_EQ(relativeLuminance(got) < relativeLuminance(c.wanted), c.darker);
        // Not simply black or white where a nearer colour does.
        EXPECT_LT(contrastRatio(got, c.background), 6.0) << hex(got).toStdString();
    }
}

TEST(Palette, EveryTextAndEdgeOfBothAppearancesIsReadable) {
    struct Pair {
        QPalette::ColorRole front, back;
        double minimum;
    };
    const Pair pairs[] = {
        {QPalette::WindowText, QPalette::Window, 4.5},
        {QPalette::Text, QPalette::Base, 4.5},
        {QPalette::Text, QPalette::AlternateBase, 4.5},
        {QPalette::PlaceholderText, QPalette::Base, 4.5},
        {QPalette::ButtonText, QPalette::Button, 4.5},
        {QPalette::HighlightedText, QPalette::Highlight, 4.5},
        {QPalette::ToolTipText, QPalette::ToolTipBase, 4.5},
        {QPalette::Link, QPalette::Base, 4.5},
        {QPalette::Link, QPalette::Window, 4.5},
        {QPalette::Mid, QPalette::Window, 3.0},
        {QPalette::Mid, QPalette::Base, 3.0},
    };
    for (const bool dark : {false, true}) {
        const QPalette palette = appearancePalette(dark);
        EXPECT_EQ(isDarkPalette(palette), dark);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (const Pair& p : pairs) {
                const QColor front = palette.color(group, p.front);
                const QColor back = palette.color(group, p.back);
                EXPECT_GE(contrastRatio(front, back), p.minimum)
                    << (dark ? "dark " : "light ") << p.front << " on " << p.back << ": "
                    << hex(front).toStdString() << " on " << hex(back).toStdString();
            }
        }
        // Complete: nothing is left for the platform's palette to fill in.
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role == QPalette::NoRole) {
                continue;
            }
            for (const QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                EXPECT_TRUE(palette.isBrushSet(group, QPalette::ColorRole(role)))
                    << "role " << role << " group " << group;
            }
        }
        // The LED outline against the unlit fill and the window.
        EXPECT_GE(contrastRatio(outlineColour(dark), unlitLedColour(dark)), 3.0);
        EXPECT_GE(contrastRatio(outlineColour(dark), palette.color(QPalette::Window)), 3.0);
    }
    // The LED colours of the design.
    EXPECT_EQ(unlitLedColour(false), QColor(0xDBDBDB));
    EXPECT_EQ(unlitLedColour(true), QColor(0x2B2B2B));
    EXPECT_EQ(outlineColour(false), QColor(Qt::black));
}

class AppearanceTest : public AppTest {
  protected:
    // The strongest contrast against `background` on the pixel row `y` from x0 to x1.
    static double edgeOn(const QImage& image, int y, int x0, int x1, const QColor& background) {
        double best = 1.0;
        for (int x = x0; x <= x1; ++x) {
            best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
        }
        return best;
    }
};

// Fusion with our palette as drawn: the edges of fields, the text frame, the radio indicator
// and a default push button keep 3:1 against the window in both of our palettes.
TEST_F(AppearanceTest, OurStyleDrawsEveryControlEdgeAtThreeToOne) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setStyle(new AppearanceStyle);
        QApplication::setPalette(appearancePalette(dark));
        QWidget host;
        host.setAutoFillBackground(true);
        host.resize(300, 200);
        auto* field = new QLineEdit(QStringLiteral("0x00"), &host);
        field->setGeometry(20, 20, 100, 22);
        auto* area = new QTextEdit(&host);
        area->setGeometry(20, 60, 200, 38);
        auto* radio = new QRadioButton(QStringLiteral("Bin"), &host);
        radio->setGeometry(20, 110, 60, 20);
        radio->setChecked(true);
        auto* button = new QPushButton(QStringLiteral(">"), &host);
        button->setDefault(true);
        button->setGeometry(20, 140, 30, 22);
        const QImage drawn = host.grab().toImage();
        const QColor window = appearancePalette(dark).color(QPalette::Window);
        ASSERT_EQ(drawn.pixelColor(250, 190), window);
        EXPECT_GE(edgeOn(drawn, 31, 17, 21, window), 3.0) << "line edit";
        EXPECT_GE(edgeOn(drawn, 79, 17, 21, window), 3.0) << "text frame";
        EXPECT_GE(edgeOn(drawn, 151, 17, 21, window), 3.0) << "push button";
        const int indicator = QApplication::style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth);
        EXPECT_GE(edgeOn(drawn, 120, 18, 20 + indicator / 2, window), 3.0) << "radio indicator";
    }
}

TEST_F(AppearanceTest, TheDarkAppearanceInstallsOurPaletteStyleAndColours) {
    const QPalette platform = QGuiApplication::palette();
    setDarkAppearanceOverride(true);
    app->Event_Opening();
    EXPECT_TRUE(app->darkAppearance());
    EXPECT_EQ(app->cDefault, QColor(0x2B2B2B));
    EXPECT_EQ(app->cBorder, outlineColour(true));
    EXPECT_NE(qobject_cast<AppearanceStyle*>(QApplication::style()), nullptr);
    const QPalette dark = appearancePalette(true);
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base,
                                           QPalette::Text, QPalette::Mid}) {
        EXPECT_EQ(QGuiApplication::palette().color(role), dark.color(role)) << role;
    }
    EXPECT_NE(QGuiApplication::palette().color(QPalette::Window),
              platform.color(QPalette::Window));
}

// Light on a light platform leaves the platform's palette and style as they are.
TEST_F(AppearanceTest, TheLightAppearanceOnALightPlatformChangesNothing) {
    const QPalette before = QGuiApplication::palette();
    const QString style = QApplication::style()->name();
    setDarkAppearanceOverride(false);
    app->Event_Opening();
    EXPECT_FALSE(app->darkAppearance());
    EXPECT_EQ(app->cDefault, QColor(0xDBDBDB));
    EXPECT_EQ(app->cBorder, QColor(Qt::black));
    EXPECT_TRUE(QGuiApplication::palette() == before);
    EXPECT_EQ(QApplication::style()->name(), style);
}

TEST_F(AppearanceTest, AChangeIsAppliedAndSignalledOnceAndUndoneOnTheWayBack) {
    const QPalette platform = QGuiApplication::palette();
    const QString style = QApplication::style()->name();
    setDarkAppearanceOverride(false);
    app->Event_Opening();
    QSignalSpy changed(app.get(), &App::appearanceChanged);

    setDarkAppearanceOverride(true);
    app->refreshAppearance();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toBool(), true);
    // The colours are in place when the signal arrives.
    EXPECT_EQ(app->cDefault, QColor(0x2B2B2B));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window),
              appearancePalette(true).color(QPalette::Window));

    app->refreshAppearance();
    EXPECT_EQ(changed.count(), 1) << "nothing changed, nothing signalled";

    setDarkAppearanceOverride(false);
    app->refreshAppearance();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toBool(), false);
    EXPECT_EQ(app->cDefault, QColor(0xDBDBDB));
    EXPECT_EQ(app->cBorder, QColor(Qt::black));
    EXPECT_TRUE(QGuiApplication::palette() == platform);
    EXPECT_EQ(QApplication::style()->name(), style);
}

// Without a portal the platform's palette decides; when it changes the application follows
// it once, without answering its own palette changes.
TEST_F(AppearanceTest, FollowsThePlatformPaletteWithoutLooping) {
    app->Event_Opening();
    ASSERT_FALSE(app->darkAppearance());
    QSignalSpy changed(app.get(), &App::appearanceChanged);

    QPalette theirs = QGuiApplication::palette();
    theirs.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    theirs.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    QApplication::setPalette(theirs);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_EQ(app->cDefault, QColor(0x2B2B2B));
    // A dark platform palette is the desktop's own dark look: it stays.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0x30, 0x30, 0x30));
    EXPECT_EQ(qobject_cast<AppearanceStyle*>(QApplication::style()), nullptr);

    theirs.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    theirs.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
    QApplication::setPalette(theirs);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_EQ(app->cDefault, QColor(0xDBDBDB));
}

}  // namespace
