/*
 * Checks the shapes' hit area, copying and painting against known points and reference pictures.
 * The drawing tests paint a shape onto a white image, paint the expected geometry onto a second
 * one with plain QPainter calls, and count the pixels that differ. Each such comparison is paired
 * with one against an untouched image, since two pictures with nothing on them would also match.
 * Coordinates for containment are relative to the shape's placement point, while those for drawing
 * are image pixels.
 */
#include <QImage>
#include <QMetaProperty>
#include <QPainter>

#include <memory>
#include <stdexcept>

#include "led_shapes.h"
#include "window_fixture.h"

namespace {

using ShapeTest = WindowTest;

// A tall bar centred on its placement point, reaching 7 to each side and 50 up and down before it
// is turned. The rotation is in radians. The corner settings are full widths and heights, so 15
// matches a radius of 7.5 in the reference drawings.
std::unique_ptr<RoundRectShape> bar(double rotation) {
    auto shape = std::make_unique<RoundRectShape>();
    shape->setWidth(14);
    shape->setHeight(100);
    shape->setRotation(rotation);
    shape->setCornerWidth(15);
    shape->setCornerHeight(15);
    shape->setBorderWidth(2.5);
    shape->setBorderColor(Qt::black);
    shape->setFillColor(QColor(0xFF0000));
    return shape;
}

// Pixels whose colour differs by more than `tolerance` in any channel.
int differingPixels(const QImage& a, const QImage& b, int tolerance) {
    // Both images must have the same size, because b is read at a's coordinates. Alpha is not
    // compared. The test is strictly greater, so a tolerance of 0 counts even a difference of one
    // step.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > tolerance ||
                std::abs(p.green() - q.green()) > tolerance ||
                std::abs(p.blue() - q.blue()) > tolerance) {
                ++count;
            }
        }
    }
    return count;
}

// An opaque white canvas with its centre at 60,60. The bar with its border reaches about 52 from
// the centre at its corners, so it fits at any rotation. The fill is needed because a new QImage
// has undefined contents.
QImage blank() {
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

}  // namespace

TEST(ShapeContainment, TheTurnedRectangleDecides) {
    struct Case {
        double rotation;
        double x;
        double y;
        bool inside;
    };
    // 1.570763 is almost a quarter turn, which swaps the reaches: 40,0 lies within the 50 along
    // the bar, and 0,7.5 is beyond the 7 across it. At -0.3141526, about -18 degrees, turning
    // -15,-45 back gives roughly -0.4,-47.4, which is inside, while 15,-45 gives an x of about 28.
    const Case cases[] = {
        {0.0, 0, 0, true},
        {0.0, 7, 50, true},  // the corner, boundary included
        {0.0, 7.5, 0, false},
        {0.0, 0, 50.5, false},
        {1.570763, 40, 0, true},
        {1.570763, 0, 40, false},
        {1.570763, -49.9, 6.9, true},
        {1.570763, 0, 7.5, false},
        // Leaning like a backslash: the top end lies to the left.
        {-0.3141526, -15, -45, true},
        {-0.3141526, 15, -45, false},
        {0.3141526, 15, -45, true},
        {0.3141526, -15, -45, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " at " << c.x << "," << c.y);
        EXPECT_EQ(bar(c.rotation)->contains(c.x, c.y), c.inside);
    }
    OvalShape led;
    led.setWidth(20);
    led.setHeight(20);
    // This point is about 13.4 from the centre, beyond the radius of 10, but within 10 on each
    // axis.
    EXPECT_TRUE(led.contains(9.5, 9.5)) << "the square around the circle counts";
    EXPECT_FALSE(led.contains(10.5, 0));
}

TEST_F(ShapeTest, CloneIntoCopiesEverySettingOfOneKindOnly) {
    const auto source = bar(0.3141526);
    source->setScale(2.0);
    source->setOpacity(0.5);
    source->setOffset({3, 4});
    RoundRectShape target;
    app->CloneInto(source.get(), &target);
    const QMetaObject* type = source->metaObject();
    // Walks the meta-object from index 0, so inherited properties are compared too, and a property
    // added later is covered without changing the test.
    for (int k = 0; k < type->propertyCount(); ++k) {
        const QMetaProperty property = type->property(k);
        EXPECT_EQ(property.read(&target), property.read(source.get())) << property.name();
    }
    // Checked against literal values through the getters, independently of the property loop.
    EXPECT_EQ(target.cornerWidth(), 15.0);
    EXPECT_EQ(target.rotation(), 0.3141526);

    OvalShape oval;
    oval.setWidth(20);
    EXPECT_THROW(app->CloneInto(source.get(), &oval), std::runtime_error);
    // The width is still 20 and not the bar's 14, so the refused copy left it alone.
    EXPECT_EQ(oval.width(), 20.0);
}

TEST_F(ShapeTest, DrawingMatchesAFillAndACentredBorder) {
    for (double rotation : {0.0, 1.570763, -0.3141526}) {
        SCOPED_TRACE(rotation);
        const auto shape = bar(rotation);
        QImage drawn = blank();
        {
            // The inner scope destroys the painter, which ends painting before the image is read.
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            shape->draw(painter, 60, 60);
        }
        QImage reference = blank();
        {
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(60, 60);
            // QPainter::rotate takes degrees whereas the shape holds radians: 1.570763 becomes
            // about 89.998.
            painter.rotate(rotation * 180.0 / 3.14159265358979);
            painter.setBrush(QColor(0xFF0000));
            painter.setPen(QPen(Qt::black, 2.5));
            painter.drawRoundedRect(QRectF(-7, -50, 14, 100), 7.5, 7.5);
        }
        // Only anti-aliased edge pixels may differ, and only a little.
        EXPECT_LE(differingPixels(drawn, reference, 40), 4);
        EXPECT_EQ(drawn.pixelColor(60, 60), QColor(0xFF0000));
        // The bar covers close to 1400 pixels, so 1000 leaves room for rounded corners.
        EXPECT_EQ(differingPixels(drawn, blank(), 0) > 1000, true) << "something was drawn";
    }
}

TEST_F(ShapeTest, NeutralPlacementSettingsAndOpacityAreHonoured) {
    OvalShape led;
    led.setWidth(20);
    led.setHeight(20);
    led.setBorderWidth(2.5);
    led.setFillColor(QColor(0xFF0000));
    led.setOffset({30, 0});
    led.setOpacity(0.5);
    QImage drawn = blank();
    {
        QPainter painter(&drawn);
        // The offset is added to the placement: 40 + 30 puts the centre at 70,60, and the LED's
        // radius of 10 leaves 40,60 white.
        led.draw(painter, 40, 60);
    }
    EXPECT_EQ(drawn.pixelColor(40, 60), QColor(Qt::white)) << "moved by its offset";
    const QColor half = drawn.pixelColor(70, 60);
    EXPECT_NEAR(half.red(), 255, 2);
    // Half of white's 255 plus half of red's 0 gives 127.5 in green, while red is 255 in both
    // colours.
    EXPECT_NEAR(half.green(), 128, 3) << "half transparent red over white";
    EXPECT_TRUE(led.contains(30, 0));
    // Containment follows the offset as well: the placement point itself is 30 away from the moved
    // centre.
    EXPECT_FALSE(led.contains(0, 0));
}

// Shapes that something shows through are drawn as their fill and then their pen: the very
// pixels of one drawing with both, as before the shapes' layers were drawn one at a time.
TEST_F(ShapeTest, TranslucentShapesGiveThePixelsOfOneFillAndPenDrawing) {
    struct Case {
        const char* name;
        QColor fill;
        QColor border;
        double opacity;
        bool oval;
    };
    const Case cases[] = {
        {"translucent fill", QColor(255, 0, 0, 128), Qt::black, 1.0, false},
        {"translucent border", QColor(0xFF0000), QColor(0, 0, 0, 90), 1.0, false},
        {"half opacity", QColor(0xFF0000), Qt::black, 0.5, false},
        {"translucent oval", QColor(0, 128, 255, 160), QColor(0, 0, 0, 200), 0.8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RectShape> shape;
        if (c.oval) {
            shape = std::make_unique<OvalShape>();
            shape->setWidth(40);
            shape->setHeight(40);
            shape->setBorderWidth(2.5);
        } else {
            shape = bar(-0.3141526);
        }
        // These replace the colours set by bar(), whose border width of 2.5 stays and matches the
        // reference pen.
        shape->setFillColor(c.fill);
        shape->setBorderColor(c.border);
        shape->setOpacity(c.opacity);
        QImage drawn = blank();
        {
            QPainter painter(&drawn);
            painter.setRenderHint(QPainter::Antialiasing);
            shape->draw(painter, 60, 60);
        }
        QImage reference = blank();
        {
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::Antialiasing);
            QTransform placed;
            // Translation comes first so that the rotation turns about 60,60 and not about the
            // image's corner. Radians are passed on unconverted, as the comparison below allows no
            // difference at all.
            placed.translate(60, 60);
            placed.rotateRadians(shape->rotation());
            painter.setWorldTransform(placed);
            // Painter opacity multiplies each colour's own alpha: the oval's fill of 160 at 0.8
            // covers with about half strength.
            painter.setOpacity(c.opacity);
            painter.setBrush(c.fill);
            painter.setPen(QPen(c.border, 2.5));
            if (c.oval) {
                painter.drawEllipse(QRectF(-20, -20, 40, 40));
            } else {
                painter.drawRoundedRect(QRectF(-7, -50, 14, 100), 7.5, 7.5, Qt::AbsoluteSize);
            }
        }
        EXPECT_EQ(differingPixels(drawn, reference, 0), 0);
        EXPECT_GT(differingPixels(drawn, blank(), 0), 500) << "something was drawn";
    }
}
