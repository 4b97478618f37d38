// The LED board alone: no application object, no window.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "led_board.h"

namespace {

const LedBoard::Colours kColours{QColor(0xFF0000), QColor(0xDBDBDB), QColor(Qt::black)};

std::vector<LedBoard::ElementRef> everyElement() {
    std::vector<LedBoard::ElementRef> all;
    for (std::int64_t display : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
        for (int k = 0; k < quorvane::board::elementCount(display); ++k) {
            all.push_back({display, k});
        }
    }
    return all;
}

QImage paintBoard(const LedBoard& board) {
    QImage image(900, 450, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    board.paint(painter);
    return image;
}

}  // namespace

TEST(LedBoard, VisitsEveryElementOnceInDisplayOrder) {
    const LedBoard board(kColours);
    std::vector<LedBoard::ElementRef> visited;
    board.forEachElement([&](std::int64_t display, int index, const RectShape& shape, QPoint at) {
        visited.push_back({display, index});
        EXPECT_EQ(&shape, board.shape(display, index));
        EXPECT_EQ(at, board.position(display, index));
    });
    EXPECT_EQ(visited, everyElement());
    EXPECT_EQ(visited.size(), 87u);
}

TEST(LedBoard, ThePressAtEachElementsCentreHitsThatElementOnly) {
    const LedBoard board(kColours);
    for (const LedBoard::ElementRef& element : everyElement()) {
        SCOPED_TRACE(testing::Message() << element.display << "/" << element.index);
        const QPoint centre = board.position(element.display, element.index);
        const auto hits = board.hitsAt(centre.x(), centre.y());
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits.front(), element);
    }
    EXPECT_TRUE(board.hitsAt(250, 200).empty());
    EXPECT_EQ(board.shape(quorvane::kMatrix, 64), nullptr);
    EXPECT_EQ(board.shape(4, 0), nullptr);
}

TEST(LedBoard, RecoloursOnlyTheSelectedDisplay) {
    LedBoard board(kColours);
    quorvane::DisplayState state;
    state.d1bm.fill(1);
    state.d2bm.fill(1);
    state.mtbm[2][5] = 1;  // column 2, row 5
    board.recolour(state, quorvane::kMatrix);
    EXPECT_EQ(board.shape(quorvane::kDigit1, 0)->fillColor(), kColours.unlit);
    EXPECT_EQ(board.shape(quorvane::kMatrix, 5 * 8 + 2)->fillColor(), kColours.lit);
    EXPECT_EQ(board.shape(quorvane::kMatrix, 2 * 8 + 5)->fillColor(), kColours.unlit);
    board.recolour(state, quorvane::kAllDisplays);
    EXPECT_EQ(board.shape(quorvane::kDigit2, 14)->fillColor(), kColours.lit);

    const LedBoard::Colours dark{QColor(0xFF0000), QColor(0x2B2B2B), QColor(0xC0C0C0)};
    board.setColours(dark, state);
    EXPECT_EQ(board.shape(quorvane::kDigit1, 3)->borderColor(), dark.border);
    EXPECT_EQ(board.shape(quorvane::kMatrix, 0)->fillColor(), dark.unlit);
}

// Every pixel an element paints lies inside its bounds, so a repaint of the bounds is whole.
TEST(LedBoard, BoundsHoldEveryPaintedPixelOfTheElement) {
    LedBoard board(kColours);
    const QImage dark = paintBoard(board);
    for (const LedBoard::ElementRef& element : everyElement()) {
        quorvane::DisplayState state;
        if (element.display == quorvane::kDigit1) {
            state.d1bm[static_cast<std::size_t>(element.index)] = 1;
        } else if (element.display == quorvane::kDigit2) {
            state.d2bm[static_cast<std::size_t>(element.index)] = 1;
        } else {
            state.mtbm[static_cast<std::size_t>(element.index % 8)]
                      [static_cast<std::size_t>(element.index / 8)] = 1;
        }
        board.recolour(state, quorvane::kAllDisplays);
        const QImage lit = paintBoard(board);
        const QRect bounds = board.bounds(element.display, element.index);
        int changed = 0;
        for (int y = 0; y < lit.height(); ++y) {
            for (int x = 0; x < lit.width(); ++x) {
                if (lit.pixel(x, y) != dark.pixel(x, y)) {
                    ++changed;
                    ASSERT_TRUE(bounds.contains(x, y))
                        << element.display << "/" << element.index << " at " << x << "," << y;
                }
            }
        }
        EXPECT_GT(changed, 50);
    }
}

// Every pixel drawn fully in an element's border or fill colour is a press on exactly one
// element, so the border that shows outside the bare rectangle counts too.
TEST(LedBoard, EverySolidlyPaintedPixelIsAHitOnOneElement) {
    // A fill that no blend of black and the white background can produce by chance.
    const LedBoard board({QColor(0xFF0000), QColor(0x4080C0), QColor(Qt::black)});
    const QImage image = paintBoard(board);
    int solid = 0;
    int outsideRectangles = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel != QColor(Qt::black).rgb() && pixel != QColor(0x4080C0).rgb()) {
                continue;
            }
            ++solid;
            const auto hits = board.hitsAt(x, y);
            ASSERT_EQ(hits.size(), 1u) << "pixel " << x << "," << y;
            const QPoint at = board.position(hits.front().display, hits.front().index);
            if (!board.shape(hits.front().display, hits.front().index)
                     ->contains(x - at.x(), y - at.y())) {
                ++outsideRectangles;
            }
        }
    }
    EXPECT_GT(solid, 20000);
    EXPECT_GT(outsideRectangles, 1000) << "border pixels beyond the bare rectangles";
}

// A stroke's way tests only the elements of its display near it: that gives what testing
// every element at every point gives, on ways across each display, between
// displays, and from outside each element up to its first point.
TEST(LedBoard, HitsAlongAWayAreThoseOfEachPointInTurn) {
    const LedBoard board(kColours);
    std::vector<std::pair<QPointF, QPointF>> ways = {
        {{550, 50}, {788, 50}},   {{550, 50}, {788, 288}}, {{600, 300}, {540, 20}},
        {{110, 50}, {110, 250}},  {{60, 140}, {180, 160}}, {{250, 60}, {460, 260}},
        {{100, 100}, {700, 200}}, {{0, 0}, {899, 449}},    {{566.5, 30}, {566.5, 320}},
    };
    for (const LedBoard::ElementRef& element : everyElement()) {
        const QRectF edge(board.bounds(element.display, element.index));
        const QPointF middle = edge.center();
        for (const QPointF& outside :
             {QPointF(edge.left() - 6, middle.y()), QPointF(edge.right() + 6, middle.y()),
              QPointF(middle.x(), edge.top() - 6), QPointF(middle.x(), edge.bottom() + 6)}) {
            const QPointF inward = (middle - outside) / 200.0;
            for (QPointF at = outside; (at - middle).manhattanLength() > 0.1; at += inward) {
                const auto hits = board.hitsAt(at.x(), at.y());
                if (std::find(hits.begin(), hits.end(), element) != hits.end()) {
                    ways.push_back({outside, at});
                    break;
                }
            }
        }
    }
    for (const auto& [from, to] : ways) {
        std::vector<QPointF> points;
        const int steps =
            static_cast<int>(std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
        for (int k = 0; k <= steps; ++k) {
            points.push_back(from + (to - from) * (steps == 0 ? 0.0 : double(k) / steps));
        }
        for (std::int64_t display : {quorvane::kDigit1, quorvane::kDigit2, quorvane::kMatrix}) {
            SCOPED_TRACE(testing::Message() << from.x() << "," << from.y() << " to " << to.x()
                                            << "," << to.y() << " on " << display);
            std::vector<LedBoard::ElementRef> expected;
            for (const QPointF& point : points) {
                for (const LedBoard::ElementRef& hit : board.hitsAt(point.x(), point.y())) {
                    if (hit.display == display) {
                        expected.push_back(hit);
                    }
                }
            }
            EXPECT_EQ(board.hitsAlong(points, display), expected);
        }
    }
    // The matrix's first row, walked from end to end, enters each of its eight LEDs.
    std::set<int> row;
    std::vector<QPointF> across;
    for (int x = 540; x <= 800; ++x) {
        across.emplace_back(x, 50);
    }
    for (const LedBoard::ElementRef& hit : board.hitsAlong(across, quorvane::kMatrix)) {
        row.insert(hit.index);
    }
    EXPECT_EQ(row, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}
