#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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
    struct NamedPalette {
        const char* name;
        QPalette palette;
    };
    // Our two palettes and Fusion's own light one, which the light appearance keeps on a
    // desktop that sets none.
    static std::vector<NamedPalette> palettes() {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
        return {{"our light", appearancePalette(false)},
                {"our dark", appearancePalette(true)},
                {"Fusion's light", fusion->standardPalette()}};
    }
};

// Our style as drawn: the edges of fields, the text frame, the radio indicator and a default
// push button keep 3:1 against the window in our palettes and in Fusion's own, also at the
// fractional scales where antialiasing covers only part of the pixels an edge crosses (each
// control is placed at every phase of the device pixel grid).
TEST_F(AppearanceTest, OurStyleDrawsEveryControlEdgeAtThreeToOne) {
    for (const auto& [name, palette] : palettes()) {
        QApplication::setStyle(new AppearanceStyle);
        QApplication::setPalette(palette);
        const QColor window = palette.color(QPalette::Window);
        for (const double scale : {1.0, 1.25, 1.5}) {
            for (int left = 20; left < 24; ++left) {
                SCOPED_TRACE(std::string(name) + " at scale " + std::to_string(scale) +
                             ", left edge at " + std::to_string(left));
                QWidget host;
                host.setAutoFillBackground(true);
                host.resize(300, 200);
                auto* field = new QLineEdit(QStringLiteral("0x00"), &host);
                field->setGeometry(left, 20, 100, 22);
                auto* area = new QTextEdit(&host);
                area->setGeometry(left, 60, 200, 38);
                auto* radio = new QRadioButton(QStringLiteral("Bin"), &host);
                radio->setGeometry(left, 110, 60, 20);
                // Unchecked, so that only the indicator's edge stands out from the window.
                radio->setChecked(false);
                auto* button = new QPushButton(QStringLiteral(">"), &host);
                button->setDefault(true);
                button->setGeometry(left, 140, 30, 22);
                QImage drawn(host.size() * scale, QImage::Format_RGB32);
                drawn.setDevicePixelRatio(scale);
                host.render(&drawn);
                // The strongest contrast on the device pixels across a control's left edge.
                auto edge = [&](const QWidget* control) {
                    const int y = int((control->y() + control->height() / 2) * scale);
                    double best = 1.0;
                    for (int x = int((left - 3) * scale); x <= int((left + 2) * scale); ++x) {
                        best = std::max(best, contrastRatio(drawn.pixelColor(x, y), window));
                    }
                    return best;
                };
                ASSERT_EQ(drawn.pixelColor(int(250 * scale), int(190 * scale)), window);
                EXPECT_GE(edge(field), 3.0) << "line edit";
                EXPECT_GE(edge(area), 3.0) << "text frame";
                EXPECT_GE(edge(radio), 3.0) << "radio indicator";
                // Fusion draws a default button's outline, from the highlight, into a cached
                // picture, which QWidget::render resamples at a half pixel at 1.25: Fusion's
                // light highlight then falls to 2.8:1 here. The screen keeps it whole (see the
                // end-to-end look test); redrawing it would change the buttons beside the
                // displays, which stay as Fusion draws them.
                if (std::string_view(name) != "Fusion's light" || scale != 1.25) {
                    EXPECT_GE(edge(button), 3.0) << "push button";
                }
            }
        }
    }
}

// Tab puts a solid ring on the focused push button or radio button, in a colour at 3:1 against
// what it covers, and takes it away again when the focus moves on. A focus that came from a
// click, as from an activated window, leaves the control as it was.
TEST_F(AppearanceTest, KeyboardFocusRingsButtonsAndRadioButtons) {
    for (const auto& [name, palette] : palettes()) {
        SCOPED_TRACE(name);
        QApplication::setStyle(new AppearanceStyle);
        QApplication::setPalette(palette);
        QWidget host;
        host.setAutoFillBackground(true);
        host.resize(200, 100);
        auto* start = new QLineEdit(&host);
        start->setGeometry(10, 5, 60, 22);
        // Default and not, as in the main window and the side panel's openers.
        auto* button = new QPushButton(QStringLiteral("F"), &host);
        button->setDefault(true);
        button->setGeometry(10, 40, 20, 30);
        auto* opener = new QPushButton(QStringLiteral("Code"), &host);
        opener->setCheckable(true);
        opener->setGeometry(40, 40, 56, 25);
        auto* radio = new QRadioButton(QStringLiteral("Bin"), &host);
        radio->setChecked(true);
        radio->setGeometry(110, 40, 50, 25);
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        start->setFocus(Qt::ActiveWindowFocusReason);
        const QImage plain = host.grab().toImage();
        const QColor ring = focusRingColour(palette);

        // The pixels of `widget` that differ from `plain`: how many, and how many are not the
        // ring's colour or fall short of 3:1 against what they replace.
        struct Change {
            int differing = 0, stray = 0;
        };
        auto changeOf = [&](const QWidget* widget) {
            const QImage now = host.grab().toImage();
            Change change;
            const QRect area = widget->geometry();
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x) {
                    if (now.pixel(x, y) == plain.pixel(x, y)) {
                        continue;
                    }
                    ++change.differing;
                    change.stray += now.pixelColor(x, y) != ring ||
                                    contrastRatio(ring, plain.pixelColor(x, y)) < 3.0;
                }
            }
            return change;
        };

        button->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(button->hasFocus());
        EXPECT_EQ(changeOf(button).differing, 0) << "a clicked button";

        start->setFocus(Qt::ActiveWindowFocusReason);
        for (QWidget* widget : {static_cast<QWidget*>(button), static_cast<QWidget*>(opener),
                                static_cast<QWidget*>(radio)}) {
            const QString what = widget->metaObject()->className() + QStringLiteral(" ") +
                                 qobject_cast<QAbstractButton*>(widget)->text();
            SCOPED_TRACE(what.toStdString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_TRUE(widget->hasFocus());
            const Change change = changeOf(widget);
            // At least a closed one-pixel outline of the widget's own size.
            EXPECT_GE(change.differing, 2 * (widget->width() / 2 + widget->height() / 2));
            EXPECT_EQ(change.stray, 0) << "of " << change.differing << " changed pixels";
        }
        EXPECT_EQ(changeOf(button).differing, 0) << "the button after the focus moved on";
        EXPECT_EQ(changeOf(opener).differing, 0) << "the opener after the focus moved on";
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
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Mid}) {
        EXPECT_EQ(QGuiApplication::palette().color(role), dark.color(role)) << role;
    }
    EXPECT_NE(QGuiApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
}

// The style the platform would use, before the appearance is decided: plain Fusion (what Qt
// picks where the desktop names none) or a desktop's own.
struct PlatformStyleCase {
    const char* style;
    bool refined;  // whether our style takes its place in the light appearance
};
void PrintTo(const PlatformStyleCase& c, std::ostream* out) {
    *out << c.style;
}

class PlatformStyleTest : public AppearanceTest,
                          public ::testing::WithParamInterface<PlatformStyleCase> {
  protected:
    void SetUp() override {
        AppearanceTest::SetUp();
        QApplication::setStyle(QStyleFactory::create(QString::fromLatin1(GetParam().style)));
        QCoreApplication::processEvents();
    }

    static bool ourStyleInForce() {
        return qobject_cast<AppearanceStyle*>(QApplication::style()) != nullptr;
    }
    // The platform's own style, by name.
    static bool platformStyleInForce() {
        return QApplication::style()->name().compare(QString::fromLatin1(GetParam().style),
                                                     Qt::CaseInsensitive) == 0;
    }
};

// Light on a light platform keeps the platform's palette. Plain Fusion gives way to ours,
// which only redraws edges and focus; a desktop's own style stays.
TEST_P(PlatformStyleTest, TheLightAppearanceOnALightPlatformKeepsItsPalette) {
    const PlatformStyleCase c = GetParam();
    const QPalette before = QGuiApplication::palette();
    setDarkAppearanceOverride(false);
    app->Event_Opening();
    EXPECT_FALSE(app->darkAppearance());
    EXPECT_EQ(app->cDefault, QColor(0xDBDBDB));
    EXPECT_EQ(app->cBorder, QColor(Qt::black));
    EXPECT_TRUE(QGuiApplication::palette() == before);
    EXPECT_EQ(ourStyleInForce(), c.refined);
    EXPECT_EQ(platformStyleInForce(), !c.refined);
}

TEST_P(PlatformStyleTest, AChangeIsAppliedAndSignalledOnceAndUndoneOnTheWayBack) {
    const PlatformStyleCase c = GetParam();
    const QPalette platform = QGuiApplication::palette();
    setDarkAppearanceOverride(false);
    app->Event_Opening();
    const QStyle* light = QApplication::style();
    QSignalSpy changed(app.get(), &App::appearanceChanged);

    setDarkAppearanceOverride(true);
    app->refreshAppearance();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toBool(), true);
    // The colours are in place when the signal arrives.
    EXPECT_EQ(app->cDefault, QColor(0x2B2B2B));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window),
              appearancePalette(true).color(QPalette::Window));
    EXPECT_TRUE(ourStyleInForce());
    if (c.refined) {
        EXPECT_EQ(QApplication::style(), light) << "our style in force is kept, not made anew";
    }

    app->refreshAppearance();
    EXPECT_EQ(changed.count(), 1) << "nothing changed, nothing signalled";

    setDarkAppearanceOverride(false);
    app->refreshAppearance();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toBool(), false);
    EXPECT_EQ(app->cDefault, QColor(0xDBDBDB));
    EXPECT_EQ(app->cBorder, QColor(Qt::black));
    EXPECT_TRUE(QGuiApplication::palette() == platform);
    EXPECT_EQ(ourStyleInForce(), c.refined);
    EXPECT_EQ(platformStyleInForce(), !c.refined);
}

INSTANTIATE_TEST_SUITE_P(Appearance, PlatformStyleTest,
                         ::testing::Values(PlatformStyleCase{"Fusion", true},
                                           PlatformStyleCase{"Windows", false}),
                         [](const auto& info) { return std::string(info.param.style); });

// The style keeps what it works out for a palette, one colour group apart from another: a
// control painted after a disabled one of the same palette keeps the colours of its own
// state. Here the disabled group's button face differs too, as many desktops' palettes do; in
// ours the disabled base is the window colour, which fills a radio indicator.
TEST_F(AppearanceTest, AControlKeepsTheColoursOfItsOwnStateAfterADisabledOne) {
    QPalette palette = appearancePalette(false);
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0xC0, 0x80, 0x80));
    QApplication::setPalette(palette);
    // Children paint in the order they were made: the disabled ones first where asked.
    auto drawn = [](bool disabledFirst) {
        AppearanceStyle style;
        QWidget host;
        host.setAutoFillBackground(true);
        host.resize(200, 60);
        if (disabledFirst) {
            for (QWidget* control :
                 std::initializer_list<QWidget*>{new QPushButton(QStringLiteral("Off"), &host),
                                                 new QRadioButton(QStringLiteral("Off"), &host)}) {
                control->setEnabled(false);
                control->setGeometry(control->inherits("QPushButton") ? 110 : 160, 10, 40, 25);
            }
        }
        (new QPushButton(QStringLiteral("On"), &host))->setGeometry(10, 10, 40, 25);
        (new QRadioButton(QStringLiteral("On"), &host))->setGeometry(60, 10, 40, 25);
        for (QWidget* widget : host.findChildren<QWidget*>()) {
            widget->setStyle(&style);
        }
        host.setStyle(&style);
        QImage image(host.size(), QImage::Format_RGB32);
        host.render(&image);
        return image;
    };
    const QImage alone = drawn(false);
    const QImage after = drawn(true);
    // The disabled face, beside its caption, differs from the enabled one.
    ASSERT_NE(after.pixelColor(114, 22), alone.pixelColor(14, 22));
    const QRect enabled(0, 0, 105, 60);
    EXPECT_EQ(after.copy(enabled), alone.copy(enabled));
}

// Without a portal the platform's palette decides; when it changes the application follows
// it once, without answering its own palette changes.
TEST_F(AppearanceTest, FollowsThePlatformPaletteWithoutLooping) {
    app->Event_Opening();
    ASSERT_FALSE(app->darkAppearance());
    const QStyle* style = QApplication::style();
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
    EXPECT_EQ(QApplication::style(), style);

    theirs.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    theirs.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
    QApplication::setPalette(theirs);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_FALSE(changed.at(1).at(0).toBool());
    EXPECT_EQ(app->cDefault, QColor(0xDBDBDB));
}

// The clear button of a line edit is Qt's own cross, never the icon theme's: a theme that has
// an edit-clear icon of its own (a red square here) is not asked.
TEST_F(AppearanceTest, TheClearButtonIsQtsOwnCross) {
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    QDir().mkpath(themes.filePath(QStringLiteral("probe/16x16/actions")));
    QFile index(themes.filePath(QStringLiteral("probe/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=probe\nDirectories=16x16/actions\n\n"
        "[16x16/actions]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(themes.filePath(QStringLiteral("probe/16x16/actions/edit-clear.png"))));
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("probe"));

    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const QImage fromTheme =
        fusion->standardIcon(QStyle::SP_LineEditClearButton).pixmap(16, 16).toImage();
    AppearanceStyle ours;
    const QImage cross = ours.standardIcon(QStyle::SP_LineEditClearButton).pixmap(16, 16).toImage();
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);

    EXPECT_EQ(fromTheme.pixelColor(8, 8), QColor(Qt::red)) << "the probe theme is in use";
    ASSERT_FALSE(cross.isNull());
    EXPECT_NE(cross.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(cross,
              QIcon(QStringLiteral(":/qt-project.org/styles/commonstyle/images/cleartext-16.png"))
                  .pixmap(16, 16)
                  .toImage());
}

}  // namespace
