#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QStyleFactory>

#include "appearance_style.h"
#include "palette.h"
#include "rectangle_control.h"
#include "window_fixture.h"

namespace {

class AppearanceWindowTest : public WindowTest {
  protected:
    // Widgets take a new application palette on the next pass of the event loop.
    void switchTo(bool dark) {
        setDarkAppearanceOverride(dark);
        app->refreshAppearance();
        QCoreApplication::processEvents();
    }
};

// A change of appearance while the window is open recolours its LEDs, outlines, status bar and
// controls at once, and the way back restores the light window pixel for pixel.
TEST_F(AppearanceWindowTest, TheOpenWindowFollowsAChangeOfAppearanceAndBack) {
    press(110, 50);
    // The press moves the focus, whose mark is drawn on the next pass as well.
    QCoreApplication::processEvents();
    const QImage light = picture();
    ASSERT_EQ(light.pixelColor(550, 50), QColor(0xDBDBDB));
    ASSERT_EQ(light.pixelColor(560, 50), QColor(Qt::black)) << "the LED outline";

    switchTo(true);
    const QImage dark = picture();
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(dark.pixelColor(550, 50), QColor(0x2B2B2B)) << "unlit";
    EXPECT_EQ(dark.pixelColor(110, 50), QColor(0xFF0000)) << "lit stays lit";
    EXPECT_EQ(dark.pixelColor(560, 50), app->cBorder) << "the LED outline";
    EXPECT_NE(app->cBorder, QColor(Qt::black));
    EXPECT_EQ(dark.pixelColor(250, 200), palette.color(QPalette::Window));
    EXPECT_EQ(control<RectangleControl>("rStatus")->borderColor(), app->cBorder);
    EXPECT_EQ(control<RectangleControl>("rStatus")->fillColor(), palette.color(QPalette::Window));
    for (const char* name : {"d1Out", "d2Out", "mtOUt"}) {
        const QPalette field = control(name)->palette();
        EXPECT_EQ(field.color(QPalette::Base), palette.color(QPalette::Base)) << name;
        EXPECT_EQ(field.color(QPalette::Text), palette.color(QPalette::Text)) << name;
    }
    const QPalette area = control("mtOUt")->palette();
    EXPECT_EQ(area.color(QPalette::Inactive, QPalette::Highlight), palette.color(QPalette::Base))
        << "an unfocused selection still does not show";
    for (const char* name : {"lProgInfo", "lStatus", "lOutputRG"}) {
        EXPECT_EQ(control(name)->palette().color(QPalette::WindowText),
                  palette.color(QPalette::WindowText))
            << name;
    }

    switchTo(false);
    const QImage back = picture();
    ASSERT_EQ(back.size(), light.size());
    int differing = 0;
    for (int y = 0; y < back.height(); ++y) {
        for (int x = 0; x < back.width(); ++x) {
            differing += back.pixel(x, y) != light.pixel(x, y);
        }
    }
    EXPECT_EQ(differing, 0) << "the light window after the round trip";
}

// The light appearance draws field and frame edges at 3:1 where plain Fusion does not, and
// leaves the three displays (with the buttons beside them) as plain Fusion draws them.
TEST_F(AppearanceWindowTest, TheLightStyleChangesEdgesAndNotTheDisplays) {
    ASSERT_NE(qobject_cast<AppearanceStyle*>(QApplication::style()), nullptr);
    // Lit elements, and a button beside them with the focus of a click.
    QTest::mouseClick(control("bD1All"), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(picture().pixelColor(110, 50), QColor(0xFF0000));
    const QImage ours = picture();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QCoreApplication::processEvents();
    const QImage fusion = picture();
    ASSERT_EQ(ours.size(), fusion.size());

    for (const QRect& area :
         {QRect(QPoint(38, 36), QPoint(462, 302)), QRect(QPoint(536, 36), QPoint(804, 302))}) {
        int differing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                differing += ours.pixel(x, y) != fusion.pixel(x, y);
            }
        }
        EXPECT_EQ(differing, 0) << "display area from x " << area.left();
    }

    // The strongest contrast against the window across the left edge of a control.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    auto leftEdge = [&](const QImage& image, const char* name) {
        const QRect g = control(name)->geometry();
        double best = 1.0;
        for (int x = g.left() - 2; x <= g.left() + 1; ++x) {
            best = std::max(best, contrastRatio(image.pixelColor(x, g.center().y()), window));
        }
        return best;
    };
    for (const char* name : {"d1Out", "mtOUt"}) {
        EXPECT_GE(leftEdge(ours, name), 3.0) << name;
        EXPECT_LT(leftEdge(fusion, name), 3.0) << name << " under plain Fusion";
    }
}

// Every text of the side panels, the greyed built-in bit order among them, reads at 4.5:1 or
// more against what it is drawn on, in every state of the widgets and in both appearances.
TEST_F(AppearanceWindowTest, EveryTextOfThePanelsKeepsItsContrast) {
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> textOn[] = {
        {QPalette::WindowText, QPalette::Window},         {QPalette::Text, QPalette::Base},
        {QPalette::PlaceholderText, QPalette::Base},      {QPalette::ButtonText, QPalette::Button},
        {QPalette::HighlightedText, QPalette::Highlight},
    };
    // A translucent text is seen blended with its background.
    auto seen = [](QColor ink, const QColor& under) {
        const double a = ink.alphaF();
        return QColor::fromRgbF(float(under.redF() + (ink.redF() - under.redF()) * a),
                                float(under.greenF() + (ink.greenF() - under.greenF()) * a),
                                float(under.blueF() + (ink.blueF() - under.blueF()) * a));
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        switchTo(dark);
        click("bCode");
        auto* builtIn = control<QLineEdit>("customOrderD1");
        ASSERT_FALSE(builtIn->isEnabled()) << "the built-in order is shown greyed";
        const QPalette shown = builtIn->palette();
        EXPECT_GE(contrastRatio(shown.color(QPalette::Disabled, QPalette::Text),
                                shown.color(QPalette::Disabled, QPalette::Base)),
                  4.5);
        int checked = 0;
        for (const QWidget* widget : control("sidePanel")->findChildren<QWidget*>()) {
            const QPalette palette = widget->palette();
            for (const QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                for (const auto& [text, background] : textOn) {
                    const QColor under = palette.color(group, background);
                    const double ratio =
                        contrastRatio(seen(palette.color(group, text), under), under);
                    EXPECT_GE(ratio, 4.5) << widget->metaObject()->className() << " "
                                          << widget->objectName().toStdString() << " group "
                                          << int(group) << " role " << int(text);
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 100);
        click("bCode");
    }
}

}  // namespace
