// What the board keeps between paints: pictures of the LED shapes (the same pixels as drawing
// each shape directly, for every setting that shapes them, at pixel ratios 1 and 2; shared
// where shapes are alike; bounded), the areas that spare hit tests, and the status bar's
// corners.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <functional>
#include <memory>
#include <string>

#include "led_board.h"
#include "led_shapes.h"
#include "rectangle_control.h"
#include "shape_image_cache.h"
#include "window_fixture.h"

namespace {

const LedBoard::Colours kColours{QColor(0xFF0000), QColor(0xDBDBDB), QColor(Qt::black)};

// Opaque noise, so that a blend computed any other way than direct drawing shows.
QImage noise(QSize size, double ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = random.generate() | 0xFF000000u;
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

quorvane::DisplayState someLit() {
    quorvane::DisplayState state;
    state.d1bm = {1, 0, 1, 1, 0, 1, 1, 0};
    state.d2bm = {0, 1, 1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            state.mtbm[i][j] = (i * 3 + j) % 4 == 0 ? 1 : 0;
        }
    }
    return state;
}

QImage paintedDirectly(const LedBoard& board, double ratio) {
    QImage image = noise({900, 450}, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    board.forEachElement([&](std::int64_t, int, const RectShape& shape, QPoint at) {
        shape.draw(painter, at.x(), at.y());
    });
    return image;
}

QImage paintedFromPictures(const LedBoard& board, double ratio) {
    QImage image = noise({900, 450}, ratio);
    QPainter painter(&image);
    board.paint(painter);
    return image;
}

// A bar as the digits have them, drawn at 60, 60 of a 120 x 120 picture.
std::unique_ptr<RoundRectShape> bar() {
    auto shape = std::make_unique<RoundRectShape>();
    shape->setWidth(14);
    shape->setHeight(100);
    shape->setCornerWidth(15);
    shape->setCornerHeight(15);
    shape->setBorderWidth(2.5);
    shape->setBorderColor(Qt::black);
    shape->setFillColor(QColor(0xFF0000));
    return shape;
}

struct Drawing {
    double ratio = 1.0;
    bool antialiased = true;
    QTransform world;
    double painterOpacity = 1.0;
};

QImage draw(const RectShape& shape, const Drawing& how, ShapeImageCache* cache) {
    QImage image = noise({120, 120}, how.ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, how.antialiased);
    painter.setWorldTransform(how.world);
    painter.setOpacity(how.painterOpacity);
    if (cache != nullptr) {
        cache->draw(painter, shape, 60, 60);
    } else {
        shape.draw(painter, 60, 60);
    }
    // The painter's state is as it was.
    EXPECT_EQ(painter.worldTransform(), how.world);
    EXPECT_EQ(painter.opacity(), how.painterOpacity);
    return image;
}

}  // namespace

TEST(PaintCache, TheBoardFromPicturesIsPixelForPixelTheBoardDrawnDirectly) {
    for (const double ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        LedBoard board(kColours);
        board.recolour(someLit(), quorvane::kAllDisplays);
        const QImage direct = paintedDirectly(board, ratio);
        EXPECT_EQ(difference(paintedFromPictures(board, ratio), direct), "") << "first paint";
        EXPECT_EQ(difference(paintedFromPictures(board, ratio), direct), "") << "kept pictures";
    }
}

TEST(PaintCache, AlikeElementsShareOnePicturePerColour) {
    ShapeImageCache cache;
    OvalShape led;
    led.setWidth(20);
    led.setHeight(20);
    led.setBorderWidth(2.5);
    QImage image = noise({900, 450}, 1.0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    auto paintMatrix = [&] {
        for (int k = 0; k < 64; ++k) {
            cache.draw(painter, led, 550 + 34 * (k % 8), 50 + 34 * (k / 8));
        }
    };
    paintMatrix();
    EXPECT_EQ(cache.picturesMade(), 1u) << "one for all 64";
    led.setFillColor(QColor(0xFF0000));
    paintMatrix();
    EXPECT_EQ(cache.picturesMade(), 2u) << "one more for the lit colour";
    led.setFillColor(QColor(0xFFFFFF));
    paintMatrix();
    EXPECT_EQ(cache.picturesMade(), 2u) << "found again";
}

// Each case changes one thing that shapes the pixels, drawn with one cache that has seen every
// case before it: a setting missing from the key would show an earlier case's picture.
TEST(PaintCache, EverySettingThatShapesThePixelsGetsItsOwnPicture) {
    struct Case {
        const char* name;
        std::function<void(RoundRectShape&, Drawing&)> change;
    };
    const Case cases[] = {
        {"as the digits have it", [](RoundRectShape&, Drawing&) {}},
        {"fill colour", [](RoundRectShape& s, Drawing&) { s.setFillColor(QColor(0xDBDBDB)); }},
        {"border colour", [](RoundRectShape& s, Drawing&) { s.setBorderColor(QColor(0xC0C0C0)); }},
        {"border width", [](RoundRectShape& s, Drawing&) { s.setBorderWidth(4.0); }},
        {"no border", [](RoundRectShape& s, Drawing&) { s.setBorderWidth(0.0); }},
        {"width", [](RoundRectShape& s, Drawing&) { s.setWidth(20.0); }},
        {"height", [](RoundRectShape& s, Drawing&) { s.setHeight(46.0); }},
        {"corners", [](RoundRectShape& s, Drawing&) { s.setCornerWidth(4.0); }},
        {"rotation", [](RoundRectShape& s, Drawing&) { s.setRotation(1.570763); }},
        {"diagonal", [](RoundRectShape& s, Drawing&) { s.setRotation(-0.3141526); }},
        {"scale", [](RoundRectShape& s, Drawing&) { s.setScale(0.75); }},
        {"opacity", [](RoundRectShape& s, Drawing&) { s.setOpacity(0.5); }},
        {"translucent fill",
         [](RoundRectShape& s, Drawing&) { s.setFillColor(QColor(255, 0, 0, 128)); }},
        {"translucent border",
         [](RoundRectShape& s, Drawing&) { s.setBorderColor(QColor(0, 0, 0, 100)); }},
        {"sub-pixel offset across",
         [](RoundRectShape& s, Drawing&) {
             s.setOffset({0.5, 0});
         }},
        {"sub-pixel offset down",
         [](RoundRectShape& s, Drawing&) {
             s.setOffset({0, 0.25});
         }},
        {"whole-pixel offset",
         [](RoundRectShape& s, Drawing&) {
             s.setOffset({3, -2});
         }},
        {"painter opacity", [](RoundRectShape&, Drawing& d) { d.painterOpacity = 0.6; }},
        {"aliased", [](RoundRectShape&, Drawing& d) { d.antialiased = false; }},
        {"pixel ratio 2", [](RoundRectShape&, Drawing& d) { d.ratio = 2.0; }},
        {"pixel ratio 1.5", [](RoundRectShape&, Drawing& d) { d.ratio = 1.5; }},
        {"world scale",
         [](RoundRectShape&, Drawing& d) { d.world = QTransform::fromScale(0.37, 0.37); }},
        {"world sub-pixel move",
         [](RoundRectShape&, Drawing& d) { d.world = QTransform::fromTranslate(0.3, 0.7); }},
        {"world turn", [](RoundRectShape&, Drawing& d) { d.world.rotate(30); }},
    };
    ShapeImageCache cache;
    for (const bool cumulative : {false, true}) {
        auto shape = bar();
        Drawing how;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (cumulative ? " (with all before)" : ""));
            if (!cumulative) {
                shape = bar();
                how = Drawing();
            }
            c.change(*shape, how);
            EXPECT_EQ(difference(draw(*shape, how, &cache), draw(*shape, how, nullptr)), "");
        }
    }
    // The other outlines of the same size are other pictures too.
    const auto round = bar();
    OvalShape oval;
    RectShape plain;
    for (RectShape* other : {static_cast<RectShape*>(&oval), &plain}) {
        other->setWidth(round->width());
        other->setHeight(round->height());
        other->setBorderWidth(round->borderWidth());
        other->setFillColor(round->fillColor());
        EXPECT_EQ(difference(draw(*other, {}, &cache), draw(*other, {}, nullptr)), "")
            << other->metaObject()->className();
    }
    EXPECT_LE(cache.bytes(), cache.maxBytes());
}

TEST(PaintCache, StaysWithinItsBoundAndDrawsWhatItCannotKeepDirectly) {
    ShapeImageCache cache(64 * 1024);
    auto shape = bar();
    for (int k = 0; k < 200; ++k) {
        shape->setWidth(10.0 + k * 0.25);
        draw(*shape, {}, &cache);
        ASSERT_LE(cache.bytes(), cache.maxBytes()) << k;
    }
    EXPECT_EQ(difference(draw(*shape, {}, &cache), draw(*shape, {}, nullptr)), "")
        << "the last one is still right";

    struct Case {
        const char* name;
        std::function<void(RectShape&)> change;
    };
    const Case cases[] = {
        {"larger than a picture may be", [](RectShape& s) { s.setHeight(4000.0); }},
        {"far away",
         [](RectShape& s) {
             s.setOffset({1e12, 1e12});
         }},
        {"NaN width", [](RectShape& s) { s.setWidth(std::nan("")); }},
        {"infinite scale", [](RectShape& s) { s.setScale(INFINITY); }},
        {"NaN rotation", [](RectShape& s) { s.setRotation(std::nan("")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto odd = bar();
        c.change(*odd);
        const qsizetype kept = cache.pictureCount();
        const std::uint64_t made = cache.picturesMade();
        EXPECT_EQ(difference(draw(*odd, {}, &cache), draw(*odd, {}, nullptr)), "");
        EXPECT_EQ(cache.pictureCount(), kept);
        EXPECT_EQ(cache.picturesMade(), made) << "nothing drawn that cannot be kept";
    }
}

// The frame drawn with straight sides and kept corner pictures looks exactly as one drawn with
// an antialiased fill and border: at scale 1, 2 and 1.5 (whose border of 1.5 pixels is drawn
// the antialiased way), at the origin and elsewhere, for the status bar, the placeholders and
// settings that must be drawn the antialiased way.
TEST(RectangleFrame, LooksAsTheAntialiasedFillAndBorder) {
    static int argc = 1;
    static char name[] = "window_tests";
    static char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    if (QApplication::instance() == nullptr) {
        app = std::make_unique<QApplication>(argc, argv);
    }
    struct Case {
        const char* name;
        QSize size;
        double border;
        double corner;
        QColor fill;
        QColor edge;
    };
    const QColor window(0xEF, 0xEF, 0xEF);
    const Case cases[] = {
        {"status bar", {898, 25}, 1.0, 1.0, window, Qt::black},
        {"placeholder", {260, 300}, 1.0, 16.0, Qt::white, Qt::black},
        {"square corners", {120, 40}, 1.0, 0.0, window, QColor(0xC0C0C0)},
        {"wide border", {120, 40}, 3.0, 6.0, window, Qt::black},
        {"translucent fill", {120, 40}, 1.0, 4.0, QColor(255, 0, 0, 100), Qt::black},
        {"translucent border", {120, 40}, 1.0, 4.0, window, QColor(0, 0, 0, 120)},
        {"border between pixels", {120, 40}, 1.5, 4.0, window, Qt::black},
        {"small", {9, 9}, 1.0, 4.0, window, Qt::black},
        {"too small for corners", {6, 6}, 1.0, 4.0, window, Qt::black},
        {"enormous corners", {120, 40}, 1.0, 1e300, window, Qt::black},
        {"no border", {120, 40}, 0.0, 4.0, window, Qt::black},
    };
    for (const double ratio : {1.0, 2.0, 1.5}) {
        for (const QPoint offset : {QPoint(0, 0), QPoint(2, 6)}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << " at scale " << ratio << " offset "
                                                << offset.x() << "," << offset.y());
                RectangleControl frame;
                frame.resize(c.size);
                frame.setBorderWidth(c.border);
                frame.setCornerSize(c.corner);
                frame.setFillColor(c.fill);
                frame.setBorderColor(c.edge);
                const QSize area = c.size + QSize(10, 10);
                QImage drawn = noise(area, ratio);
                frame.render(&drawn, offset, QRegion(), QWidget::DrawChildren);
                QImage expected = noise(area, ratio);
                {
                    QPainter painter(&expected);
                    painter.translate(offset);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.setBrush(c.fill);
                    if (c.border > 0.0) {
                        painter.setPen(QPen(c.edge, c.border));
                    } else {
                        painter.setPen(Qt::NoPen);
                    }
                    const double inset = c.border / 2.0;
                    const QRectF inside = QRectF(QPointF(0, 0), QSizeF(c.size))
                                              .adjusted(inset, inset, -inset, -inset);
                    if (c.corner > 0.0) {
                        painter.drawRoundedRect(inside, c.corner / 2, c.corner / 2,
                                                Qt::AbsoluteSize);
                    } else {
                        painter.drawRect(inside);
                    }
                }
                EXPECT_EQ(difference(drawn, expected), "");
            }
        }
    }
}

// A press tests only the elements whose bounds hold it (with a pixel to spare): no element
// hits a point beyond them, and the hits are those of testing every element.
TEST(LedBoardHits, SkippingFarElementsLosesNoHit) {
    const LedBoard board(kColours);
    std::vector<std::pair<const RectShape*, QPoint>> elements;
    std::vector<LedBoard::ElementRef> refs;
    board.forEachElement([&](std::int64_t d, int k, const RectShape& shape, QPoint at) {
        elements.emplace_back(&shape, at);
        refs.push_back({d, k});
    });
    auto hits = [](const RectShape& shape, QPoint at, double x, double y) {
        return shape.contains(x - at.x(), y - at.y()) ||
               shape.containsDrawn(x - at.x() + 0.5, y - at.y() + 0.5);
    };
    int inside = 0;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const auto& [shape, at] = elements[k];
        const QRect bounds = board.bounds(refs[k].display, refs[k].index);
        const QRect around = bounds.adjusted(-6, -6, 6, 6);
        for (double y = around.top(); y <= around.bottom(); y += 0.5) {
            for (double x = around.left(); x <= around.right(); x += 0.5) {
                if (hits(*shape, at, x, y)) {
                    ++inside;
                    ASSERT_TRUE(bounds.contains(int(std::floor(x)), int(std::floor(y))))
                        << refs[k].display << "/" << refs[k].index << " hits " << x << "," << y;
                }
            }
        }
    }
    EXPECT_GT(inside, 100000);
    for (double y = 30; y < 330; y += 3.5) {
        for (double x = 30; x < 830; x += 2.5) {
            std::vector<LedBoard::ElementRef> expected;
            for (std::size_t k = 0; k < elements.size(); ++k) {
                if (hits(*elements[k].first, elements[k].second, x, y)) {
                    expected.push_back(refs[k]);
                }
            }
            ASSERT_EQ(board.hitsAt(x, y), expected) << x << "," << y;
        }
    }
}
